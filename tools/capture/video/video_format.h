// The video files capture writes, told apart by the file's extension: which
// container, which encoders, and how the picture and sound are stored in it.
#pragma once

#include <string_view>

struct VideoFormat {
    const char* extension;     // with its dot, lower case
    const char* muxer;         // the container's name in libavformat
    const char* videoEncoder;  // encoder names in libavcodec
    const char* audioEncoder;
    const char* pixelFormat;   // what the RGB picture is converted to
    const char* videoOptions;  // the video encoder's settings, "key=value:..."
    const char* muxerOptions;  // the container's
    int audioBitRate;          // bits per second; 0 for a lossless encoder
    int defaultCrf;            // constant-quality setting; -1 when lossless
    int highestCrf;            // the encoder's worst quality
    bool evenSides;            // the encoder takes only pictures of even width and height
};

// The format for the file's extension, or null when capture writes no such file.
const VideoFormat* video_format_for(std::string_view path);

// The extensions capture knows, for messages: ".mp4, .mkv or .webm".
const char* video_extensions();
