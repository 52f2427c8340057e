// The picture the current GL context has drawn, as plain pixels.
#pragma once

#include "app/frame.h"

#include <cstdint>
#include <vector>

// `width` x `height` opaque RGBA pixels from the lower left corner, 4 bytes
// each, top row first.
std::vector<std::uint8_t> readFramePixels(int width = FRAME_SIZE, int height = FRAME_SIZE);
