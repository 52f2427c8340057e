#include "app/demo.h"

#include "app/frame.h"
#include "app/frame_loop.h"
#include "app/picture_folder.h"
#include "app/sound_device_watch.h"
#include "platform/platform.h"

#include <cstdio>
#include <string>

int runDemo() {
    Scene scene;
    LoopState loop;

    const platform::OpenResult opened = platform::openWindow(WINDOW_TITLE, FRAME_SIZE, FRAME_SIZE);
    if (opened.window == nullptr) {
        if (opened.error != nullptr) std::fprintf(stderr, "whitepine: %s\n", opened.error);
        return opened.exitCode;
    }
    setUpGlState();
    enterPictureFolder();

    bool picturesChecked = false;
    SoundDeviceWatch soundWatch;
    const auto draw = [&](const platform::DrawingSquare& square) {
        drawFrame(scene, loop, square);
        watchSoundDevice(soundWatch);
        if (picturesChecked) return;
        // The demo runs on with whatever the pictures hold, but says once what is missing.
        picturesChecked = true;
        const std::string line = textureFailureLine(scene.textureReport);
        if (!line.empty()) std::fprintf(stderr, "whitepine: %s\n", line.c_str());
    };
    const int exitCode = runFrameLoop(
        opened.window, {draw, [&](const platform::DrawingSquare& square) { stepFrameUnseen(scene, loop, square); }});

    // The music is not stopped: it ends with the process.
    platform::closeWindow(opened.window);
    return exitCode;
}
