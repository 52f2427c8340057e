// The demo's frames, drawn offscreen one after another, with no window, no
// sound and no pauses.
#pragma once

#include <string>

#include "app/frame.h"
#include "platform/platform.h"
#include "scene/scene.h"

// The picture capture draws: `width` x `height` pixels with the demo's frame
// in a square of `size` pixels at its centre, black around it.
struct FrameLayout {
    int width = FRAME_SIZE;
    int height = FRAME_SIZE;
    int size = FRAME_SIZE;
};

class Renderer {
  public:
    Renderer() = default;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;
    ~Renderer();

    // False, with the reason, when there is no offscreen OpenGL.
    bool open(const FrameLayout& layout, std::string& error);

    // Loads the pictures ahead of the first frame, naming any that failed on
    // stderr; false when one did.
    bool loadPictures();
    // Draws and steps the next frame; it stays readable until present(). The
    // first one loads the pictures: any that failed are named on stderr at
    // once, and the run ends in failure.
    void draw();
    // Steps the next frame as draw() does without drawing a pixel (stepFrameUnseen).
    void drawUnseen();
    void present() { platform::swapBuffers(window_); }
    const Scene& scene() const { return scene_; }
    // 0, or 1 when a picture could not be read.
    int exitCode() const { return scene_.textureReport.failed > 0 ? 1 : 0; }

  private:
    void checkPictures();

    platform::Window* window_ = nullptr;
    platform::DrawingSquare square_{};
    Scene scene_;
    LoopState loop_;
    bool picturesChecked_ = false;
};
