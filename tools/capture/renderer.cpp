/*
 * Renderer ties one offscreen GL window to the demo's Scene and LoopState. open makes the window,
 * fixes the centred drawing square and finds the picture folder; draw and drawUnseen each advance
 * one frame, and present swaps buffers. Picture failures are reported on stderr only once.
 */
#include "tools/capture/renderer.h"

#include <cstdio>

#include "app/picture_folder.h"
#include "image/texture_table.h"

bool Renderer::open(const FrameLayout& layout, std::string& error) {
    const platform::OpenResult opened = platform::openWindow("capture", layout.width, layout.height);
    if (opened.window == nullptr) {
        error = opened.error != nullptr ? opened.error : "no offscreen OpenGL";
        return false;
    }
    window_ = opened.window;
    // The size x size square centred in the width x height picture, where each frame is drawn.
    square_ = platform::centredSquare(layout.width, layout.height, layout.size);
    setUpGlState();
    scene_.pictureFolder = findPictureFolder();
    loop_.musicStarted = 1;  // silent: the music counts as started already
    return true;
}

Renderer::~Renderer() {
    if (window_ != nullptr) platform::closeWindow(window_);
}

bool Renderer::loadPictures() {
    scene_.loadTextures();
    checkPictures();
    return exitCode() == 0;
}

void Renderer::draw() {
    drawFrame(scene_, loop_, square_);
    checkPictures();
}

void Renderer::checkPictures() {
    // This is called after every frame, and the flag keeps the report to the first call.
    if (picturesChecked_) return;
    picturesChecked_ = true;
    const std::string line = textureFailureLine(scene_.textureReport);
    // An empty line means no picture failed.
    if (!line.empty()) std::fprintf(stderr, "capture: %s\n", line.c_str());
}

void Renderer::drawUnseen() {
    stepFrameUnseen(scene_, loop_, square_);
    checkPictures();
}
