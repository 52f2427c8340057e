/*
 * Checks the mapping from characters to glyph positions and entries in the two font sets, and the
 * fixed glyph sequences of the two scrolling texts. glyphPosition gives a position within a set,
 * and glyphEntry turns a set and position into an index into assets::texturePaths. The tests
 * therefore tie every character to the file name loaded at that index. The text tests compare
 * chosen indices, lengths and counts of DANCING_GLYPHS and GREETINGS_GLYPHS with entries computed
 * the same way.
 */
#include "text/glyph_map.h"
#include "image/asset_paths.h"
#include "text/dancing_text.h"
#include "text/greetings_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <utility>

namespace {

TEST(GlyphMap, LetterCaseSelectsDistinctPictures) {
    // Upper case takes positions 10 to 35 and lower case 36 to 61, each letter in alphabetical
    // order.
    EXPECT_EQ(glyphPosition('A'), 10);
    EXPECT_EQ(glyphPosition('a'), 36);
    EXPECT_EQ(glyphPosition('Z'), 35);
    EXPECT_EQ(glyphPosition('z'), 61);
    // Position 10 giving entry 20, and position 36 giving 142 in the second set, fit an entry
    // being the set's first entry plus the position, as the lower-case and digit-5 checks below
    // also assume.
    EXPECT_EQ(glyphEntry(FONT_SET, glyphPosition('A')), 20);
    EXPECT_EQ(glyphEntry(FONT_SET2, glyphPosition('a')), 142);
}

TEST(GlyphMap, EveryPrintableCharacterButNumberAndDollarSignHasItsOwnPicture) {
    std::set<int> positions;
    // ' ' to '~' covers 95 characters. Without '#' and '$', 93 remain.
    for (char c = ' '; c <= '~'; ++c) {
        const int position = glyphPosition(c);
        if (c == '#' || c == '$') {
            EXPECT_EQ(position, -1) << c;
            continue;
        }
        ASSERT_GE(position, 0) << c;
        ASSERT_LT(position, GLYPHS_PER_SET) << c;
        positions.insert(position);
    }
    // 93 characters with a picture on 93 distinct positions; the three
    // characterless pictures are the only positions left over besides 5.
    EXPECT_EQ(positions.size(), 93u);
    EXPECT_EQ(positions.count(CAT_GLYPH_POSITION), 0u);
    EXPECT_EQ(positions.count(S_GLYPH_POSITION), 0u);
    EXPECT_EQ(positions.count(TRIANGLE_GLYPH_POSITION), 0u);
    EXPECT_EQ(glyphPosition('\0'), -1);
    EXPECT_EQ(glyphPosition('\t'), -1);
    // 0xE9 may be a negative char; either way, a character outside the table has no position.
    EXPECT_EQ(glyphPosition(static_cast<char>(0xE9)), -1);
}

// An entry is an index into the texture load order, so an entry out of that range would fail here
// rather than in the comparison.
std::string pathOf(int entry) { return assets::texturePaths()[static_cast<std::size_t>(entry)]; }

TEST(GlyphMap, EntriesNameThePicturesOfTheLoadOrder) {
    const std::pair<char, const char*> pictures[] = {
        {'0', "0.png"},
        {'9', "9.png"},
        {'5', "A.png"},
        {'A', "A.png"},
        {'Z', "Z.png"},
        {'a', "lc_A.png"},
        {'i', "lc_I.png"},
        {'z', "lc_Z.png"},
        {'&', "andsymbol.png"},
        {'*', "asterisksymbol.png"},
        {'@', "atsymbol.png"},
        {'\\', "backslash.png"},
        {' ', "blank.png"},
        {'}', "closecurlybracket.png"},
        {')', "closeparenthesissymbol.png"},
        {']', "closesquarebracket.png"},
        {',', "commasymbol.png"},
        {'-', "dashsymbol.png"},
        {'.', "dotsymbol.png"},
        {'"', "doublecommasymbol.png"},
        {':', "doubledotsymbol.png"},
        {'=', "equalsymbol.png"},
        {'!', "exclamationmark.png"},
        {'/', "forwardslashsymbol.png"},
        {'`', "inverteduppercommasymbol.png"},
        {'_', "lowerdashsymbol.png"},
        {'>', "majorsymbol.png"},
        {'<', "minorsymbol.png"},
        {'{', "opencurlybracket.png"},
        {'(', "openparenthesissymbol.png"},
        {'[', "opensquarebracket.png"},
        {'%', "percentagesymbol.png"},
        {'|', "pipesymbol.png"},
        {'+', "plussymbol.png"},
        {'?', "questionmark.png"},
        {';', "semicolonsymbol.png"},
        {'\'', "uppercommasymbol.png"},
        {'^', "upwardarrowsymbol.png"},
        {'~', "wavesymbol.png"},
    };
    for (const auto& [c, file] : pictures) {
        // The expected paths are the set's folder, written with backslashes, followed by the same
        // file name for both sets.
        EXPECT_EQ(pathOf(glyphEntry(FONT_SET, glyphPosition(c))), std::string("RC\\font_set\\") + file) << c;
        EXPECT_EQ(pathOf(glyphEntry(FONT_SET2, glyphPosition(c))), std::string("RC\\font_set2\\") + file) << c;
    }
    EXPECT_EQ(pathOf(glyphEntry(FONT_SET, CAT_GLYPH_POSITION)), "RC\\font_set\\catsymbol.png");
    EXPECT_EQ(pathOf(glyphEntry(FONT_SET2, S_GLYPH_POSITION)), "RC\\font_set2\\ssymbol.png");
    EXPECT_EQ(pathOf(glyphEntry(FONT_SET2, TRIANGLE_GLYPH_POSITION)), "RC\\font_set2\\trianglesymbol.png");
    EXPECT_EQ(pathOf(ICON_GLYPH_ENTRY), "RC\\font_icon\\Qorv.png");
    // The digit 5 and the letter A are two loads of one picture: distinct entries.
    EXPECT_NE(glyphEntry(FONT_SET, glyphPosition('5')), glyphEntry(FONT_SET, glyphPosition('A')));
}

constexpr int entryOf(GlyphSet set, char c) { return glyphEntry(set, glyphPosition(c)); }

TEST(DancingText, IsTheMessageInTheLargeFontWithTheIconTwice) {
    // 466 glyphs, with the icon only at 130 and 464. Every other entry must lie in the large
    // font's range.
    ASSERT_EQ(DANCING_GLYPHS.size(), 466u);
    EXPECT_EQ(DANCING_GLYPHS[130], ICON_GLYPH_ENTRY);
    EXPECT_EQ(DANCING_GLYPHS[464], ICON_GLYPH_ENTRY);
    EXPECT_EQ(std::count(DANCING_GLYPHS.begin(), DANCING_GLYPHS.end(), ICON_GLYPH_ENTRY), 2);
    EXPECT_EQ(DANCING_GLYPHS[0], entryOf(FONT_SET, 'O'));
    EXPECT_EQ(DANCING_GLYPHS[2], entryOf(FONT_SET, ' '));
    EXPECT_EQ(DANCING_GLYPHS[465], entryOf(FONT_SET, '!'));
    // "WiTH" starts at index 63: its i is the lower-case picture lc_I.
    EXPECT_EQ(DANCING_GLYPHS[63], entryOf(FONT_SET, 'W'));
    // Computed from FIRST_LOWER_POSITION rather than through glyphPosition, so that the lower-case
    // mapping is checked independently of the function under test.
    EXPECT_EQ(DANCING_GLYPHS[64], FONT_SET.firstEntry + FIRST_LOWER_POSITION + ('i' - 'a'));
    for (std::size_t i = 0; i < DANCING_GLYPHS.size(); ++i) {
        if (i != 130 && i != 464) {
            EXPECT_GE(DANCING_GLYPHS[i], FONT_SET.firstEntry) << i;
            EXPECT_LT(DANCING_GLYPHS[i], FONT_SET.firstEntry + GLYPHS_PER_SET) << i;
        }
    }
}

TEST(GreetingsText, IsBuiltFromItsPartsInTheSmallFont) {
    ASSERT_EQ(GREETINGS_GLYPHS.size(), 501u);
    std::string_view expectedStart = "GREETZ: ";
    for (std::size_t i = 0; i < expectedStart.size(); ++i) {
        EXPECT_EQ(GREETINGS_GLYPHS[i], entryOf(FONT_SET2, expectedStart[i])) << i;
    }
    std::string_view expectedEnd = " MIGHTY-BEARDED Yrsko!!!";
    const std::size_t endStart = GREETINGS_GLYPHS.size() - expectedEnd.size();
    for (std::size_t i = 0; i < expectedEnd.size(); ++i) {
        EXPECT_EQ(GREETINGS_GLYPHS[endStart + i], entryOf(FONT_SET2, expectedEnd[i])) << i;
    }
    for (const GlyphEntry entry : GREETINGS_GLYPHS) {
        EXPECT_GE(entry, FONT_SET2.firstEntry);
        // Excludes the digit 5's entry, because its picture is the one for A.
        EXPECT_NE(entry, FONT_SET2.firstEntry + 5);  // the digit 5 would show an A
    }
    // 40 separators ", " between the 41 names, 4 commas in the tribute.
    const auto commas = std::count(GREETINGS_GLYPHS.begin(), GREETINGS_GLYPHS.end(), entryOf(FONT_SET2, ','));
    EXPECT_EQ(commas, 40 + 4);
}

}  // namespace
