/*
 * Wraps a Cairo context around one of two surfaces: an ARGB32 image surface that the canvas
 * creates and owns, or a caller's surface that it only draws on. Painters draw through cr().
 * rgba() then reads the image surface back as straight 8-bit RGBA for the PNG encoder. The file
 * also holds the 0xRRGGBB colour helpers and the seeded xorshift generator that the painters
 * share.
 */
#include "tools/make_art/canvas.h"

#include <stdexcept>

namespace make_art {

Canvas::Canvas(int width, int height)
    : width_(width),
      height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(surface_)) {
    // Cairo gives an error context when it is created on a failed surface, so this one check
    // covers both the surface and the context.
    if (cairo_status(cr_) != CAIRO_STATUS_SUCCESS) throw std::runtime_error("cannot create a drawing surface");
}

Canvas::Canvas(cairo_surface_t* surface, int width, int height)
    : width_(width), height_(height), surface_(surface), cr_(cairo_create(surface_)), ownsSurface_(false) {
    if (cairo_status(cr_) != CAIRO_STATUS_SUCCESS) throw std::runtime_error("cannot create a drawing surface");
}

Canvas::~Canvas() {
    cairo_destroy(cr_);
    // Only a surface made by the first constructor is destroyed here. The context is released
    // first.
    if (ownsSurface_) cairo_surface_destroy(surface_);
}

std::vector<std::uint8_t> Canvas::rgba() const {
    // Flushing makes sure any pending drawing has reached the pixel memory before it is read
    // directly.
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    // Rows can be padded past width * 4 bytes, so each row is found by the stride and not by the
    // width.
    const int stride = cairo_image_surface_get_stride(surface_);
    std::vector<std::uint8_t> out;
    out.reserve(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
    for (int y = 0; y < height_; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        for (int x = 0; x < width_; ++x) {
            const std::uint32_t p = row[x];  // premultiplied ARGB in native order
            const std::uint32_t a = p >> 24;
            // Undoes premultiplication with rounding. For example, a = 128 and c = 64 give (16320
            // + 64) / 128 = 128. A fully transparent pixel comes out as 0, 0, 0, 0.
            auto straight = [a](std::uint32_t c) { return static_cast<std::uint8_t>(a ? (c * 255 + a / 2) / a : 0); };
            out.push_back(straight((p >> 16) & 0xFF));
            out.push_back(straight((p >> 8) & 0xFF));
            out.push_back(straight(p & 0xFF));
            out.push_back(static_cast<std::uint8_t>(a));
        }
    }
    return out;
}

void set_colour(cairo_t* cr, std::uint32_t rgb, double alpha) {
    // Each channel is taken from its byte and scaled to 0..1. For example, 0x66B0FF gives red 0x66
    // / 255 = 0.4.
    cairo_set_source_rgba(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha);
}

void add_stop(cairo_pattern_t* pattern, double offset, std::uint32_t rgb, double alpha) {
    cairo_pattern_add_color_stop_rgba(pattern, offset, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                                      (rgb & 0xFF) / 255.0, alpha);
}

double Random::next() {
    // xorshift32
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // Dividing by 2^32 keeps the result below 1. Each xorshift step maps a nonzero state to a
    // nonzero state, and the constructor never stores 0.
    return state_ / 4294967296.0;
}

}  // namespace make_art
