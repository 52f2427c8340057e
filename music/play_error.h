// Why a song could not start: one code per reason, with the numbers that
// place it, and a line of text for people.
#pragma once

#include <cstdint>

namespace music {

// Each reason: its code, whether its text names a pattern or an instrument
// before the value it found (else it gives the value alone), and the text, a
// format for those numbers. A load refusal's text starts with
// "not a module this player reads: ".
#define MUSIC_PLAY_ERRORS(X)                                                                                           \
    X(NONE, false, "no error")                                                                                         \
    X(NO_MODULE_DATA, false, "no module data: nothing to read (no such resource, or the file cannot be opened)")       \
    X(SONG_TOO_LARGE, false, "not a module this player reads: the song's memory block is 2 GB or more")                \
    X(NO_PATTERNS, false, "not a module this player reads: the header stores no patterns")                             \
    X(BAD_SONG_LENGTH, false,                                                                                          \
      "not a module this player reads: the song is %u orders long; this player reads 1 to 256")                        \
    X(BAD_CHANNEL_COUNT, false, "not a module this player reads: the song has %u channels; this player reads 1 to 64") \
    X(BAD_PATTERN_ROWS, true, "not a module this player reads: pattern %u has %u rows; this player reads 1 to 256")    \
    X(TOO_MANY_SAMPLES, true,                                                                                          \
      "not a module this player reads: instrument %u has %u samples; this player reads at most 16")                    \
    X(BAD_SAMPLE_HEADER_SIZE, true,                                                                                    \
      "not a module this player reads: instrument %u has sample headers of %u bytes; this player reads at most 40")    \
    X(SAMPLE_TOO_LONG, true,                                                                                           \
      "not a module this player reads: instrument %u has a sample of %u samples; this player reads fewer than "        \
      "4194304")                                                                                                       \
    X(SAMPLES_TOO_LARGE, true,                                                                                         \
      "not a module this player reads: the samples up to instrument %u take more than 256 MB")                         \
    X(OUT_OF_MEMORY, false, "out of memory (the song's heap, its data or the player thread)")                          \
    X(NO_SOUND_DEVICE, false, "no sound device")                                                                       \
    X(ENDED_BEFORE_START, false, "the song ended before its sound started (PLAY_NO_LOOP, shorter than the buffer)")    \
    X(BAD_OUTPUT_RATE, false, "the output rate is %u Hz; the player renders at 8000 to 192000 Hz")

enum class PlayErrorCode : std::uint8_t {
#define MUSIC_PLAY_ERROR_CODE(name, placed, text) name,
    MUSIC_PLAY_ERRORS(MUSIC_PLAY_ERROR_CODE)
#undef MUSIC_PLAY_ERROR_CODE
};

struct PlayError {
    PlayErrorCode code;
    std::uint32_t where;  // the pattern (from 0) or the instrument (from 1) the check failed on
    std::uint32_t value;  // what the check found there
    char text[128];       // one line saying why, without a newline
};

// The record for `code`, its text written out with `where` and `value`.
PlayError play_error(PlayErrorCode code, std::uint32_t where = 0, std::uint32_t value = 0);

// The code's name as written above, e.g. "TOO_MANY_SAMPLES".
const char* play_error_name(PlayErrorCode code);

}  // namespace music
