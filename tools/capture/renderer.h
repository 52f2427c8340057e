// The demo's frames, drawn offscreen one after another, with no window, no
// sound and no pauses.
#pragma once

#include <string>

#include "app/frame.h"
#include "platform/platform.h"
#include "scene/scene.h"

class Renderer {
  public:
    Renderer() = default;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;
    ~Renderer();

    // False, with the reason, when there is no offscreen OpenGL.
    bool open(std::string& error);

    // Draws and steps the next frame; it stays readable until present().
    void draw() { drawFrame(scene_, loop_); }
    // Steps the next frame as draw() does, but an empty scissor box keeps
    // every pixel from being drawn: for frames nobody sees, at a fraction of
    // the cost. The next draw() clears and draws a whole frame again.
    void drawUnseen();
    void present() { platform::swapBuffers(window_); }
    const Scene& scene() const { return scene_; }

  private:
    platform::Window* window_ = nullptr;
    Scene scene_;
    LoopState loop_;
};
