#include "tools/capture/renderer.h"

#include <GL/gl.h>

bool Renderer::open(std::string& error) {
    const platform::OpenResult opened = platform::openWindow("capture", FRAME_SIZE, FRAME_SIZE);
    if (opened.window == nullptr) {
        error = opened.error != nullptr ? opened.error : "no offscreen OpenGL";
        return false;
    }
    window_ = opened.window;
    setUpGlState();
    loop_.musicStarted = 1;  // silent: the music counts as started already
    return true;
}

Renderer::~Renderer() {
    if (window_ != nullptr) platform::closeWindow(window_);
}

void Renderer::drawUnseen() {
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 0, 0);
    drawFrame(scene_, loop_);
    glDisable(GL_SCISSOR_TEST);
}
