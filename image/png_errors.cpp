// Names and texts of the decoder's failures.
#include "image/png_errors.h"

#include <cstddef>
#include <iterator>

namespace {

// Holds one number per PNG_DETAILS row, in row order, so the check below covers every detail the
// enum defines.
constexpr uint32_t DETAIL_NUMBERS[] = {
#define PNG_DETAIL_NUMBER(name, number, text) number,
    PNG_DETAILS(PNG_DETAIL_NUMBER)
#undef PNG_DETAIL_NUMBER
};

// A detail number names one check only, and 0 is kept for "no failure".
constexpr bool numbers_are_distinct() {
    // Compares every pair at compile time. A zero is rejected because PngDetail::None already
    // holds it.
    for (size_t i = 0; i < std::size(DETAIL_NUMBERS); ++i) {
        if (DETAIL_NUMBERS[i] == 0) return false;
        for (size_t j = i + 1; j < std::size(DETAIL_NUMBERS); ++j) {
            if (DETAIL_NUMBERS[i] == DETAIL_NUMBERS[j]) return false;
        }
    }
    return true;
}
// A repeated or zero number fails the build here, rather than two checks sharing one detail
// number.
static_assert(numbers_are_distinct());

}  // namespace

const char* png_detail_name(uint32_t detail) {
    // Any uint32_t is cast to the enum. A value that matches no case leaves the switch and falls
    // to "Unknown".
    switch (static_cast<PngDetail>(detail)) {
        case PngDetail::None:
            return "None";
#define PNG_DETAIL_NAME(name, number, text) \
    case PngDetail::name:                   \
        return #name;
            // Expands to one case per row that returns the stringized row name, so 586 gives
            // "StoredOverrunsOutput".
            PNG_DETAILS(PNG_DETAIL_NAME)
#undef PNG_DETAIL_NAME
    }
    return "Unknown";
}

const char* png_detail_text(uint32_t detail) {
    switch (static_cast<PngDetail>(detail)) {
        case PngDetail::None:
            return "no failure";
#define PNG_DETAIL_TEXT(name, number, text) \
    case PngDetail::name:                   \
        return text;
            // Returns the row's text, so 570 gives "stored LEN/NLEN past the data".
            PNG_DETAILS(PNG_DETAIL_TEXT)
#undef PNG_DETAIL_TEXT
    }
    return "unknown check";
}

const char* png_error_text(PngError error) {
    switch (error) {
        case PngError::None:
            return "no error";
        case PngError::OutOfMemory:
            return "out of memory";
        case PngError::NotFound:
            return "file not found";
        case PngError::NotPng:
            return "not a PNG file";
        case PngError::Malformed:
            return "malformed PNG";
        case PngError::Unsupported:
            return "unsupported chunk";
        case PngError::Interlaced:
            return "interlaced image";
        case PngError::UnsupportedFormat:
            return "unsupported pixel format";
    }
    // Reached only by a value outside the eight named codes, for example one cast from a number.
    return "unknown error";
}
