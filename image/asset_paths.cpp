/*
 * Builds the texture path table once from the picture list and the glyph directories, and turns
 * backslash asset paths into this platform's form, optionally under a folder.
 */
#include "image/asset_paths.h"

#include <filesystem>

namespace assets {

namespace {

std::array<std::string, TEXTURE_COUNT> buildTexturePaths() {
    std::array<std::string, TEXTURE_COUNT> paths;
    for (const Picture& picture : PICTURES) paths[static_cast<std::size_t>(picture.entry)] = picture.path;
    // Each glyph set fills GLYPH_COUNT consecutive slots from its firstEntry; the file name is
    // appended to the directory as plain text, so any separator between them must come from the
    // directory string itself.
    for (const GlyphDirectory& set : GLYPH_DIRECTORIES)
        for (std::size_t p = 0; p < GLYPH_COUNT; ++p)
            paths[static_cast<std::size_t>(set.firstEntry) + p] =
                std::string(set.directory).append(GLYPH_FILE_NAMES[p]);
    return paths;
}

}  // namespace

const std::array<std::string, TEXTURE_COUNT>& texturePaths() {
    // Built on the first call only, and C++ makes that first initialization thread-safe.
    static const std::array<std::string, TEXTURE_COUNT> paths = buildTexturePaths();
    return paths;
}

std::string toPlatformPath(std::string_view backslashPath) {
    std::string path(backslashPath);
#ifndef _WIN32
    for (char& c : path)
        if (c == '\\') c = '/';
#endif
    return path;
}

std::string inFolder(const std::string& folder, std::string_view backslashPath) {
    if (folder.empty()) return toPlatformPath(backslashPath);
    return (std::filesystem::path(folder) / toPlatformPath(backslashPath)).string();
}

}  // namespace assets
