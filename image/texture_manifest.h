// The texture table's manifest: every entry number beside the picture it
// loads, in load order. The loader, the scene, the texts and the art tool all
// name pictures through it, so the numbers live here and nowhere else.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace assets {

inline constexpr std::size_t TEXTURE_COUNT = 202;
inline constexpr std::size_t GLYPH_COUNT = 96;

// The pictures that are not glyphs come first.
inline constexpr int ICON_ENTRY = 0;
inline constexpr int FLAKE_1_ENTRY = 1;
inline constexpr int FLAKE_PICTURES = 5;
inline constexpr int LOGO_ENTRY = 6;
inline constexpr int CORNER_ENTRY = 7;
inline constexpr int BACKGROUND_ENTRY = 8;
inline constexpr int FOREGROUND_ENTRY = 9;

struct Picture {
    int entry;
    std::string_view path;
};

inline constexpr Picture PICTURES[] = {
    {ICON_ENTRY, "RC\\font_icon\\Qorv.png"},
    {FLAKE_1_ENTRY, "RC\\Flake_1.png"},
    {FLAKE_1_ENTRY + 1, "RC\\Flake_2.png"},
    {FLAKE_1_ENTRY + 2, "RC\\Flake_3.png"},
    {FLAKE_1_ENTRY + 3, "RC\\Flake_4.png"},
    {FLAKE_1_ENTRY + 4, "RC\\Flake_5.png"},
    {LOGO_ENTRY, "RC\\Main.png"},
    {CORNER_ENTRY, "RC\\HUG.png"},
    {BACKGROUND_ENTRY, "RC\\BG.png"},
    {FOREGROUND_ENTRY, "RC\\FG.png"},
};

// Then the two glyph sets, GLYPH_COUNT entries each, the file names of
// GLYPH_FILE_NAMES in one directory per set.
struct GlyphDirectory {
    int firstEntry;
    std::string_view directory;
};

inline constexpr GlyphDirectory FONT_SET_DIRECTORY{10, "RC\\font_set\\"};
inline constexpr GlyphDirectory FONT_SET2_DIRECTORY{106, "RC\\font_set2\\"};
inline constexpr GlyphDirectory GLYPH_DIRECTORIES[] = {FONT_SET_DIRECTORY, FONT_SET2_DIRECTORY};

// Each row's entry is its place in the load order, and the glyph sets follow
// on without a gap up to the end of the table.
constexpr bool picturesInLoadOrder() {
    for (std::size_t row = 0; row < std::size(PICTURES); ++row) {
        if (PICTURES[row].entry != static_cast<int>(row)) {
            return false;
        }
    }
    return true;
}
static_assert(picturesInLoadOrder());
static_assert(FLAKE_1_ENTRY + FLAKE_PICTURES == LOGO_ENTRY);
static_assert(FONT_SET_DIRECTORY.firstEntry == static_cast<int>(std::size(PICTURES)));
static_assert(FONT_SET2_DIRECTORY.firstEntry == FONT_SET_DIRECTORY.firstEntry + static_cast<int>(GLYPH_COUNT));
static_assert(FONT_SET2_DIRECTORY.firstEntry + GLYPH_COUNT == TEXTURE_COUNT);

// File names of one glyph set by position: digits, capitals, small letters (lc_), named symbols.
// Position 5 (the digit five) has no picture of its own and loads "A.png".
inline constexpr std::array<std::string_view, GLYPH_COUNT> GLYPH_FILE_NAMES = {
    "0.png",
    "1.png",
    "2.png",
    "3.png",
    "4.png",
    "A.png",
    "6.png",
    "7.png",
    "8.png",
    "9.png",
    "A.png",
    "B.png",
    "C.png",
    "D.png",
    "E.png",
    "F.png",
    "G.png",
    "H.png",
    "I.png",
    "J.png",
    "K.png",
    "L.png",
    "M.png",
    "N.png",
    "O.png",
    "P.png",
    "Q.png",
    "R.png",
    "S.png",
    "T.png",
    "U.png",
    "V.png",
    "W.png",
    "X.png",
    "Y.png",
    "Z.png",
    "lc_A.png",
    "lc_B.png",
    "lc_C.png",
    "lc_D.png",
    "lc_E.png",
    "lc_F.png",
    "lc_G.png",
    "lc_H.png",
    "lc_I.png",
    "lc_J.png",
    "lc_K.png",
    "lc_L.png",
    "lc_M.png",
    "lc_N.png",
    "lc_O.png",
    "lc_P.png",
    "lc_Q.png",
    "lc_R.png",
    "lc_S.png",
    "lc_T.png",
    "lc_U.png",
    "lc_V.png",
    "lc_W.png",
    "lc_X.png",
    "lc_Y.png",
    "lc_Z.png",
    "andsymbol.png",
    "asterisksymbol.png",
    "atsymbol.png",
    "backslash.png",
    "blank.png",
    "catsymbol.png",
    "closecurlybracket.png",
    "closeparenthesissymbol.png",
    "closesquarebracket.png",
    "commasymbol.png",
    "dashsymbol.png",
    "dotsymbol.png",
    "doublecommasymbol.png",
    "doubledotsymbol.png",
    "equalsymbol.png",
    "exclamationmark.png",
    "forwardslashsymbol.png",
    "inverteduppercommasymbol.png",
    "lowerdashsymbol.png",
    "majorsymbol.png",
    "minorsymbol.png",
    "opencurlybracket.png",
    "openparenthesissymbol.png",
    "opensquarebracket.png",
    "percentagesymbol.png",
    "pipesymbol.png",
    "plussymbol.png",
    "questionmark.png",
    "semicolonsymbol.png",
    "ssymbol.png",
    "trianglesymbol.png",
    "uppercommasymbol.png",
    "upwardarrowsymbol.png",
    "wavesymbol.png",
};

}  // namespace assets
