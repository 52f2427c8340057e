// Where the demo reads its pictures from.
#pragma once

#include <string>

// Folder names, relative to the program's folder, where an installed demo keeps RC.
inline constexpr const char* INSTALLED_PICTURE_FOLDERS[] = {".", "../share/whitepine"};

// The pictures' paths are relative to the working folder. When it holds no RC, this moves to the
// first folder of INSTALLED_PICTURE_FOLDERS (next to the program) that does, so that a packaged or
// unpacked demo starts from anywhere. Returns the folder moved to, or "" when it stayed.
std::string enterPictureFolder();
