// A video file being written: pictures and sound go in as they are made and
// are encoded on the way. The file is written as NAME.part beside its name
// and renamed only when it is complete, so a run that fails or is killed
// never leaves a broken file under the name asked for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "tools/capture/video/video_format.h"

enum class VideoError {
    None,
    CannotWrite,     // the file cannot be made or written
    CodecMissing,    // the installed FFmpeg libraries lack an encoder or muxer
    EncoderRefused,  // an encoder would not take the settings
    EncodingFailed,  // an encoder failed on the way
};

// A short text for each error, to follow the file's name in a message.
const char* video_error_text(VideoError error);

struct VideoSettings {
    const VideoFormat* format = nullptr;
    int width = 0;  // the picture, in pixels
    int height = 0;
    int fps = 0;         // frames per second
    int crf = -1;        // constant quality; -1: the format's default
    int sampleRate = 0;  // the sound: 16-bit stereo at this rate
};

struct VideoFile;

// Closes the file; removes what was written of it unless it was finished.
struct VideoFileCloser {
    void operator()(VideoFile* file) const;
};
using VideoFilePtr = std::unique_ptr<VideoFile, VideoFileCloser>;

struct VideoOpened {
    VideoFilePtr file;  // null when it could not be opened
    VideoError error = VideoError::None;
    std::string detail;  // what failed, in the libraries' words
};

VideoOpened video_open(const std::string& path, const VideoSettings& settings);

// The next picture: width x height RGBA pixels, top row first (alpha is not kept).
bool video_add_picture(VideoFile& file, const std::uint8_t* rgba);
// More sound: `frames` left-right pairs of 16-bit samples.
bool video_add_sound(VideoFile& file, const std::int16_t* samples, std::size_t frames);
// Encodes what is still held back, completes the container and gives the
// file its name.
bool video_finish(VideoFile& file);

// The first failure of the calls above, with the libraries' words for it.
VideoError video_error(const VideoFile& file);
const std::string& video_error_detail(const VideoFile& file);

// Where the file is written until it is finished.
const char* video_partial_path(const VideoFile& file);

// Wall time spent so far converting pictures and sound, and encoding and writing.
struct VideoTimes {
    double conversion = 0;
    double encoding = 0;
};
VideoTimes video_times(const VideoFile& file);
