/*
 * Opens the window, finds the picture folder and sets the window icon, then hands a draw step and
 * an unseen step to the frame loop until a quit message ends it. Both steps share one Scene and
 * one LoopState, captured by reference, so an unseen step advances the same state that drawn
 * frames show. GL state is set only once the window exists, since it needs the window's context.
 */
#include "app/demo.h"

#include "app/frame.h"
#include "app/frame_loop.h"
#include "app/picture_folder.h"
#include "app/sound_device_watch.h"
#include "image/asset_paths.h"
#include "image/png_image.h"
#include "image/texture_pixels.h"
#include "platform/platform.h"

#include <string>

namespace {

// The demo's icon picture as the window's icon, where the window system shows one.
void showIcon(platform::Window* window, const std::string& pictureFolder) {
    const std::string path =
        assets::inFolder(pictureFolder, assets::texturePaths()[static_cast<std::size_t>(assets::ICON_ENTRY)]);
    PngImage* image = png_new_from_file(path.c_str());
    // A missing or unreadable icon file leaves the window without an icon and reports nothing.
    if (image == nullptr) return;
    if (png_decode(image) == PngError::None) {
        const TexturePixels pixels = texture_pixels(image);
        if (pixels.rgba != nullptr)
            platform::setWindowIcon(window, pixels.rgba, static_cast<int>(pixels.width),
                                    static_cast<int>(pixels.height));
    }
    // Freed whether or not decoding succeeded.
    png_free(image);
}

}  // namespace

int runDemo() {
    Scene scene;
    LoopState loop;

    const platform::OpenResult opened = platform::openWindow(WINDOW_TITLE, FRAME_SIZE, FRAME_SIZE);
    if (opened.window == nullptr) {
        // When no error text comes back, the exit code is returned silently.
        if (opened.error != nullptr) platform::tellUser((std::string("whitepine: ") + opened.error).c_str());
        return opened.exitCode;
    }
    setUpGlState();
    scene.pictureFolder = findPictureFolder();
    showIcon(opened.window, scene.pictureFolder);

    // The report is read after the first drawFrame, which loads the textures, so every failure is
    // known by then.
    bool picturesChecked = false;
    SoundDeviceWatch soundWatch;
    const auto draw = [&](const platform::DrawingSquare& square) {
        drawFrame(scene, loop, square);
        watchSoundDevice(soundWatch);
        if (picturesChecked) return;
        // The demo runs on with whatever the pictures hold, but says once what is missing.
        picturesChecked = true;
        const std::string line = textureFailureLine(scene.textureReport);
        if (!line.empty()) platform::tellUser(("whitepine: " + line).c_str());
    };
    const int exitCode = runFrameLoop(
        opened.window, {draw, [&](const platform::DrawingSquare& square) { stepFrameUnseen(scene, loop, square); }});

    // The music is not stopped: it ends with the process.
    platform::closeWindow(opened.window);
    return exitCode;
}
