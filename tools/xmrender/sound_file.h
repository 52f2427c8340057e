// The sound file xmrender writes: 16-bit stereo at the rate it renders at, in the format its
// name's extension asks for.
//
// Files are written through libsndfile: .wav as a plain 44-byte-header WAV, or as RF64 when the
// render may pass the 4 GiB that a WAV header can count; .flac (lossless) and .ogg (Vorbis).
// sound_sync() brings a WAV header up to date, so that an interrupted render leaves a valid file.
// "-" is standard output and always WAV: a file there is written the same way; a pipe gets a
// streaming header whose sizes say "unknown" (0xFFFFFFFF) and then the samples.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

struct sf_private_tag;  // libsndfile's open file

struct SoundFormat {
    const char* extension;  // ".wav"
    int sndfileFormat;      // libsndfile's container and encoding
};

// The format a file name's extension (in any case) asks for; "-" is WAV. Null for any other name.
const SoundFormat* sound_format_for(const char* path);
// The extensions known, for messages: ".wav, .flac or .ogg".
const char* sound_extensions();

struct SoundFile {
    sf_private_tag* sound = nullptr;  // a seekable file
    std::FILE* stream = nullptr;      // a pipe
    bool rf64 = false;
    bool wav = false;   // a WAV or RF64 file, whose header sound_sync() brings up to date
    std::string error;  // why the last step failed; empty while all is well
};

// Bytes of sample data a 44-byte-header WAV can count.
inline constexpr std::uint64_t WAV_MAX_DATA_BYTES = 0xFFFFFFFFull - 36;

// Opens the output for at most maxFrames frames of `rate` a second; false (with file.error set) when
// it cannot.
bool sound_open(SoundFile& file, const char* path, const SoundFormat& format, std::uint64_t maxFrames,
                std::uint32_t rate);
// Appends frames (left, right, ...); false when the write failed.
bool sound_append(SoundFile& file, const std::int16_t* samples, std::uint64_t frames);
// Writes the sizes so far into the header of a WAV file (a pipe has nothing to update, and FLAC and
// Ogg streams are left alone: a header rewritten in their middle spoils them).
void sound_sync(SoundFile& file);
// Writes the final sizes and closes; false when this or an earlier step failed.
bool sound_finish(SoundFile& file);
