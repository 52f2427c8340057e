// The desktop icon in the sizes a desktop looks for, drawn by the same painter as the demo's own icon.
#pragma once

#include <filesystem>
#include <string>

namespace make_art {

// Writes DIR/hicolor/SIZExSIZE/apps/whitepine.png for 48, 64, 128 and 256 pixels and
// DIR/hicolor/scalable/apps/whitepine.svg. Returns "" when done, otherwise what failed.
std::string write_icons(const std::filesystem::path& dir);

}  // namespace make_art
