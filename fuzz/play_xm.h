// Shared by the XM fuzz targets: one song from memory, loaded and played.
#pragma once

#include <cstddef>
#include <cstdint>

// Loads the bytes as an XM song and, when they load, plays `blocks` output
// blocks of it (1024 frames each) or until the song ends.
void play_xm(const std::uint8_t* data, std::size_t size, std::uint32_t blocks);
