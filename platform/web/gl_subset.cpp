// Fixed-function drawing the way GL 1.1 does it, for the calls the demo
// makes: vertices are transformed by the modelview matrix here (the
// projection stays identity), colours are clamped to 0..1 as GL clamps
// them, textures modulate the colour, and quads become two triangles
// (0, 1, 2) and (0, 2, 3).
//
// Every quad the demo draws is a parallelogram on the screen with its
// texture mapped linearly, so the texture coordinates are worked out per
// pixel from the quad's exact corners, not interpolated from corners the
// rasteriser has rounded: sampling the nearest texel, the two differ at
// texel borders, and rasterisers round differently.
//
// A frame's quads go to WebGL in one buffer, with one draw call per run of
// quads that share a texture; state WebGL keeps itself (blending, viewport,
// texture contents) flushes them first.
#include "platform/web/gl_subset.h"

#include <GL/gl.h>
#include <webgl/webgl1.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace platform::web {

namespace {

using Matrix = std::array<float, 16>;  // column-major, as GL keeps it

constexpr Matrix IDENTITY = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
constexpr int MAX_STACK_DEPTH = 32;  // the modelview stack depth GL guarantees
// x y z, r g b a, the texture mapping's origin (window x y, s t) and axes
// (ds/dx ds/dy dt/dx dt/dy), the same for the quad's four corners.
constexpr int FLOATS_PER_VERTEX = 15;

struct Vertex {
    float x, y, z, s, t, r, g, b, a;
};

// A run of quads drawn with the same texture (or none).
struct Draw {
    bool textured;
    GLuint texture;
    GLint first;  // vertex index in the batch
    GLsizei count;
};

struct State {
    GLuint program = 0;
    GLuint buffer = 0;
    GLint texturedUniform = -1;
    float pixelScale = 1.0f;
    std::vector<Matrix> stack{IDENTITY};
    float texCoord[2] = {0.0f, 0.0f};
    float viewport[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // in device pixels
    float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    bool texturing = false;
    GLuint boundTexture = 0;  // what the demo has bound
    GLuint webglTexture = 0;  // what WebGL has bound
    int shaderTextured = -1;  // the value the shader has: -1 unknown, 0 or 1
    std::array<Vertex, 4> quad{};
    int quadCorners = 0;
    bool inside = false;  // between glBegin and glEnd
    std::vector<float> batch;
    std::vector<Draw> draws;
    std::vector<GLuint> textures;
};

State state;

const char* const VERTEX_SHADER = R"(
attribute vec3 position;
attribute vec4 colour;
attribute vec4 textureOrigin;
attribute vec4 textureAxes;
varying vec4 fragmentColour;
varying vec4 fragmentOrigin;
varying vec4 fragmentAxes;
void main() {
    gl_Position = vec4(position, 1.0);
    fragmentColour = colour;
    fragmentOrigin = textureOrigin;
    fragmentAxes = textureAxes;
}
)";

const char* const FRAGMENT_SHADER = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D picture;
uniform bool textured;
varying vec4 fragmentColour;
varying vec4 fragmentOrigin;
varying vec4 fragmentAxes;
void main() {
    vec4 colour = fragmentColour;
    if (textured) {
        vec2 offset = gl_FragCoord.xy - fragmentOrigin.xy;
        vec2 st = fragmentOrigin.zw + vec2(dot(fragmentAxes.xy, offset), dot(fragmentAxes.zw, offset));
        colour *= texture2D(picture, st);
    }
    gl_FragColor = colour;
}
)";

GLuint compile(GLenum kind, const char* source) {
    const GLuint shader = emscripten_glCreateShader(kind);
    emscripten_glShaderSource(shader, 1, &source, nullptr);
    emscripten_glCompileShader(shader);
    GLint compiled = 0;
    emscripten_glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled == 0) {
        emscripten_glDeleteShader(shader);
        return 0;
    }
    return shader;
}

Matrix multiply(const Matrix& a, const Matrix& b) {
    Matrix product{};
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += a[k * 4 + row] * b[column * 4 + k];
            product[column * 4 + row] = sum;
        }
    }
    return product;
}

void bindForWebgl(GLuint texture) {
    if (texture == state.webglTexture) return;
    emscripten_glBindTexture(GL_TEXTURE_2D, texture);
    state.webglTexture = texture;
}

void flush() {
    if (state.draws.empty()) return;
    emscripten_glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(state.batch.size() * sizeof(float)),
                            state.batch.data(), GL_STREAM_DRAW);
    for (const Draw& draw : state.draws) {
        const int textured = draw.textured ? 1 : 0;
        if (textured != state.shaderTextured) {
            emscripten_glUniform1i(state.texturedUniform, textured);
            state.shaderTextured = textured;
        }
        if (draw.textured) bindForWebgl(draw.texture);
        emscripten_glDrawArrays(GL_TRIANGLES, draw.first, draw.count);
    }
    state.batch.clear();
    state.draws.clear();
}

struct TextureMapping {
    float x, y, s, t;              // a corner in window coordinates, and its texture coordinates
    float dsdx, dsdy, dtdx, dtdy;  // how s and t change along the window's axes
};

// The linear map from window position to texture coordinates that takes
// the quad's corners 0, 1 and 3 to theirs; corner 2 follows, the quad being
// a parallelogram. A quad seen edge-on covers no pixel and maps nothing.
TextureMapping textureMapping(const std::array<Vertex, 4>& quad) {
    const auto windowX = [](const Vertex& v) { return state.viewport[0] + (v.x + 1.0) * 0.5 * state.viewport[2]; };
    const auto windowY = [](const Vertex& v) { return state.viewport[1] + (v.y + 1.0) * 0.5 * state.viewport[3]; };
    const Vertex& origin = quad[0];
    const double x0 = windowX(origin);
    const double y0 = windowY(origin);
    const double e1x = windowX(quad[1]) - x0;
    const double e1y = windowY(quad[1]) - y0;
    const double e2x = windowX(quad[3]) - x0;
    const double e2y = windowY(quad[3]) - y0;
    const double determinant = e1x * e2y - e2x * e1y;
    if (determinant == 0.0) return {static_cast<float>(x0), static_cast<float>(y0), origin.s, origin.t, 0, 0, 0, 0};
    const double ds1 = double{quad[1].s} - origin.s;
    const double ds2 = double{quad[3].s} - origin.s;
    const double dt1 = double{quad[1].t} - origin.t;
    const double dt2 = double{quad[3].t} - origin.t;
    return {static_cast<float>(x0),
            static_cast<float>(y0),
            origin.s,
            origin.t,
            static_cast<float>((ds1 * e2y - ds2 * e1y) / determinant),
            static_cast<float>((ds2 * e1x - ds1 * e2x) / determinant),
            static_cast<float>((dt1 * e2y - dt2 * e1y) / determinant),
            static_cast<float>((dt2 * e1x - dt1 * e2x) / determinant)};
}

void appendQuad() {
    constexpr GLsizei QUAD_VERTICES = 6;
    const GLint first = static_cast<GLint>(state.batch.size() / FLOATS_PER_VERTEX);
    Draw* last = state.draws.empty() ? nullptr : &state.draws.back();
    if (last != nullptr && last->textured == state.texturing &&
        (!state.texturing || last->texture == state.boundTexture)) {
        last->count += QUAD_VERTICES;
    } else {
        state.draws.push_back({state.texturing, state.boundTexture, first, QUAD_VERTICES});
    }
    const TextureMapping m = textureMapping(state.quad);
    for (const int corner : {0, 1, 2, 0, 2, 3}) {
        const Vertex& v = state.quad[static_cast<std::size_t>(corner)];
        state.batch.insert(state.batch.end(),
                           {v.x, v.y, v.z, v.r, v.g, v.b, v.a, m.x, m.y, m.s, m.t, m.dsdx, m.dsdy, m.dtdx, m.dtdy});
    }
}

}  // namespace

bool glSubsetInit(float pixelScale) {
    state = State{};
    state.pixelScale = pixelScale;
    const GLuint vertex = compile(GL_VERTEX_SHADER, VERTEX_SHADER);
    const GLuint fragment = compile(GL_FRAGMENT_SHADER, FRAGMENT_SHADER);
    if (vertex == 0 || fragment == 0) return false;
    state.program = emscripten_glCreateProgram();
    emscripten_glAttachShader(state.program, vertex);
    emscripten_glAttachShader(state.program, fragment);
    emscripten_glBindAttribLocation(state.program, 0, "position");
    emscripten_glBindAttribLocation(state.program, 1, "colour");
    emscripten_glBindAttribLocation(state.program, 2, "textureOrigin");
    emscripten_glBindAttribLocation(state.program, 3, "textureAxes");
    emscripten_glLinkProgram(state.program);
    emscripten_glDeleteShader(vertex);
    emscripten_glDeleteShader(fragment);
    GLint linked = 0;
    emscripten_glGetProgramiv(state.program, GL_LINK_STATUS, &linked);
    if (linked == 0) return false;
    emscripten_glUseProgram(state.program);
    emscripten_glUniform1i(emscripten_glGetUniformLocation(state.program, "picture"), 0);
    state.texturedUniform = emscripten_glGetUniformLocation(state.program, "textured");

    emscripten_glGenBuffers(1, &state.buffer);
    emscripten_glBindBuffer(GL_ARRAY_BUFFER, state.buffer);
    constexpr GLsizei STRIDE = FLOATS_PER_VERTEX * sizeof(float);
    const GLint sizes[4] = {3, 4, 4, 4};
    std::size_t offset = 0;
    for (GLuint attribute = 0; attribute < 4; ++attribute) {
        emscripten_glEnableVertexAttribArray(attribute);
        emscripten_glVertexAttribPointer(attribute, sizes[attribute], GL_FLOAT, GL_FALSE, STRIDE,
                                         reinterpret_cast<const void*>(offset));
        offset += static_cast<std::size_t>(sizes[attribute]) * sizeof(float);
    }
    return true;
}

void glSubsetFlush() { flush(); }

void glSubsetRelease() {
    state.batch.clear();
    if (!state.textures.empty()) {
        emscripten_glDeleteTextures(static_cast<GLsizei>(state.textures.size()), state.textures.data());
    }
    if (state.buffer != 0) emscripten_glDeleteBuffers(1, &state.buffer);
    if (state.program != 0) emscripten_glDeleteProgram(state.program);
    state = State{};
}

}  // namespace platform::web

using platform::web::flush;
using platform::web::state;

extern "C" {

void glBegin(GLenum) {
    state.inside = true;
    state.quadCorners = 0;
}

void glEnd() { state.inside = false; }

void glTexCoord2f(GLfloat s, GLfloat t) {
    state.texCoord[0] = s;
    state.texCoord[1] = t;
}

void glColor4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
    const float given[4] = {red, green, blue, alpha};
    for (int i = 0; i < 4; ++i) state.colour[i] = std::clamp(given[i], 0.0f, 1.0f);
}

void glVertex2f(GLfloat x, GLfloat y) {
    if (!state.inside) return;
    const platform::web::Matrix& m = state.stack.back();
    platform::web::Vertex& v = state.quad[static_cast<std::size_t>(state.quadCorners)];
    v = {m[0] * x + m[4] * y + m[12],
         m[1] * x + m[5] * y + m[13],
         m[2] * x + m[6] * y + m[14],
         state.texCoord[0],
         state.texCoord[1],
         state.colour[0],
         state.colour[1],
         state.colour[2],
         state.colour[3]};
    if (++state.quadCorners < 4) return;
    state.quadCorners = 0;
    platform::web::appendQuad();
}

void glTranslatef(GLfloat x, GLfloat y, GLfloat z) {
    platform::web::Matrix& m = state.stack.back();
    for (int row = 0; row < 4; ++row) m[12 + row] = m[row] * x + m[4 + row] * y + m[8 + row] * z + m[12 + row];
}

void glRotatef(GLfloat degrees, GLfloat x, GLfloat y, GLfloat z) {
    const float length = std::sqrt(x * x + y * y + z * z);
    if (length == 0.0f) return;
    x /= length;
    y /= length;
    z /= length;
    // The angle's sine and cosine in double precision, rounded once.
    const double radians = degrees * (std::numbers::pi / 180.0);
    const auto c = static_cast<float>(std::cos(radians));
    const auto s = static_cast<float>(std::sin(radians));
    const float k = 1.0f - c;
    const platform::web::Matrix rotation = {x * x * k + c,
                                            y * x * k + z * s,
                                            x * z * k - y * s,
                                            0,
                                            x * y * k - z * s,
                                            y * y * k + c,
                                            y * z * k + x * s,
                                            0,
                                            x * z * k + y * s,
                                            y * z * k - x * s,
                                            z * z * k + c,
                                            0,
                                            0,
                                            0,
                                            0,
                                            1};
    state.stack.back() = platform::web::multiply(state.stack.back(), rotation);
}

void glPushMatrix() {
    if (state.stack.size() < platform::web::MAX_STACK_DEPTH) state.stack.push_back(state.stack.back());
}

void glPopMatrix() {
    if (state.stack.size() > 1) state.stack.pop_back();
}

void glEnable(GLenum capability) {
    if (capability == GL_TEXTURE_2D) {
        state.texturing = true;
        return;
    }
    flush();
    emscripten_glEnable(capability);
}

void glDisable(GLenum capability) {
    if (capability == GL_TEXTURE_2D) {
        state.texturing = false;
        return;
    }
    flush();
    emscripten_glDisable(capability);
}

// Only GL_TEXTURE_2D exists in the subset.
void glBindTexture(GLenum, GLuint texture) { state.boundTexture = texture; }

void glGenTextures(GLsizei count, GLuint* names) {
    emscripten_glGenTextures(count, names);
    state.textures.insert(state.textures.end(), names, names + count);
}

void glTexParameteri(GLenum target, GLenum name, GLint value) {
    flush();
    platform::web::bindForWebgl(state.boundTexture);
    emscripten_glTexParameteri(target, name, value);
}

void glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border,
                  GLenum format, GLenum type, const void* pixels) {
    flush();
    platform::web::bindForWebgl(state.boundTexture);
    emscripten_glTexImage2D(target, level, internalFormat, width, height, border, format, type, pixels);
}

void glBlendFunc(GLenum source, GLenum destination) {
    flush();
    emscripten_glBlendFunc(source, destination);
}

void glClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha) {
    emscripten_glClearColor(red, green, blue, alpha);
}

void glClear(GLbitfield mask) {
    flush();
    emscripten_glClear(mask);
}

void glViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
    flush();
    const float scale = state.pixelScale;
    const auto scaled = [scale](int value) { return static_cast<int>(std::lround(static_cast<float>(value) * scale)); };
    const int viewport[4] = {scaled(x), scaled(y), scaled(width), scaled(height)};
    for (int i = 0; i < 4; ++i) state.viewport[i] = static_cast<float>(viewport[i]);
    emscripten_glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}

void glPixelStorei(GLenum name, GLint value) { emscripten_glPixelStorei(name, value); }

void glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void* pixels) {
    flush();
    emscripten_glReadPixels(x, y, width, height, format, type, pixels);
}

}  // extern "C"
