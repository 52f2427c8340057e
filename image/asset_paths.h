// The texture table's asset paths, built from its manifest, and their form on this platform.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "image/texture_manifest.h"

namespace assets {

// The asset paths of the texture table in load order, with backslashes ("RC\font_set2\lc_A.png"):
// the icon, Flake_1 to Flake_5, Main, HUG, BG, FG, then font_set and font_set2 in glyph order.
const std::array<std::string, TEXTURE_COUNT>& texturePaths();

// The same relative path with this platform's separator.
std::string toPlatformPath(std::string_view backslashPath);

// The asset path in this platform's form under `folder` ("" for the working directory).
std::string inFolder(const std::string& folder, std::string_view backslashPath);

}  // namespace assets
