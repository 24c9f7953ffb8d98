/*
 * Computes the CRC-32 one byte at a time through a 256-entry table of per-byte remainders.
 */
#include "foundation/crypto/crc32.h"

#include <array>

namespace {

// The remainder of each byte value, computed once.
std::array<uint32_t, 256> MakeCrcTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t value = 0; value < 256; ++value) {
        uint32_t remainder = value;
        for (int bit = 0; bit < 8; ++bit) {
            remainder = (remainder & 1) ? (remainder >> 1) ^ 0xEDB88320u : remainder >> 1;
        }
        table[value] = remainder;
    }
    return table;
}

}  // namespace

uint32_t Crc32(const void* bytes, size_t size) {
    // Built on the first call and reused by every later call.
    static const std::array<uint32_t, 256> table = MakeCrcTable();
    const uint8_t* at = static_cast<const uint8_t*>(bytes);
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        crc = table[(crc ^ at[i]) & 0xFF] ^ (crc >> 8);
    }
    // Empty input gives 0, and the bytes "123456789" give the standard check value 0xCBF43926.
    return ~crc;
}
