// Little-endian 16- and 32-bit values, for the tools that write binary files:
// into a buffer through a moving pointer, or appended to a byte vector.
#pragma once

#include <cstdint>
#include <vector>

inline void put16(std::uint8_t*& out, std::uint32_t value) {
    *out++ = static_cast<std::uint8_t>(value);
    *out++ = static_cast<std::uint8_t>(value >> 8);
}

inline void put32(std::uint8_t*& out, std::uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

inline void put16(std::vector<std::uint8_t>& out, std::uint32_t value) {
    std::uint8_t bytes[2];
    std::uint8_t* at = bytes;
    put16(at, value);
    out.insert(out.end(), bytes, at);
}

inline void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}
