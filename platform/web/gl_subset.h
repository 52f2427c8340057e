// The part of OpenGL 1.1 the demo draws with, over WebGL 1: immediate-mode
// quads with texture coordinates and colour, the modelview matrix stack,
// texture objects, blending, clear, viewport and read pixels. The GL entry
// points themselves are the standard C names; this header is the backend's
// handle on the subset's own state.
#pragma once

#include <cstdint>

namespace platform::web {

// Builds the shader and vertex buffer in the current WebGL context. The
// demo counts in CSS pixels; `pixelScale` device pixels make one of them.
bool glSubsetInit(float pixelScale);

// Draws what is still batched; called before presenting or reading.
void glSubsetFlush();

// The canvas's drawing buffer changed size: `pixelScale` device pixels now
// make one of the demo's.
void glSubsetSetPixelScale(float pixelScale);

// Rebuilds everything in a restored context (after the browser lost it)
// from what the subset kept: the shader, every texture's pixels, the state
// set through it. False when WebGL refuses.
bool glSubsetRestore();

// Frames begun: the demo clears once per frame, drawn or stepped unseen.
std::uint64_t glSubsetClears();

// Deletes the subset's objects and every texture made through it.
void glSubsetRelease();

}  // namespace platform::web
