/*
 * Seals the hiscore XML text into an encrypted file and opens it again with the same codec.
 * Sealing encrypts the text, XORs the encrypted bytes into a four-byte checksum and appends that
 * checksum, encrypted, as one trailing block. Opening checks the trailer against the rest before
 * decrypting it, and requires the result to start with an XML declaration.
 */
#include "online/hiscorefile.h"

#include <algorithm>
#include <vector>

#include "foundation/crypto/cryptcodec.h"

namespace {

const size_t kBlock = 8;
const char kXmlStart[] = "<?xml";

std::vector<uint8_t> Encrypt(TCryptCodec& codec, const uint8_t* bytes, size_t size) {
    // The cipher pads to the next whole block, adding one when already there.
    std::vector<uint8_t> out(size / kBlock * kBlock + kBlock);
    // For 4 input bytes the buffer is 0 + 8 = 8; for 16 it is 16 + 8 = 24, room for the extra
    // block.
    codec.Encrypt(bytes, static_cast<int>(size), out.data(), static_cast<int>(out.size()), false);
    out.resize(static_cast<size_t>(codec.GetLastLength()));
    return out;
}

// The plain bytes, or empty when the blocks do not decrypt.
std::vector<uint8_t> Decrypt(TCryptCodec& codec, const uint8_t* bytes, size_t size) {
    std::vector<uint8_t> out(size);
    const int length = static_cast<int>(size);
    // Empty output then makes the trailer comparison fail, or leaves no "<?xml" start, so either
    // way the file reads as damaged.
    if (size == 0 || codec.Decrypt(bytes, length, out.data(), length, false) != 0) {
        return {};
    }
    out.resize(static_cast<size_t>(codec.GetLastLength()));
    return out;
}

std::vector<uint8_t> LittleEndian(uint32_t value) {
    return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value >> 16),
            static_cast<uint8_t>(value >> 24)};
}

}  // namespace

// Each byte is XORed into the lane given by its position modulo 4; e.g. bytes 01 02 03 04 05 give
// 0x04030204, since 01 and 05 share the low byte.
uint32_t HiscoreChecksum(const uint8_t* bytes, size_t size) {
    uint32_t sum = 0;
    for (size_t i = 0; i < size; ++i) {
        sum ^= static_cast<uint32_t>(bytes[i]) << ((i % 4) * 8);
    }
    return sum;
}

std::string SealHiscoreFile(TCryptCodec& codec, const std::string& text) {
    std::vector<uint8_t> sealed = Encrypt(codec, reinterpret_cast<const uint8_t*>(text.data()), text.size());
    const std::vector<uint8_t> checksum = LittleEndian(HiscoreChecksum(sealed.data(), sealed.size()));
    const std::vector<uint8_t> trailer = Encrypt(codec, checksum.data(), checksum.size());
    sealed.insert(sealed.end(), trailer.begin(), trailer.end());
    return std::string(sealed.begin(), sealed.end());
}

THiscoreEnvelope OpenHiscoreFile(TCryptCodec& codec, const std::string& bytes, std::string& text) {
    // Exactly one block is a trailer with no text, so it counts as no file.
    if (bytes.size() <= kBlock) {
        return THiscoreEnvelope::kNone;
    }
    const uint8_t* data = reinterpret_cast<const uint8_t*>(bytes.data());
    const size_t sealedSize = bytes.size() - kBlock;
    // The encrypted text is whole blocks, so any remainder means the file was cut short or grew.
    if (sealedSize % kBlock != 0) {
        return THiscoreEnvelope::kDamaged;
    }
    const std::vector<uint8_t> trailer = Decrypt(codec, data + sealedSize, kBlock);
    const std::vector<uint8_t> expected = LittleEndian(HiscoreChecksum(data, sealedSize));
    if (trailer.size() < expected.size() || !std::equal(expected.begin(), expected.end(), trailer.begin())) {
        return THiscoreEnvelope::kDamaged;
    }
    const std::vector<uint8_t> plain = Decrypt(codec, data, sealedSize);
    text.assign(plain.begin(), plain.end());
    if (text.compare(0, sizeof kXmlStart - 1, kXmlStart) != 0) {
        return THiscoreEnvelope::kDamaged;
    }
    return THiscoreEnvelope::kOpened;
}
