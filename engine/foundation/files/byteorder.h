// Reading and writing fixed-size integers in a given byte order, for the
// engine's file formats.
#pragma once

#include <cstdint>

// Little-endian means the first byte is the low one, so the bytes 0x34 0x12 give 0x1234.
inline uint16_t ReadU16LE(const uint8_t* bytes)
{
    return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}

// Each byte is widened before it is shifted. A byte of 0x80 or more shifted by 24 therefore stays
// unsigned. The bytes 01 02 03 04 give 0x04030201.
inline uint32_t ReadU32LE(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) | (uint32_t(bytes[1]) << 8) | (uint32_t(bytes[2]) << 16) | (uint32_t(bytes[3]) << 24);
}

// The first byte is the high one, so 01 02 03 04 gives 0x01020304.
inline uint32_t ReadU32BE(const uint8_t* bytes)
{
    return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | uint32_t(bytes[3]);
}

// Inverse of ReadU32LE: the low byte is written first.
inline void WriteU32LE(uint8_t* bytes, uint32_t word)
{
    bytes[0] = uint8_t(word);
    bytes[1] = uint8_t(word >> 8);
    bytes[2] = uint8_t(word >> 16);
    bytes[3] = uint8_t(word >> 24);
}

inline void WriteU32BE(uint8_t* bytes, uint32_t word)
{
    bytes[0] = uint8_t(word >> 24);
    bytes[1] = uint8_t(word >> 16);
    bytes[2] = uint8_t(word >> 8);
    bytes[3] = uint8_t(word);
}
