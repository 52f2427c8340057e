#include "music/play_error.h"

#include <cstddef>
#include <cstdio>

namespace music {
namespace {

struct Reason {
    const char* name;
    bool placed;
    const char* text;
};

constexpr Reason REASONS[] = {
#define MUSIC_PLAY_ERROR_REASON(name, placed, text) {#name, placed, text},
    MUSIC_PLAY_ERRORS(MUSIC_PLAY_ERROR_REASON)
#undef MUSIC_PLAY_ERROR_REASON
};

const Reason& reason(PlayErrorCode code) { return REASONS[static_cast<std::size_t>(code)]; }

}  // namespace

PlayError play_error(PlayErrorCode code, std::uint32_t where, std::uint32_t value) {
    PlayError error{code, where, value, {}};
    const Reason& why = reason(code);
    // A format uses the numbers it names; the ones it leaves out are ignored.
    std::snprintf(error.text, sizeof error.text, why.text, why.placed ? where : value, value);
    return error;
}

const char* play_error_name(PlayErrorCode code) { return reason(code).name; }

}  // namespace music
