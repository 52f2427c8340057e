// Where every program that draws the demo reads its pictures from.
#pragma once

#include <string>
#include <vector>

// Folder names, relative to the program's folder, where an installed demo keeps RC.
inline constexpr const char* INSTALLED_PICTURE_FOLDERS[] = {".", "../share/whitepine"};

// The folder whose RC holds every picture the demo loads: the working folder ("") when its RC does,
// otherwise the first of INSTALLED_PICTURE_FOLDERS next to the program that does, so that a packaged
// or unpacked program starts from anywhere and an unrelated RC in the working folder hides nothing.
// When none does it is "" again, and the load names the pictures missing there.
std::string findPictureFolder();

// The first of `candidates` ("" is the working folder) whose RC holds every picture; "" when none.
std::string firstPictureFolder(const std::vector<std::string>& candidates);
