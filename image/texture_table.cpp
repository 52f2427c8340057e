/*
 * Builds the demo's texture table and reports on it: for each entry of assets::texturePaths() it
 * reads and decodes a PNG, makes one OpenGL texture name, uploads the pixels, and counts the
 * pictures that failed while keeping the first few paths. textureFailureLine then turns that
 * report into one line for the user, so the two run in that order.
 */
#include "image/texture_table.h"

#include <GL/gl.h>

#include "image/png_image.h"
#include "image/texture_pixels.h"

#include <string>

TextureLoadReport loadTextureTable(std::uint32_t (&names)[assets::TEXTURE_COUNT], const std::string& folder) {
    TextureLoadReport report;
    const auto& paths = assets::texturePaths();
    for (std::size_t entry = 0; entry < assets::TEXTURE_COUNT; ++entry) {
        // Null only when memory runs out; the entry then gets an empty texture like a missing file.
        const std::string path = assets::inFolder(folder, paths[entry]);
        PngImage* image = png_new_from_file(path.c_str());
        if (!image || png_decode(image) != PngError::None) {
            // Every failure is counted, but the post-increment compares the old count, so only the
            // first PATHS_KEPT paths are kept: after 5 failures, failed is 5 and firstFailed holds
            // 3 paths.
            if (report.failed++ < TextureLoadReport::PATHS_KEPT) report.firstFailed.push_back(path);
        }

        // A texture name is made even for a failed picture, so names[entry] stays paired with its
        // entry and the load goes on.
        GLuint name = 0;
        glGenTextures(1, &name);
        names[entry] = name;
        glBindTexture(GL_TEXTURE_2D, name);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);

        // The image is passed on even when null or failed; texture_pixels then gives 0 x 0 or the
        // header's size, as the header describes.
        const TexturePixels pixels = texture_pixels(image);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(pixels.width), static_cast<GLsizei>(pixels.height),
                     0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.rgba);
        // OpenGL has its own copy now; nothing reads the image again.
        if (image) png_free(image);
    }
    return report;
}

std::string textureFailureLine(const TextureLoadReport& report) {
    if (report.failed == 0) return "";
    std::string line = std::to_string(report.failed) + " of " + std::to_string(assets::TEXTURE_COUNT) +
                       " pictures could not be read (";
    for (std::size_t i = 0; i < report.firstFailed.size(); ++i) line += (i ? ", " : "") + report.firstFailed[i];
    // More failures than kept paths adds ", ...": 5 failed with 3 kept reads "a, b, c, ...".
    if (report.failed > report.firstFailed.size()) line += ", ...";
    return line + "); run it from the folder that holds RC";
}
