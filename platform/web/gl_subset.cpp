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
// texel borders, and rasterisers round differently. The texel is picked
// in the shader too (nearest, repeating), which lets small textures share
// one big WebGL texture, a page of 64x64 cells: the glyphs and flakes of a
// frame then go to WebGL in a few draw calls instead of one per quad.
//
// A frame's quads go to WebGL in one buffer, with one draw call per run of
// quads on the same page (untextured ones join any run); quads wholly
// outside the clip volume, drawn with an empty scissor box, or wholly
// transparent under alpha blending are dropped, as they would change no
// pixel. State WebGL keeps itself (blending, viewport,
// texture contents) flushes the batch first.
//
// Everything WebGL holds is kept here too (every page's pixels, the state
// set through the subset), so that a lost context can be rebuilt when the
// browser restores it, with the demo's texture names unchanged.
#include "platform/web/gl_subset.h"

#include <GL/gl.h>
#include <webgl/webgl1.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace platform::web {

namespace {

using Matrix = std::array<float, 16>;  // column-major, as GL keeps it

constexpr Matrix IDENTITY = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
constexpr int MAX_STACK_DEPTH = 32;  // the modelview stack depth GL guarantees
// x y z, r g b a, the texture mapping's origin (window x y, s t) and axes
// (ds/dx ds/dy dt/dx dt/dy), the texture's place in its page (x y width
// height in texels; width 0 for an untextured quad), the same for the
// quad's four corners.
constexpr int FLOATS_PER_VERTEX = 19;
constexpr int CELL = 64;         // textures up to this size share pages
constexpr int PAGE_SIDE = 1024;  // a shared page's side, in texels
constexpr int CELLS_PER_ROW = PAGE_SIDE / CELL;
constexpr int CELLS_PER_PAGE = CELLS_PER_ROW * CELLS_PER_ROW;
constexpr int NO_PAGE = -1;

struct Vertex {
    float x, y, z, s, t, r, g, b, a;
};

// A WebGL texture with a copy of its pixels, either one texture's own or
// shared by small ones in cells.
struct Page {
    GLuint webgl = 0;
    int width = 0;
    int height = 0;
    bool shared = false;
    int cellsUsed = 0;
    std::vector<std::uint8_t> rgba;
};

// One of the demo's texture names: where its texels are.
struct Texture {
    int page = NO_PAGE;  // until its pixels arrive
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// A run of quads drawn from the same page (or none).
struct Draw {
    int page;
    GLint first;  // vertex index in the batch
    GLsizei count;
};

// What the subset has set in WebGL beyond its own objects, in the demo's units.
struct PassedState {
    std::vector<GLenum> enabled;
    GLenum blendSource = GL_ONE;
    GLenum blendDestination = GL_ZERO;
    float clearColour[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    int viewport[4] = {0, 0, 0, 0};
    int scissor[4] = {0, 0, 0, 0};
    GLint packAlignment = 4;
};

struct State {
    GLuint program = 0;
    GLuint buffer = 0;
    GLint pageSizeUniform = -1;
    float pixelScale = 1.0f;
    PassedState passed;
    std::vector<Matrix> stack{IDENTITY};
    float texCoord[2] = {0.0f, 0.0f};
    float viewport[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // in device pixels
    float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    bool texturing = false;
    bool scissorEmpty = false;  // the scissor test is on with an empty box
    GLuint boundTexture = 0;    // what the demo has bound
    int webglPage = NO_PAGE;    // what WebGL has bound
    std::array<Vertex, 4> quad{};
    int quadCorners = 0;
    bool inside = false;  // between glBegin and glEnd
    std::vector<float> batch;
    std::vector<Draw> draws;
    std::vector<Texture> textures;  // the demo's name n is textures[n - 1]
    std::vector<Page> pages;
    std::uint64_t clears = 0;
};

State state;

const char* const VERTEX_SHADER = R"(
attribute vec3 position;
attribute vec4 colour;
attribute vec4 textureOrigin;
attribute vec4 textureAxes;
attribute vec4 texturePlace;
varying vec4 fragmentColour;
varying vec4 fragmentOrigin;
varying vec4 fragmentAxes;
varying vec4 fragmentPlace;
void main() {
    gl_Position = vec4(position, 1.0);
    fragmentColour = colour;
    fragmentOrigin = textureOrigin;
    fragmentAxes = textureAxes;
    fragmentPlace = texturePlace;
}
)";

const char* const FRAGMENT_SHADER = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D page;
uniform vec2 pageSize;
varying vec4 fragmentColour;
varying vec4 fragmentOrigin;
varying vec4 fragmentAxes;
varying vec4 fragmentPlace;
void main() {
    vec4 colour = fragmentColour;
    if (fragmentPlace.z > 0.0) {
        vec2 offset = gl_FragCoord.xy - fragmentOrigin.xy;
        vec2 st = fragmentOrigin.zw + vec2(dot(fragmentAxes.xy, offset), dot(fragmentAxes.zw, offset));
        vec2 texel = fragmentPlace.xy + floor(fract(st) * fragmentPlace.zw) + 0.5;
        colour *= texture2D(page, texel / pageSize);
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

void bindPage(int index) {
    if (index == state.webglPage) return;
    const Page& page = state.pages[static_cast<std::size_t>(index)];
    emscripten_glBindTexture(GL_TEXTURE_2D, page.webgl);
    emscripten_glUniform2f(state.pageSizeUniform, static_cast<float>(page.width), static_cast<float>(page.height));
    state.webglPage = index;
}

void flush() {
    if (state.draws.empty()) return;
    emscripten_glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(state.batch.size() * sizeof(float)),
                            state.batch.data(), GL_STREAM_DRAW);
    for (const Draw& draw : state.draws) {
        if (draw.page != NO_PAGE) bindPage(draw.page);
        emscripten_glDrawArrays(GL_TRIANGLES, draw.first, draw.count);
    }
    state.batch.clear();
    state.draws.clear();
}

// Builds the shader and the vertex buffer; false when WebGL refuses.
bool buildProgram() {
    const GLuint vertex = compile(GL_VERTEX_SHADER, VERTEX_SHADER);
    const GLuint fragment = compile(GL_FRAGMENT_SHADER, FRAGMENT_SHADER);
    if (vertex == 0 || fragment == 0) return false;
    state.program = emscripten_glCreateProgram();
    emscripten_glAttachShader(state.program, vertex);
    emscripten_glAttachShader(state.program, fragment);
    const char* const attributes[] = {"position", "colour", "textureOrigin", "textureAxes", "texturePlace"};
    const GLint sizes[] = {3, 4, 4, 4, 4};
    for (GLuint attribute = 0; attribute < 5; ++attribute) {
        emscripten_glBindAttribLocation(state.program, attribute, attributes[attribute]);
    }
    emscripten_glLinkProgram(state.program);
    emscripten_glDeleteShader(vertex);
    emscripten_glDeleteShader(fragment);
    GLint linked = 0;
    emscripten_glGetProgramiv(state.program, GL_LINK_STATUS, &linked);
    if (linked == 0) return false;
    emscripten_glUseProgram(state.program);
    emscripten_glUniform1i(emscripten_glGetUniformLocation(state.program, "page"), 0);
    state.pageSizeUniform = emscripten_glGetUniformLocation(state.program, "pageSize");

    emscripten_glGenBuffers(1, &state.buffer);
    emscripten_glBindBuffer(GL_ARRAY_BUFFER, state.buffer);
    constexpr GLsizei STRIDE = FLOATS_PER_VERTEX * sizeof(float);
    std::size_t offset = 0;
    for (GLuint attribute = 0; attribute < 5; ++attribute) {
        emscripten_glEnableVertexAttribArray(attribute);
        emscripten_glVertexAttribPointer(attribute, sizes[attribute], GL_FLOAT, GL_FALSE, STRIDE,
                                         reinterpret_cast<const void*>(offset));
        offset += static_cast<std::size_t>(sizes[attribute]) * sizeof(float);
    }
    return true;
}

// Makes the page's WebGL texture and gives it the page's pixels.
void uploadPage(Page& page) {
    emscripten_glGenTextures(1, &page.webgl);
    emscripten_glBindTexture(GL_TEXTURE_2D, page.webgl);
    state.webglPage = NO_PAGE;
    emscripten_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    emscripten_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    emscripten_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    emscripten_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    emscripten_glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    emscripten_glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, page.width, page.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                            page.rgba.data());
}

int newPage(int width, int height, bool shared) {
    Page page;
    page.width = width;
    page.height = height;
    page.shared = shared;
    page.rgba.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
    uploadPage(page);
    state.pages.push_back(std::move(page));
    return static_cast<int>(state.pages.size()) - 1;
}

// Where a texture of this size goes: a free cell of a shared page, or a
// page of its own.
Texture place(int width, int height) {
    if (width > CELL || height > CELL) return {newPage(width, height, false), 0, 0, width, height};
    int index = state.pages.empty() ? NO_PAGE : static_cast<int>(state.pages.size()) - 1;
    while (index >= 0 && !(state.pages[static_cast<std::size_t>(index)].shared &&
                           state.pages[static_cast<std::size_t>(index)].cellsUsed < CELLS_PER_PAGE)) {
        --index;
    }
    if (index == NO_PAGE) index = newPage(PAGE_SIDE, PAGE_SIDE, true);
    const int cell = state.pages[static_cast<std::size_t>(index)].cellsUsed++;
    return {index, cell % CELLS_PER_ROW * CELL, cell / CELLS_PER_ROW * CELL, width, height};
}

// Copies a texture's pixels (zeros when there are none) into its page and into WebGL.
void writeTexels(const Texture& texture, const std::uint8_t* rgba) {
    Page& page = state.pages[static_cast<std::size_t>(texture.page)];
    const std::size_t row = static_cast<std::size_t>(texture.width) * 4;
    std::vector<std::uint8_t> zeros;
    if (rgba == nullptr) {
        zeros.assign(row * static_cast<std::size_t>(texture.height), 0);
        rgba = zeros.data();
    }
    for (int y = 0; y < texture.height; ++y) {
        const std::size_t to = (static_cast<std::size_t>(texture.y + y) * static_cast<std::size_t>(page.width) +
                                static_cast<std::size_t>(texture.x)) *
                               4;
        std::copy_n(rgba + row * static_cast<std::size_t>(y), row, page.rgba.begin() + static_cast<std::ptrdiff_t>(to));
    }
    bindPage(texture.page);
    emscripten_glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    emscripten_glTexSubImage2D(GL_TEXTURE_2D, 0, texture.x, texture.y, texture.width, texture.height, GL_RGBA,
                               GL_UNSIGNED_BYTE, rgba);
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

// True when all four corners lie beyond one plane of the clip volume.
bool outsideClipVolume(const std::array<Vertex, 4>& quad) {
    const auto all = [&](auto beyond) { return std::all_of(quad.begin(), quad.end(), beyond); };
    return all([](const Vertex& v) { return v.x < -1.0f; }) || all([](const Vertex& v) { return v.x > 1.0f; }) ||
           all([](const Vertex& v) { return v.y < -1.0f; }) || all([](const Vertex& v) { return v.y > 1.0f; }) ||
           all([](const Vertex& v) { return v.z < -1.0f; }) || all([](const Vertex& v) { return v.z > 1.0f; });
}

// The bound texture's place, or an untextured one (width 0) when
// texturing is off or the texture has no pixels.
Texture sampled() {
    const GLuint name = state.boundTexture;
    if (!state.texturing || name == 0 || name > state.textures.size()) return {};
    return state.textures[name - 1];
}

bool enabled(GLenum capability) {
    const std::vector<GLenum>& on = state.passed.enabled;
    return std::find(on.begin(), on.end(), capability) != on.end();
}

// True when blending with source alpha over the rest leaves every pixel as
// it is: the quad's four alphas are 0 (textures only modulate them).
bool transparent(const std::array<Vertex, 4>& quad) {
    const PassedState& passed = state.passed;
    return enabled(GL_BLEND) && passed.blendSource == GL_SRC_ALPHA &&
           passed.blendDestination == GL_ONE_MINUS_SRC_ALPHA &&
           std::all_of(quad.begin(), quad.end(), [](const Vertex& v) { return v.a == 0.0f; });
}

void appendQuad() {
    if (state.scissorEmpty || outsideClipVolume(state.quad) || transparent(state.quad)) return;
    constexpr GLsizei QUAD_VERTICES = 6;
    const Texture texture = sampled();
    const bool textured = texture.page != NO_PAGE;
    const GLint first = static_cast<GLint>(state.batch.size() / FLOATS_PER_VERTEX);
    Draw* last = state.draws.empty() ? nullptr : &state.draws.back();
    if (last != nullptr && (!textured || last->page == NO_PAGE || last->page == texture.page)) {
        if (textured) last->page = texture.page;
        last->count += QUAD_VERTICES;
    } else {
        state.draws.push_back({textured ? texture.page : NO_PAGE, first, QUAD_VERTICES});
    }
    const TextureMapping m = textureMapping(state.quad);
    const auto placeX = static_cast<float>(texture.x);
    const auto placeY = static_cast<float>(texture.y);
    const auto placeWidth = static_cast<float>(textured ? texture.width : 0);
    const auto placeHeight = static_cast<float>(texture.height);
    for (const int corner : {0, 1, 2, 0, 2, 3}) {
        const Vertex& v = state.quad[static_cast<std::size_t>(corner)];
        state.batch.insert(state.batch.end(), {v.x, v.y, v.z, v.r, v.g, v.b, v.a, m.x, m.y, m.s, m.t, m.dsdx, m.dsdy,
                                               m.dtdx, m.dtdy, placeX, placeY, placeWidth, placeHeight});
    }
}

int scaled(int value) { return static_cast<int>(std::lround(static_cast<float>(value) * state.pixelScale)); }

void applyViewport() {
    const int* given = state.passed.viewport;
    const int viewport[4] = {scaled(given[0]), scaled(given[1]), scaled(given[2]), scaled(given[3])};
    for (int i = 0; i < 4; ++i) state.viewport[i] = static_cast<float>(viewport[i]);
    emscripten_glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}

void applyScissor() {
    const int* given = state.passed.scissor;
    emscripten_glScissor(scaled(given[0]), scaled(given[1]), scaled(given[2]), scaled(given[3]));
}

void updateScissorEmpty() {
    state.scissorEmpty = enabled(GL_SCISSOR_TEST) && (state.passed.scissor[2] <= 0 || state.passed.scissor[3] <= 0);
}

void setCapability(GLenum capability, bool on) {
    flush();
    std::vector<GLenum>& list = state.passed.enabled;
    list.erase(std::remove(list.begin(), list.end(), capability), list.end());
    if (on) {
        list.push_back(capability);
        emscripten_glEnable(capability);
    } else {
        emscripten_glDisable(capability);
    }
    updateScissorEmpty();
}

// Sets in WebGL everything the demo had set through the subset.
void applyPassedState() {
    const PassedState& passed = state.passed;
    for (const GLenum capability : passed.enabled) emscripten_glEnable(capability);
    emscripten_glBlendFunc(passed.blendSource, passed.blendDestination);
    emscripten_glClearColor(passed.clearColour[0], passed.clearColour[1], passed.clearColour[2], passed.clearColour[3]);
    emscripten_glPixelStorei(GL_PACK_ALIGNMENT, passed.packAlignment);
    applyViewport();
    applyScissor();
}

}  // namespace

bool glSubsetInit(float pixelScale) {
    state = State{};
    state.pixelScale = pixelScale;
    return buildProgram();
}

void glSubsetFlush() { flush(); }

void glSubsetSetPixelScale(float pixelScale) {
    flush();
    state.pixelScale = pixelScale;
    applyViewport();
    applyScissor();
}

bool glSubsetRestore() {
    state.batch.clear();
    state.draws.clear();
    state.program = 0;
    state.buffer = 0;
    state.webglPage = NO_PAGE;
    if (!buildProgram()) return false;
    for (Page& page : state.pages) uploadPage(page);
    applyPassedState();
    return true;
}

std::uint64_t glSubsetClears() { return state.clears; }

void glSubsetRelease() {
    state.batch.clear();
    for (const Page& page : state.pages) emscripten_glDeleteTextures(1, &page.webgl);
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
    platform::web::setCapability(capability, true);
}

void glDisable(GLenum capability) {
    if (capability == GL_TEXTURE_2D) {
        state.texturing = false;
        return;
    }
    platform::web::setCapability(capability, false);
}

// Only GL_TEXTURE_2D exists in the subset.
void glBindTexture(GLenum, GLuint texture) { state.boundTexture = texture; }

void glGenTextures(GLsizei count, GLuint* names) {
    for (GLsizei i = 0; i < count; ++i) {
        state.textures.emplace_back();
        names[i] = static_cast<GLuint>(state.textures.size());
    }
}

// Every texture is sampled nearest and repeats, the way the demo sets them.
void glTexParameteri(GLenum, GLenum, GLint) {}

// Level 0, RGBA and unsigned bytes, as the demo uploads; a texture without
// a size is opaque black, as WebGL samples an incomplete one.
void glTexImage2D(GLenum, GLint level, GLint, GLsizei width, GLsizei height, GLint, GLenum, GLenum,
                  const void* pixels) {
    const GLuint name = state.boundTexture;
    if (level != 0 || name == 0 || name > state.textures.size()) return;
    platform::web::flush();
    static constexpr std::uint8_t BLACK[4] = {0, 0, 0, 255};
    const bool empty = width <= 0 || height <= 0;
    if (empty) {
        width = 1;
        height = 1;
        pixels = BLACK;
    }
    platform::web::Texture& texture = state.textures[name - 1];
    if (texture.page == platform::web::NO_PAGE || texture.width != width || texture.height != height) {
        texture = platform::web::place(width, height);
    }
    platform::web::writeTexels(texture, static_cast<const std::uint8_t*>(pixels));
}

void glBlendFunc(GLenum source, GLenum destination) {
    flush();
    state.passed.blendSource = source;
    state.passed.blendDestination = destination;
    emscripten_glBlendFunc(source, destination);
}

void glClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha) {
    const float colour[4] = {red, green, blue, alpha};
    std::copy_n(colour, 4, state.passed.clearColour);
    emscripten_glClearColor(red, green, blue, alpha);
}

// The demo clears once per frame, drawn or stepped unseen.
void glClear(GLbitfield mask) {
    flush();
    ++state.clears;
    emscripten_glClear(mask);
}

void glViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
    flush();
    const int given[4] = {x, y, width, height};
    std::copy_n(given, 4, state.passed.viewport);
    platform::web::applyViewport();
}

void glScissor(GLint x, GLint y, GLsizei width, GLsizei height) {
    flush();
    const int given[4] = {x, y, width, height};
    std::copy_n(given, 4, state.passed.scissor);
    platform::web::updateScissorEmpty();
    platform::web::applyScissor();
}

void glPixelStorei(GLenum name, GLint value) {
    if (name == GL_PACK_ALIGNMENT) state.passed.packAlignment = value;
    emscripten_glPixelStorei(name, value);
}

void glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void* pixels) {
    flush();
    emscripten_glReadPixels(x, y, width, height, format, type, pixels);
}

}  // extern "C"
