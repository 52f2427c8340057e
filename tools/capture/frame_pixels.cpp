#include "tools/capture/frame_pixels.h"

#include <GL/gl.h>

#include <cstddef>

std::vector<std::uint8_t> readFramePixels(int width, int height) {
    const std::size_t rows = static_cast<std::size_t>(height);
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> bottomUp(rowBytes * rows);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());

    // GL counts rows from the bottom; pictures start at the top. What the
    // window shows is opaque, whatever alpha the drawing left behind.
    std::vector<std::uint8_t> topDown(bottomUp.size());
    for (std::size_t row = 0; row < rows; ++row) {
        const std::uint8_t* source = bottomUp.data() + (rows - 1 - row) * rowBytes;
        std::uint8_t* target = topDown.data() + row * rowBytes;
        for (std::size_t i = 0; i < rowBytes; i += 4) {
            target[i] = source[i];
            target[i + 1] = source[i + 1];
            target[i + 2] = source[i + 2];
            target[i + 3] = 255;
        }
    }
    return topDown;
}
