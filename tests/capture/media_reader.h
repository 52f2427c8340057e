// Reads a video file back with FFmpeg's libraries: what streams it holds,
// every picture as RGBA and the whole sound as 16-bit stereo.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct MediaFile {
    std::string error;  // empty when the file was read to its end
    int videoStreams = 0;
    int audioStreams = 0;
    std::string videoCodec;
    std::string audioCodec;
    int width = 0;
    int height = 0;
    int sampleRate = 0;
    int channels = 0;
    double seconds = 0;  // the container's duration
    int pictures = 0;
    // Left and right interleaved, each decoded frame placed by its time
    // stamp, so that sample 0 is time 0 once the codec's delay is taken off.
    std::vector<std::int16_t> sound;
};

// Calls `onPicture` with each picture in order, its time in seconds and its
// pixels, top row first.
using PictureVisitor = std::function<void(int index, double seconds, const std::vector<std::uint8_t>& rgba)>;

MediaFile readMedia(const std::string& path, const PictureVisitor& onPicture);
