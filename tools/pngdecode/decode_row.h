// The table pngdecode prints: one row per file, tab-separated.
#pragma once

#include <string>

extern const char* const DECODE_ROW_HEADER;  // "file\terror\t...\tsha256\tfailure\treason\tpath"

// Decodes the file at `path` and gives its row without a line end: the base
// name, the error code, the detail number, width, height, the format code, the
// SHA-256 of the pixel buffer ("-" when there is none), then the name of the
// failed check ("None" when none failed), the reason in words, and the path as
// given (which tells two files of one name apart). A folder or a file that
// cannot be opened gets error 2 with its own reason. Scripts read
// the first seven columns; new ones only ever go after them.
std::string decode_row(const std::string& path);
