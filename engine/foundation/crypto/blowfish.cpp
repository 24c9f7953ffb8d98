/*
 * Implements the Blowfish cipher over pairs of big-endian 32-bit words. The P-array and S-boxes
 * start from the fixed initial tables. SetKey mixes key bytes into P, then rebuilds every table
 * entry by encrypting. The buffer functions pad or unpad, then run the block functions over each
 * 8-byte block independently, with no chaining between blocks.
 */
#include "foundation/crypto/blowfish.h"

#include "foundation/crypto/blowfishtables.h"
#include "foundation/log/debuglog.h"

#include <algorithm>
#include <utility>

namespace {

constexpr int kBlockSize = 8;
constexpr int kRounds = 16;

// Runs one block cipher direction over whole blocks, words big-endian.
template <typename BlockFunction>
void TransformBlocks(std::vector<uint8_t>& buffer, BlockFunction cipherBlock)
{
    // Only whole 8-byte blocks are transformed; both callers size the buffer to a multiple of 8.
    for (size_t at = 0; at + kBlockSize <= buffer.size(); at += kBlockSize) {
        uint32_t left = ReadU32BE(&buffer[at]);
        uint32_t right = ReadU32BE(&buffer[at + 4]);
        cipherBlock(left, right);
        WriteU32BE(&buffer[at], left);
        WriteU32BE(&buffer[at + 4], right);
    }
}

} // namespace

TBlowfish::TBlowfish()
{
    LoadInitialTables();
}

void TBlowfish::LoadInitialTables()
{
    std::copy(std::begin(kBlowfishInitialP), std::end(kBlowfishInitialP), mP.begin());
    for (int box = 0; box < 4; ++box) {
        std::copy(std::begin(kBlowfishInitialS[box]), std::end(kBlowfishInitialS[box]), mS[box].begin());
    }
}

bool TBlowfish::SetKey(const uint8_t* key, int length)
{
    // Reloading first means a new key never builds on an earlier one, and a refused key leaves the
    // initial tables in place.
    LoadInitialTables();
    if (key == nullptr || length <= 0) {
        DebugLog("ERROR: TBlowfish::SetKey: empty key refused");
        return false;
    }
    int next = 0;
    for (uint32_t& word : mP) {
        uint32_t keyWord = 0;
        for (int i = 0; i < 4; ++i) {
            // Key bytes are taken cyclically, so a 9-byte key runs through eight times to fill the
            // 72 bytes of the 18 words.
            keyWord = (keyWord << 8) | key[next];
            next = (next + 1) % length;
        }
        word ^= keyWord;
    }
    // Each table entry pair is replaced by the encryption of the previous pair.
    uint32_t left = 0;
    uint32_t right = 0;
    // The chain starts from a zero block and runs through P and then all four S-boxes, 9 + 4 × 128
    // = 521 encryptions, each using the entries already replaced before it.
    for (size_t i = 0; i < mP.size(); i += 2) {
        EncryptBlock(left, right);
        mP[i] = left;
        mP[i + 1] = right;
    }
    for (auto& box : mS) {
        for (size_t i = 0; i < box.size(); i += 2) {
            EncryptBlock(left, right);
            box[i] = left;
            box[i + 1] = right;
        }
    }
    return true;
}

uint32_t TBlowfish::Round(uint32_t x) const
{
    // Splits x into four bytes, most significant first, each indexing its own S-box; the additions
    // wrap modulo 2^32.
    return ((mS[0][x >> 24] + mS[1][(x >> 16) & 0xFF]) ^ mS[2][(x >> 8) & 0xFF]) + mS[3][x & 0xFF];
}

void TBlowfish::EncryptBlock(uint32_t& left, uint32_t& right) const
{
    // The rounds use P[0] to P[15]. The swap after the loop undoes the last round's swap before
    // P[16] and P[17] are applied.
    for (int i = 0; i < kRounds; ++i) {
        left ^= mP[i];
        right ^= Round(left);
        std::swap(left, right);
    }
    std::swap(left, right);
    right ^= mP[kRounds];
    left ^= mP[kRounds + 1];
}

void TBlowfish::DecryptBlock(uint32_t& left, uint32_t& right) const
{
    // Runs the same rounds with P taken from 17 down to 2, then applies 1 and 0, which inverts
    // EncryptBlock.
    for (int i = kRounds + 1; i > 1; --i) {
        left ^= mP[i];
        right ^= Round(left);
        std::swap(left, right);
    }
    std::swap(left, right);
    right ^= mP[1];
    left ^= mP[0];
}

std::vector<uint8_t> TBlowfish::EncryptBuffer(const uint8_t* bytes, int length) const
{
    const int size = std::max(length, 0);
    // Always 1 to 8 bytes: 5 bytes get 3 pad bytes of value 3, and 16 bytes get a whole block of
    // 8s.
    const int padding = kBlockSize - size % kBlockSize;
    // The buffer is filled with the pad value first, so after the copy only the tail keeps it.
    std::vector<uint8_t> buffer(size + padding, uint8_t(padding));
    std::copy_n(bytes, size, buffer.begin());
    TransformBlocks(buffer, [this](uint32_t& l, uint32_t& r) { EncryptBlock(l, r); });
    return buffer;
}

std::vector<uint8_t> TBlowfish::DecryptBuffer(const uint8_t* bytes, int length) const
{
    if (length <= 0) {
        return {};
    }
    // Input that is not a multiple of 8 is zero-filled to the next block, but the pad byte is
    // still read at length - 1.
    const int blocks = (length + kBlockSize - 1) / kBlockSize;
    std::vector<uint8_t> buffer(blocks * kBlockSize, 0);
    std::copy_n(bytes, length, buffer.begin());
    TransformBlocks(buffer, [this](uint32_t& l, uint32_t& r) { DecryptBlock(l, r); });
    // The count is signed: 0x80 and above, or more than the data, is no padding at all.
    const int padding = int8_t(buffer[length - 1]);
    // For example, 16 bytes ending in 3 keep 13, and a last byte of 0 strips nothing.
    const int kept = length - padding;
    if (kept < 0 || kept > length) {
        return {};
    }
    buffer.resize(kept);
    return buffer;
}
