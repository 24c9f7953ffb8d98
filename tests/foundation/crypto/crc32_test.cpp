#include "foundation/crypto/crc32.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The published check values of this CRC, and the empty range.
TEST(Crc32, KnownValues) {
    const struct {
        std::string bytes;
        uint32_t crc;
    } cases[] = {
        {"", 0x00000000u},
        {"a", 0xE8B7BE43u},
        {"123456789", 0xCBF43926u},
        {"The quick brown fox jumps over the lazy dog", 0x414FA339u},
        {std::string(32, '\0'), 0x190A55ADu},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(Crc32(c.bytes.data(), c.bytes.size()), c.crc);
    }
}

// Every one-byte change of a range changes its CRC.
TEST(Crc32, EachChangedByteIsSeen) {
    const std::string bytes("KVPR\x10\0\0\0 sixteen bytes!!", 24);
    const uint32_t sound = Crc32(bytes.data(), bytes.size());
    for (size_t at = 0; at < bytes.size(); ++at) {
        for (int mask = 1; mask < 256; ++mask) {
            std::string changed = bytes;
            changed[at] = static_cast<char>(changed[at] ^ mask);
            ASSERT_NE(Crc32(changed.data(), changed.size()), sound) << "byte " << at << " mask " << mask;
        }
    }
}

}  // namespace
