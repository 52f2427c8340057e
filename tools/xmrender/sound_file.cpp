/*
 * Writes rendered 16-bit stereo frames as WAV, FLAC or Ogg through libsndfile, or as raw WAV bytes
 * to a pipe. sound_format_for picks the format from the name. sound_open then fills a SoundFile
 * with either a libsndfile handle (sound) or a stdio stream (stream), and each later call branches
 * on which of the two is set. Error text collects in file.error; once it is set, the pipe loop in
 * sound_append writes nothing more, and sound_finish returns false.
 */
#include "tools/xmrender/sound_file.h"

#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "tools/little_endian.h"

namespace {

constexpr std::uint32_t CHANNELS = 2, BYTES_PER_FRAME = 4;

// sound_format_for searches this list in order, and the first entry also serves "-".
const SoundFormat FORMATS[] = {
    {".wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16},
    {".flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
    {".ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS},
};
constexpr std::uint32_t UNKNOWN_SIZE = 0xFFFFFFFF;

void put_tag(std::uint8_t*& out, const char* tag) {
    for (int i = 0; i < 4; ++i) *out++ = static_cast<std::uint8_t>(tag[i]);
}

// The header of a stream whose length is not known when it starts.
bool write_stream_header(std::FILE* stream, std::uint32_t rate) {
    // 44 bytes: 12 for the RIFF head, 24 for the fmt chunk and 8 for the data chunk's head.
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
    // The byte rate, e.g. 48000 × 4 = 192000 bytes a second.
    put32(out, rate * BYTES_PER_FRAME);
    put16(out, BYTES_PER_FRAME);
    put16(out, 16);
    put_tag(out, "data");
    put32(out, UNKNOWN_SIZE);
    return std::fwrite(header, 1, sizeof header, stream) == sizeof header;
}

bool is_seekable(int fd) {
    struct stat status {};
    // Only a regular file whose offset is still 0 counts; a pipe, a terminal or a file already
    // past its start gets the streaming header.
    return fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && lseek(fd, 0, SEEK_CUR) == 0;
}

bool ends_with_in_any_case(std::string_view text, std::string_view end) {
    if (text.size() < end.size()) return false;
    text.remove_prefix(text.size() - end.size());
    // Only the text is lower-cased, so each extension in FORMATS must be written in lower case;
    // "SONG.WAV" then matches ".wav".
    for (std::size_t i = 0; i < end.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != end[i]) return false;
    return true;
}

}  // namespace

const SoundFormat* sound_format_for(const char* path) {
    if (std::strcmp(path, "-") == 0) return &FORMATS[0];
    for (const SoundFormat& format : FORMATS)
        if (ends_with_in_any_case(path, format.extension)) return &format;
    return nullptr;
}

const char* sound_extensions() { return ".wav, .flac or .ogg"; }

bool sound_open(SoundFile& file, const char* path, const SoundFormat& format, std::uint64_t maxFrames,
                std::uint32_t rate) {
    file = SoundFile{};
    const bool toStdout = std::strcmp(path, "-") == 0;
    // A pipe gets the hand-written header here, and sound_append later writes its samples straight
    // through file.stream.
    if (toStdout && !is_seekable(STDOUT_FILENO)) {
        file.stream = stdout;
        if (!write_stream_header(stdout, rate)) file.error = std::strerror(errno);
        return file.error.empty();
    }
    file.wav = (format.sndfileFormat & SF_FORMAT_TYPEMASK) == SF_FORMAT_WAV;
    // For example, at 4 bytes a frame a render above 1073741814 frames (4294967259 / 4 rounded
    // down, about 6 h 12 min at 48000 Hz) is written as RF64; FLAC and Ogg never are.
    file.rf64 = file.wav && maxFrames * BYTES_PER_FRAME > WAV_MAX_DATA_BYTES;
    SF_INFO info{};
    info.samplerate = static_cast<int>(rate);
    info.channels = CHANNELS;
    info.format = file.rf64 ? SF_FORMAT_RF64 | SF_FORMAT_PCM_16 : format.sndfileFormat;
    // errno is cleared so that only a value set during this open is reported.
    errno = 0;
    // With SF_FALSE, sf_close leaves standard output's descriptor open.
    file.sound = toStdout ? sf_open_fd(STDOUT_FILENO, SFM_WRITE, &info, SF_FALSE) : sf_open(path, SFM_WRITE, &info);
    if (!file.sound) {
        // libsndfile's text for a file it cannot create is long; the system's reason says it.
        file.error = errno != 0 ? std::strerror(errno) : sf_strerror(nullptr);
        return false;
    }
    return true;
}

bool sound_append(SoundFile& file, const std::int16_t* samples, std::uint64_t frames) {
    if (file.sound) {
        if (sf_writef_short(file.sound, samples, static_cast<sf_count_t>(frames)) != static_cast<sf_count_t>(frames))
            file.error = sf_strerror(file.sound);
    } else {
        // The 4096 bytes hold 2048 samples, which is 1024 frames; sizeof bytes / 2 is that sample
        // count.
        std::uint8_t bytes[4096];
        std::uint64_t count = frames * CHANNELS;
        while (count > 0 && file.error.empty()) {
            const std::uint64_t chunk = count < sizeof bytes / 2 ? count : sizeof bytes / 2;
            std::uint8_t* out = bytes;
            for (std::uint64_t i = 0; i < chunk; ++i) put16(out, static_cast<std::uint16_t>(*samples++));
            // fwrite counts 2-byte items here, so a short write shows as fewer items than chunk.
            if (std::fwrite(bytes, 2, chunk, file.stream) != chunk) file.error = std::strerror(errno);
            count -= chunk;
        }
    }
    return file.error.empty();
}

void sound_sync(SoundFile& file) {
    if (file.sound && file.wav) sf_command(file.sound, SFC_UPDATE_HEADER_NOW, nullptr, 0);
}

bool sound_finish(SoundFile& file) {
    if (file.sound) {
        // sf_close writes the final sizes; if it fails, an earlier error is kept as the one
        // reported.
        if (sf_close(file.sound) != 0 && file.error.empty()) file.error = "cannot close the file";
        file.sound = nullptr;
    } else if (file.stream && std::fflush(file.stream) != 0 && file.error.empty()) {
        file.error = std::strerror(errno);
    }
    return file.error.empty();
}
