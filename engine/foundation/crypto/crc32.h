// The CRC-32 of a byte range (the reflected polynomial 0xEDB88320 with the
// usual all-ones start and final inversion): a check that sees every change
// of up to 32 bits in a row, and any other with odds of 1 in 2^32 against.
#pragma once

#include <cstddef>
#include <cstdint>

uint32_t Crc32(const void* bytes, size_t size);
