/*
 * Picks the first candidate folder whose RC holds every texture path as a regular file. The
 * working folder is tried before the folders next to the program.
 */
#include "app/picture_folder.h"

#include "image/asset_paths.h"
#include "platform/platform.h"

#include <filesystem>
#include <system_error>

namespace {

bool holdsPictures(const std::string& folder) {
    for (const std::string& path : assets::texturePaths()) {
        std::error_code error;
        // A filesystem error counts as a missing file, so no exception escapes.
        if (!std::filesystem::is_regular_file(assets::inFolder(folder, path), error)) return false;
    }
    return true;
}

}  // namespace

std::string firstPictureFolder(const std::vector<std::string>& candidates) {
    for (const std::string& folder : candidates)
        if (holdsPictures(folder)) return folder;
    // The same value as the working folder, so a caller cannot tell this from a match there.
    return "";
}

std::string findPictureFolder() {
    std::vector<std::string> candidates = {""};
    // When the program folder is unknown, only the working folder is tried.
    if (const std::string program = platform::programFolder(); !program.empty())
        for (const char* relative : INSTALLED_PICTURE_FOLDERS)
            candidates.push_back((std::filesystem::path(program) / relative).lexically_normal().string());
    return firstPictureFolder(candidates);
}
