// The texture table: every picture of the demo as an OpenGL texture, made in one go.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "image/asset_paths.h"

// Which pictures of one load could not be read or decoded.
struct TextureLoadReport {
    static constexpr std::size_t PATHS_KEPT = 3;
    std::size_t failed = 0;                // entries whose picture failed
    std::vector<std::string> firstFailed;  // the first PATHS_KEPT of their paths, in load order
};

// Reads, decodes and uploads the pictures at assets::texturePaths() in that order, one new texture
// name per entry: names[i] is the texture of entry i. Each texture samples with GL_NEAREST both ways
// and has level 0 only, in 8-bit RGBA (see texture_pixels.h for pictures in other formats). A picture
// that cannot be read or decoded still gets its texture name and the load goes on: a picture whose
// header was read has the header's size with undefined contents (see texture_pixels.h), one whose
// header was not is 0 x 0. Paths are relative to `folder`, the one that holds RC ("" for the working
// directory). Needs a current OpenGL context. Returns which pictures failed, so that the program can
// say so.
TextureLoadReport loadTextureTable(std::uint32_t (&names)[assets::TEXTURE_COUNT], const std::string& folder = "");

// One line for the user about a load with failures ("" when none failed): how many, the first
// paths, and where to run the program from.
std::string textureFailureLine(const TextureLoadReport& report);
