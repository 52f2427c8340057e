#include "tools/capture/video/video_format.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace {

// H.264 and AAC play everywhere and upload anywhere; FFV1 and FLAC keep
// every pixel and sample exactly; VP9 and Opus are the open web pair.
// bgr0 holds the picture's 8-bit red, green and blue as they are. MP4 files
// keep their index at the front, so that they play while downloading.
constexpr VideoFormat FORMATS[] = {
    {".mp4", "mp4", "libx264", "aac", "yuv420p", "preset=medium", "movflags=+faststart", 192000, 23, 51, true},
    {".mkv", "matroska", "ffv1", "flac", "bgr0", "level=3:slicecrc=1:g=1", "", 0, -1, -1, false},
    {".webm", "webm", "libvpx-vp9", "libopus", "yuv420p", "b=0:deadline=good:cpu-used=4:row-mt=1", "", 128000, 32, 63,
     false},
};

}  // namespace

const VideoFormat* video_format_for(std::string_view path) {
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.rfind('/');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return nullptr;
    std::string extension(path.substr(dot));
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const VideoFormat& format : FORMATS)
        if (extension == format.extension) return &format;
    return nullptr;
}

const char* video_extensions() { return ".mp4, .mkv or .webm"; }
