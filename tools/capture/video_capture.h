// capture --video: the demo's frames and its song, encoded into one file.
#pragma once

#include <string>

#include "tools/capture/renderer.h"
#include "tools/capture/video/video_format.h"

struct VideoRequest {
    std::string path;
    const VideoFormat* format = nullptr;
    double seconds = -1;  // below 0: one pass of the song
    unsigned fps = 50;
    int crf = -1;  // -1: the format's default
    FrameLayout layout;
};

// Writes the video; returns the exit status (0 done, 1 failed or interrupted).
int captureVideo(const VideoRequest& request);
