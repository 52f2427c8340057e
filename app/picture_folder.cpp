#include "app/picture_folder.h"

#include "platform/platform.h"

#include <filesystem>
#include <system_error>

namespace {

bool holdsPictures(const std::filesystem::path& folder) {
    std::error_code error;
    return std::filesystem::is_directory(folder / "RC", error);
}

}  // namespace

std::string enterPictureFolder() {
    if (holdsPictures(".")) return "";
    const std::string program = platform::programFolder();
    if (program.empty()) return "";
    for (const char* relative : INSTALLED_PICTURE_FOLDERS) {
        const std::filesystem::path folder = std::filesystem::path(program) / relative;
        std::error_code error;
        if (!holdsPictures(folder)) continue;
        std::filesystem::current_path(folder, error);
        if (!error) return folder.string();
    }
    return "";
}
