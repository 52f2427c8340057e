/*
 * Writes the desktop icon set. For each size in ICON_SIZES it creates the folder, paints
 * paint_icon onto a fresh image canvas and encodes that canvas as a PNG. It then paints the same
 * painter onto a Cairo SVG surface for the scalable copy. Each helper returns an empty string on
 * success or a message, and write_icons returns the first message it gets.
 */
#include "tools/make_art/icons.h"

#include "tools/cli/file_checks.h"
#include "tools/make_art/pictures.h"
#include "tools/png_writer/png_writer.h"

#include <cairo-svg.h>

#include <system_error>
#include <vector>

namespace make_art {

namespace {

constexpr int ICON_SIZES[] = {48, 64, 128, 256};
constexpr int SVG_SIZE = 256;

std::string make_folder(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // create_directories reports no error when the folder already exists, so running again over
    // old output is fine.
    return error ? "cannot create " + folder.string() + ": " + error.message() : "";
}

std::string write_png(const std::filesystem::path& file, int size) {
    Canvas canvas(size, size);
    paint_icon(canvas);
    const auto side = static_cast<std::uint32_t>(size);
    // Uses the same encoder arguments as the picture files written by main.cpp.
    const std::vector<std::uint8_t> bytes = pngwrite::encode_png(canvas.rgba(), side, side, 8, 6, -1, 9);
    std::string reason;
    return cli::write_whole_file(file.string(), bytes, reason) ? "" : "cannot write " + file.string() + ": " + reason;
}

std::string write_svg(const std::filesystem::path& file) {
    cairo_surface_t* surface = cairo_svg_surface_create(file.c_str(), SVG_SIZE, SVG_SIZE);
    std::string failure;
    {
        // The block ends the Canvas, and with it its context, before the surface is finished. The
        // canvas does not own the surface.
        Canvas canvas(surface, SVG_SIZE, SVG_SIZE);
        paint_icon(canvas);
    }
    // Finishing writes the rest of the SVG file, so the status is read only after this call, when
    // write errors have shown up.
    cairo_surface_finish(surface);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) failure = "cannot write " + file.string();
    cairo_surface_destroy(surface);
    return failure;
}

}  // namespace

std::string write_icons(const std::filesystem::path& dir) {
    const std::filesystem::path hicolor = dir / "hicolor";
    for (const int size : ICON_SIZES) {
        const std::filesystem::path folder = hicolor / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
        if (std::string failure = make_folder(folder); !failure.empty()) return failure;
        if (std::string failure = write_png(folder / "whitepine.png", size); !failure.empty()) return failure;
    }
    const std::filesystem::path scalable = hicolor / "scalable" / "apps";
    if (std::string failure = make_folder(scalable); !failure.empty()) return failure;
    return write_svg(scalable / "whitepine.svg");
}

}  // namespace make_art
