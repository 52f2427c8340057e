/*
 * Writes rendered 16-bit stereo frames as WAV. wav_open chooses either a libsndfile handle
 * (sound), for a regular file or a seekable standard output, or a stdio stream with a hand-written
 * streaming header, for a pipe. wav_append, wav_sync and wav_finish then branch on which of the
 * two is set. Error text is kept in wav.error, and wav_finish returns false when any step has
 * failed.
 */
#include "tools/xmrender/wav.h"

#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "tools/little_endian.h"

namespace {

constexpr std::uint32_t CHANNELS = 2, BYTES_PER_FRAME = 4;
constexpr std::uint32_t UNKNOWN_SIZE = 0xFFFFFFFF;

void put_tag(std::uint8_t*& out, const char* tag) {
    for (int i = 0; i < 4; ++i) *out++ = static_cast<std::uint8_t>(tag[i]);
}

// The header of a stream whose length is not known when it starts.
bool write_stream_header(std::FILE* stream, std::uint32_t rate) {
    // 44 bytes: the RIFF head (12), the fmt chunk (24) and the data chunk's head (8).
    std::uint8_t header[44];
    std::uint8_t* out = header;
    put_tag(out, "RIFF");
    put32(out, UNKNOWN_SIZE);
    put_tag(out, "WAVE");
    put_tag(out, "fmt ");
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, CHANNELS);
    put32(out, rate);
    put32(out, rate * BYTES_PER_FRAME);
    put16(out, BYTES_PER_FRAME);
    put16(out, 16);
    put_tag(out, "data");
    put32(out, UNKNOWN_SIZE);
    return std::fwrite(header, 1, sizeof header, stream) == sizeof header;
}

bool is_seekable(int fd) {
    struct stat status {};
    // A pipe, a terminal or a file whose offset is past 0 does not count as seekable and falls
    // back to the streaming header.
    return fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && lseek(fd, 0, SEEK_CUR) == 0;
}

}  // namespace

bool wav_open(WavFile& wav, const char* path, std::uint64_t maxFrames, std::uint32_t rate) {
    wav = WavFile{};
    const bool toStdout = std::strcmp(path, "-") == 0;
    if (toStdout && !is_seekable(STDOUT_FILENO)) {
        wav.stream = stdout;
        if (!write_stream_header(stdout, rate)) wav.error = std::strerror(errno);
        return wav.error.empty();
    }
    // RF64 depends only on size: above 1073741814 frames (4294967259 / 4 rounded down), the data
    // could pass what a WAV header counts.
    wav.rf64 = maxFrames * BYTES_PER_FRAME > WAV_MAX_DATA_BYTES;
    SF_INFO info{};
    info.samplerate = static_cast<int>(rate);
    info.channels = CHANNELS;
    // 16-bit PCM in either container matches the int16 frames that wav_append hands over.
    info.format = (wav.rf64 ? SF_FORMAT_RF64 : SF_FORMAT_WAV) | SF_FORMAT_PCM_16;
    // Cleared so that only an errno set during this open is reported.
    errno = 0;
    // SF_FALSE leaves standard output's descriptor open when sf_close runs.
    wav.sound = toStdout ? sf_open_fd(STDOUT_FILENO, SFM_WRITE, &info, SF_FALSE) : sf_open(path, SFM_WRITE, &info);
    if (!wav.sound) {
        // libsndfile's text for a file it cannot create is long; the system's reason says it.
        wav.error = errno != 0 ? std::strerror(errno) : sf_strerror(nullptr);
        return false;
    }
    return true;
}

bool wav_append(WavFile& wav, const std::int16_t* samples, std::uint64_t frames) {
    if (wav.sound) {
        if (sf_writef_short(wav.sound, samples, static_cast<sf_count_t>(frames)) != static_cast<sf_count_t>(frames))
            wav.error = sf_strerror(wav.sound);
    } else {
        std::uint8_t bytes[4096];
        std::uint64_t count = frames * CHANNELS;
        // The loop stops at the first failed write, and the frames still left are dropped, not
        // retried.
        while (count > 0 && wav.error.empty()) {
            const std::uint64_t chunk = count < sizeof bytes / 2 ? count : sizeof bytes / 2;
            std::uint8_t* out = bytes;
            for (std::uint64_t i = 0; i < chunk; ++i) put16(out, static_cast<std::uint16_t>(*samples++));
            // fwrite counts 2-byte items, so a short write returns fewer than chunk.
            if (std::fwrite(bytes, 2, chunk, wav.stream) != chunk) wav.error = std::strerror(errno);
            count -= chunk;
        }
    }
    return wav.error.empty();
}

void wav_sync(WavFile& wav) {
    // A pipe has no handle and so no header to rewrite.
    if (wav.sound) sf_command(wav.sound, SFC_UPDATE_HEADER_NOW, nullptr, 0);
}

bool wav_finish(WavFile& wav) {
    if (wav.sound) {
        // sf_close writes the final sizes; an earlier error, if there was one, stays the reported
        // one.
        if (sf_close(wav.sound) != 0 && wav.error.empty()) wav.error = "cannot close the file";
        wav.sound = nullptr;
    } else if (wav.stream && std::fflush(wav.stream) != 0 && wav.error.empty()) {
        // Buffered pipe output is written here, so a late write error shows up at this point.
        wav.error = std::strerror(errno);
    }
    return wav.error.empty();
}
