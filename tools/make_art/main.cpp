// make_art: draws every picture the demo loads and writes them as PNG files under one directory.
#include "image/asset_paths.h"
#include "text/glyph_map.h"
#include "tools/cli/cli.h"
#include "tools/cli/file_checks.h"
#include "tools/cli/options.h"
#include "tools/make_art/icons.h"
#include "tools/make_art/lettering.h"
#include "tools/make_art/pictures.h"
#include "tools/png_writer/png_writer.h"

#include <array>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr const char* HELP =
    "usage: make_art [--out DIR] [--fonts DIR]\n"
    "       make_art --icons DIR\n"
    "Draws the demo's 200 pictures and writes them as 8-bit RGBA PNG files.\n"
    "  --out DIR    where to write them (default RC); subdirectories are created\n"
    "  --icons DIR  write the desktop icon instead, as DIR/hicolor/SIZExSIZE/apps/whitepine.png\n"
    "               (48, 64, 128 and 256) and DIR/hicolor/scalable/apps/whitepine.svg\n"
    "  --fonts DIR  where the DejaVu fonts are (default /usr/share/fonts/truetype/dejavu)\n"
    "  -h, --help   show this text\n"
    "  --version    show the version\n"
    "Options take their value as --name VALUE or --name=VALUE.\n"
    "Exit status: 0 done, 1 a font or a file failed, 2 wrong usage.\n";

const cli::Tool TOOL = {"make_art", HELP, {{"--out", true}, {"--icons", true}, {"--fonts", true}}};

using make_art::Canvas;
using make_art::Lettering;

// Sizes the canvas for one texture-table entry and names its painter. Painters that do not use
// fonts are wrapped in capture-free lambdas so that they convert to the function pointer.
struct Picture {
    int entry;
    int width, height;
    void (*paint)(Canvas&, const Lettering&);
};

// Every picture that is not a glyph, by texture-table entry. Sizes are powers of two, chosen for the size
// each picture is shown at in a 600 x 600 window.
const Picture pictures[] = {
    {assets::ICON_ENTRY, 64, 64, [](Canvas& c, const Lettering&) { make_art::paint_icon(c); }},
    {assets::FLAKE_1_ENTRY, 64, 64, [](Canvas& c, const Lettering&) { make_art::paint_flake(c, 1); }},
    {assets::FLAKE_1_ENTRY + 1, 64, 64, [](Canvas& c, const Lettering&) { make_art::paint_flake(c, 2); }},
    {assets::FLAKE_1_ENTRY + 2, 64, 64, [](Canvas& c, const Lettering&) { make_art::paint_flake(c, 3); }},
    {assets::FLAKE_1_ENTRY + 3, 64, 64, [](Canvas& c, const Lettering&) { make_art::paint_flake(c, 4); }},
    {assets::FLAKE_1_ENTRY + 4, 64, 64, [](Canvas& c, const Lettering&) { make_art::paint_flake(c, 5); }},
    {assets::LOGO_ENTRY, 512, 128, make_art::paint_logo},
    {assets::CORNER_ENTRY, 128, 32, make_art::paint_signature},
    {assets::BACKGROUND_ENTRY, 512, 512, [](Canvas& c, const Lettering&) { make_art::paint_background(c); }},
    {assets::FOREGROUND_ENTRY, 512, 512, [](Canvas& c, const Lettering&) { make_art::paint_foreground(c); }},
};

struct GlyphDirectory {
    std::size_t firstEntry;
    int size;
    make_art::GlyphStyle style;
};

// Each glyph set covers GLYPH_COUNT consecutive entries from firstEntry. Large glyphs are 64-pixel
// squares and small ones 32-pixel squares.
const GlyphDirectory glyphDirectories[] = {
    {FONT_SET.firstEntry, 64, make_art::GlyphStyle::large},
    {FONT_SET2.firstEntry, 32, make_art::GlyphStyle::small},
};

// What each position of a glyph set shows, from the texts' own character mapping.
std::array<make_art::GlyphMark, assets::GLYPH_COUNT> glyph_marks() {
    using make_art::GlyphMark;
    // Every position starts as a letter mark with a space, so a position that no character maps to
    // shows nothing.
    std::array<GlyphMark, assets::GLYPH_COUNT> marks{};
    // Covers printable ASCII. glyphPosition returns a negative value for characters without a
    // position, and those are left out.
    for (char c = ' '; c <= '~'; ++c)
        if (const int position = glyphPosition(c); position >= 0)
            marks[static_cast<std::size_t>(position)] = {GlyphMark::letter, c};
    // The three picture marks are set after the letters, so they replace any character mapped to
    // these positions.
    marks[CAT_GLYPH_POSITION] = {GlyphMark::cat};
    marks[S_GLYPH_POSITION] = {GlyphMark::section};
    marks[TRIANGLE_GLYPH_POSITION] = {GlyphMark::triangle};
    // The digit-five position loads A.png, so it shows what A.png shows.
    marks[static_cast<std::size_t>(glyphPosition('5'))] = marks[static_cast<std::size_t>(glyphPosition('A'))];
    return marks;
}

// Draws the picture of texture-table entry `entry` into a new canvas.
std::unique_ptr<Canvas> draw(std::size_t entry, const Lettering& fonts) {
    // Static, so the marks are built once, on the first call.
    static const std::array<make_art::GlyphMark, assets::GLYPH_COUNT> marks = glyph_marks();
    // Named pictures are searched before the glyph ranges, and the first match wins.
    for (const Picture& p : pictures)
        if (static_cast<std::size_t>(p.entry) == entry) {
            auto canvas = std::make_unique<Canvas>(p.width, p.height);
            p.paint(*canvas, fonts);
            return canvas;
        }
    for (const GlyphDirectory& d : glyphDirectories)
        if (entry >= d.firstEntry && entry < d.firstEntry + assets::GLYPH_COUNT) {
            auto canvas = std::make_unique<Canvas>(d.size, d.size);
            make_art::paint_glyph(*canvas, fonts, d.style, marks[entry - d.firstEntry]);
            return canvas;
        }
    // Nothing catches this inside run, so main turns it into a failure message.
    throw std::runtime_error("no painter for " + assets::texturePaths()[entry]);
}

int run(const std::filesystem::path& out, const std::string& fontDirectory) {
    // The fonts are loaded once and shared by every picture.
    const Lettering fonts(fontDirectory);
    // The keys view the strings held by texturePaths(), so nothing is copied.
    std::set<std::string_view> written;
    for (std::size_t entry = 0; entry < assets::TEXTURE_COUNT; ++entry) {
        const std::string& path = assets::texturePaths()[entry];
        if (!written.insert(path).second) continue;  // A.png is loaded twice in each glyph set
        constexpr std::string_view root = "RC\\";
        // Each path is taken to begin with RC\, whose three characters are dropped. The rest
        // becomes a platform path under out, so RC\dir\name.png is written as OUT/dir/name.png.
        const std::filesystem::path file = out / assets::toPlatformPath(std::string_view(path).substr(root.size()));
        std::error_code error;
        std::filesystem::create_directories(file.parent_path(), error);
        // Stops at the first failure. Files written before it are left in place.
        if (error) {
            return cli::failure(TOOL.name, "cannot create " + file.parent_path().string() + ": " + error.message());
        }
        // The picture is drawn only after its folder exists.
        const std::unique_ptr<Canvas> canvas = draw(entry, fonts);
        // 8-bit RGBA (colour type 6), not interlaced, each row's filter chosen by the writer, best compression.
        std::string reason;
        // encode_png gets 8-bit depth, colour type 6, -1 and 9.
        if (!cli::write_whole_file(file.string(),
                                   pngwrite::encode_png(canvas->rgba(), static_cast<std::uint32_t>(canvas->width()),
                                                        static_cast<std::uint32_t>(canvas->height()), 8, 6, -1, 9),
                                   reason)) {
            return cli::failure(TOOL.name, "cannot write " + file.string() + ": " + reason);
        }
    }
    // The count is of distinct files, so it is below TEXTURE_COUNT when entries share a path.
    std::printf("make_art: wrote %zu pictures to %s\n", written.size(), out.c_str());
    return cli::EXIT_DONE;
}

}  // namespace

int main(int argc, char** argv) {
    cli::check_stdout_at_exit(TOOL.name);
    cli::CommandLine line;
    if (!cli::read_command_line(argc, argv, TOOL, line)) return cli::EXIT_USAGE;
    // The tool takes no operands, and the first one found is reported.
    if (!line.operands.empty())
        return cli::usage_error(TOOL.name, "unexpected argument '" + std::string(line.operands[0]) + "'");
    // With --icons set, --out and --fonts are ignored and no texture is drawn.
    if (const std::string_view* icons = line.find("--icons")) {
        const std::string failure = make_art::write_icons(std::filesystem::path(*icons));
        return failure.empty() ? cli::EXIT_DONE : cli::failure(TOOL.name, failure);
    }
    const std::string_view* out = line.find("--out");
    const std::string_view* fonts = line.find("--fonts");
    // Exceptions from loading fonts, creating canvases or finding a painter all become one failure
    // message.
    try {
        return run(out ? std::filesystem::path(*out) : "RC",
                   fonts ? std::string(*fonts) : "/usr/share/fonts/truetype/dejavu");
    } catch (const std::exception& e) {
        return cli::failure(TOOL.name, e.what());
    }
}
