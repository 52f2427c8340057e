#include "tools/pngdecode/decode_row.h"

#include <filesystem>
#include <string>

#include "image/png_errors.h"
#include "image/png_image.h"
#include "tools/cli/file_checks.h"
#include "tools/pngdecode/sha256.h"

const char* const DECODE_ROW_HEADER = "file\terror\tdetail\twidth\theight\tformat\tsha256\tfailure\treason\tpath";

namespace {

// The failed check's name, and the error's text with the check's own after it.
std::string failure_columns(PngError error, uint32_t detail) {
    std::string columns = std::string("\t") + png_detail_name(detail) + '\t' + png_error_text(error);
    if (detail != 0) columns += std::string(": ") + png_detail_text(detail);
    return columns;
}

// The row of a path that names no readable file: a folder, or a file the system will not open
// for us (missing, or not ours to read). Its columns say "could not be opened" (error 2), with the reason in words.
std::string unopened_row(const std::string& name, const std::string& reason, const std::string& path) {
    return name + "\t" + std::to_string(static_cast<uint32_t>(PngError::NotFound)) + '\t' +
           std::to_string(static_cast<uint32_t>(PngDetail::FileNotOpened)) + "\t0\t0\t0\t-\t" +
           png_detail_name(static_cast<uint32_t>(PngDetail::FileNotOpened)) + '\t' + reason + '\t' + path;
}

}  // namespace

std::string decode_row(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    std::string row = slash == std::string::npos ? path : path.substr(slash + 1);

    // A folder or a FIFO is named as such before anything reads it (a FIFO would block the read);
    // an empty file is the decoder's to answer, as any file too short to be a PNG.
    const cli::InputKind kind = cli::input_kind(path);
    if (kind == cli::InputKind::DIRECTORY || kind == cli::InputKind::OTHER)
        return unopened_row(row, cli::input_kind_problem(kind), path);
    if (const std::string reason = cli::unreadable_reason(path.c_str()); !reason.empty())
        return unopened_row(row, "cannot read the file: " + reason, path);

    PngImage* image = png_new_from_file(path.c_str());
    if (image == nullptr) return row + "\t1\t0\t0\t0\t0\t-" + failure_columns(PngError::OutOfMemory, 0) + '\t' + path;
    png_decode(image);
    const uint8_t* buffer = png_get_buffer(image);
    for (uint32_t value : {static_cast<uint32_t>(png_get_error(image)), png_get_error_detail(image),
                           png_get_width(image), png_get_height(image), static_cast<uint32_t>(png_get_format(image))})
        row += '\t' + std::to_string(value);
    row += '\t';
    row += buffer == nullptr ? "-" : sha256_hex(buffer, png_get_size(image));
    row += failure_columns(png_get_error(image), png_get_error_detail(image));
    row += '\t' + path;
    png_free(image);
    return row;
}
