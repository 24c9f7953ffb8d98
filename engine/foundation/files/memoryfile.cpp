/*
 * Reads a block of memory named by "&address,length" as a file, and provides the seek arithmetic
 * shared by views of bytes. MemoryFileTarget writes the address and the length in decimal;
 * TMemoryFile::Open parses them back and reads straight from that address. The block must
 * therefore stay valid while the file is open. The position always stays within 0..size.
 */
#include "foundation/files/memoryfile.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// Mode kFileReadText drops every "\r"; the position then advances over the
// dropped bytes too. Count is cut to what remains after the position.
size_t ReadMemoryBytes(const unsigned char* data, long size, long& position, int mode,
                       void* buffer, size_t count) {
    // With size 10, position 8 and count 5, count is cut to 2. At or past the end, or with count
    // 0, nothing is read.
    long remaining = size - position;
    if (remaining <= 0 || count == 0) return 0;
    size_t available = static_cast<size_t>(remaining);
    if (count > available) count = available;
    unsigned char* out = static_cast<unsigned char*>(buffer);
    if (mode != kFileReadText) {
        memcpy(out, data + position, count);
        position += static_cast<long>(count);
        return count;
    }
    size_t kept = 0;
    while (kept < count && position < size) {
        unsigned char byte = data[position++];
        if (byte != '\r') out[kept++] = byte;
    }
    return kept;
}

}  // namespace

// kSeekStart and any unlisted origin take the offset as the new position. At position 4 with size
// 10, (-1, kSeekCurrent) gives 3 and (-2, kSeekEnd) gives 8.
long SeekTarget(long position, long size, long offset, int origin) {
    if (origin == kSeekCurrent) return position + offset;
    if (origin == kSeekEnd) return size + offset;
    return offset;
}

TString MemoryFileTarget(const void* address, size_t length) {
    return TString::Format("&%llu,%llu", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(address)),
                           static_cast<unsigned long long>(length));
}

// strtoull stops at the comma. A write mode, a missing "&" or comma, an address of 0, or a length
// above LONG_MAX is refused. A length of 0 opens an empty file.
bool TMemoryFile::Open(const TString& target, int mode) {
    Close();
    mMode = mode;
    int comma = target.FindChar(',');
    if (!IsReadMode(mode) || target.CharAt(0) != '&' || comma < 0) return false;
    uintptr_t address = static_cast<uintptr_t>(strtoull(target.c_str() + 1, nullptr, 10));
    unsigned long long length = strtoull(target.c_str() + comma + 1, nullptr, 10);
    if (address == 0 || length > static_cast<unsigned long long>(LONG_MAX)) return false;
    mData = reinterpret_cast<const unsigned char*>(address);
    mSize = static_cast<long>(length);
    mPosition = 0;
    return true;
}

void TMemoryFile::Close() {
    mData = nullptr;
    mSize = 0;
    mPosition = 0;
}

// At position 0 the position stays at 0.
void TMemoryFile::UngetChar() { Seek(-1, kSeekCurrent); }

bool TMemoryFile::Seek(long offset, int origin) {
    if (!mData) return false;
    // Clamping keeps Read's remaining-count arithmetic from going negative.
    mPosition = std::clamp(SeekTarget(mPosition, mSize, offset, origin), 0L, mSize);
    return true;
}

size_t TMemoryFile::Read(void* buffer, size_t count) {
    if (!mData) return 0;
    return ReadMemoryBytes(mData, mSize, mPosition, mMode, buffer, count);
}
