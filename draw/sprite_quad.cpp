#include "draw/sprite_quad.h"

#include <GL/gl.h>

namespace {

// Top left, top right, bottom right, bottom left; the texture's first row on top.
void emitQuad(QuadCorners c, float topAlpha, float bottomAlpha, bool textured) {
    const float x[4] = {c.left, c.right, c.right, c.left};
    const float y[4] = {c.top, c.top, c.bottom, c.bottom};
    // s runs from 0 at the left to 1 at the right, and t is 0 on the top vertices, so the
    // texture's first row lands on the top edge.
    const float s[4] = {0.0f, 1.0f, 1.0f, 0.0f};
    const float t[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    // Both top vertices carry topAlpha and both bottom ones bottomAlpha, so GL blends a vertical
    // fade between them.
    const float alpha[4] = {topAlpha, topAlpha, bottomAlpha, bottomAlpha};
    glBegin(GL_QUADS);
    for (int i = 0; i < 4; ++i) {
        if (textured) {
            glTexCoord2f(s[i], t[i]);
        }
        // Colour and texture coordinate are set before each glVertex2f, which takes the current
        // values for that vertex.
        glColor4f(1.0f, 1.0f, 1.0f, alpha[i]);
        glVertex2f(x[i], y[i]);
    }
    glEnd();
}

}  // namespace

void drawTexturedQuad(std::uint32_t texture, QuadCorners corners, float alpha) {
    glBindTexture(GL_TEXTURE_2D, texture);
    emitQuad(corners, alpha, alpha, true);
}

void drawPlainQuad(QuadCorners corners, float topAlpha, float bottomAlpha) {
    emitQuad(corners, topAlpha, bottomAlpha, false);
}
