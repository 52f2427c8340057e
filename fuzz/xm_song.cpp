// Loads the input as an XM song from memory and plays a few seconds of it.
#include <cstddef>
#include <cstdint>

#include "fuzz/play_xm.h"

namespace {

constexpr std::uint32_t BLOCKS = 2 * 48000 / 1024;  // about two seconds

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    play_xm(data, size, BLOCKS);
    return 0;
}
