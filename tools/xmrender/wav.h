// The WAV file xmrender writes: 16-bit stereo PCM at the rate it renders at.
//
// A file is written through libsndfile as a plain 44-byte-header WAV, or as RF64 when the render
// may pass the 4 GiB that a WAV header can count. wav_sync() brings the header up to date, so that
// an interrupted render leaves a valid file. "-" is standard output: a file there is written the
// same way; a pipe gets a streaming header whose sizes say "unknown" (0xFFFFFFFF) and then the
// samples.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

struct sf_private_tag;  // libsndfile's open file

struct WavFile {
    sf_private_tag* sound = nullptr;  // a seekable file
    std::FILE* stream = nullptr;      // a pipe
    bool rf64 = false;
    std::string error;  // why the last step failed; empty while all is well
};

// Bytes of sample data a 44-byte-header WAV can count.
inline constexpr std::uint64_t WAV_MAX_DATA_BYTES = 0xFFFFFFFFull - 36;

// Opens the output for at most maxFrames frames of `rate` a second; false (with wav.error set) when it
// cannot.
bool wav_open(WavFile& wav, const char* path, std::uint64_t maxFrames, std::uint32_t rate);
// Appends frames (left, right, ...); false when the write failed.
bool wav_append(WavFile& wav, const std::int16_t* samples, std::uint64_t frames);
// Writes the sizes so far into the header of a file (a pipe has nothing to update).
void wav_sync(WavFile& wav);
// Writes the final sizes and closes; false when this or an earlier step failed.
bool wav_finish(WavFile& wav);
