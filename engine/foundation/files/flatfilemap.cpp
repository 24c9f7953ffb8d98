/*
 * Reads one pack entry named by "@pack:offset,size" through the open pack file that GetPackFile
 * holds for that pack number. Open checks that the entry lies inside the pack's size at mount time
 * and takes a share of its file, so re-mounting the pack does not close it. Reads are served from
 * a cache of up to 4096 bytes, refilled at the position; binary runs of at least that size skip
 * the cache. A failed read, or a read that asks past the entry's end, sets the end-of-file flag.
 */
#include "foundation/files/flatfilemap.h"

#include "foundation/log/debuglog.h"
#include "foundation/files/memoryfile.h"
#include "foundation/files/packfile.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Bytes read ahead for small reads.
const long kCacheSize = 4096;

// Parses "@pack:offset,size"; false when a part is missing.
bool ParseTarget(const TString& target, long& pack, long& offset, long& size) {
    // "@2:100,50" gives pack 2, offset 100 and size 50. Each number needs at least one digit and
    // its separator; text after the size is not checked, and signs parse, so Open checks the
    // ranges.
    const char* text = target.c_str();
    if (text[0] != '@') return false;
    char* end = nullptr;
    pack = strtol(text + 1, &end, 10);
    if (end == text + 1 || *end != ':') return false;
    const char* start = end + 1;
    offset = strtol(start, &end, 10);
    if (end == start || *end != ',') return false;
    start = end + 1;
    size = strtol(start, &end, 10);
    return end != start;
}

}  // namespace

bool TFlatFileMap::Open(const TString& target, int mode) {
    Close();
    long pack = 0, offset = 0, size = 0;
    // Pack entries cannot be written; refusing here keeps writes from failing unseen.
    if (!IsReadMode(mode) || !ParseTarget(target, pack, offset, size)) return false;
    const TFileMapHandler* handler = GetPackFile(static_cast<int>(pack));
    if (!handler) return false;
    std::shared_ptr<TFileMapData> map = handler->Data();
    // The check is size <= Size - offset, made after offset <= Size, so no sum can overflow. In a
    // pack of 1000 bytes, offset 900 takes a size of 100 but not 101.
    bool inside = map && offset >= 0 && size >= 0 && static_cast<size_t>(offset) <= map->Size() &&
                  static_cast<size_t>(size) <= map->Size() - static_cast<size_t>(offset);
    if (!inside) {
        DebugLog("error reading %s from flat file", target.c_str());
        return false;
    }
    mMap = std::move(map);
    mTarget = target;
    mOffset = offset;
    mSize = size;
    mMode = mode;
    mPosition = 0;
    mEof = false;
    return true;
}

void TFlatFileMap::Close() {
    mMap.reset();
    mOffset = 0;
    mSize = 0;
    mPosition = 0;
    mEof = true;
    mCacheStart = 0;
    mCacheLength = 0;
}

// Steps back one byte and clears the end-of-file flag, even when the position was already 0.
void TFlatFileMap::UngetChar() {
    if (!mMap) return;
    Seek(-1, kSeekCurrent);
    mEof = false;
}

// A target past the end is kept at the size, and the flag is neither set nor cleared. A target
// before the start becomes 0. With size 10, Seek(5, kSeekEnd) leaves the position at 10. An open
// entry never fails to seek.
bool TFlatFileMap::Seek(long offset, int origin) {
    if (!mMap) return false;
    long target = SeekTarget(mPosition, mSize, offset, origin);
    if (target > mSize) {
        // Kept at the end; the end-of-file flag stays as it was.
        mPosition = mSize;
    } else {
        mPosition = target < 0 ? 0 : target;
        mEof = false;
    }
    return true;
}

size_t TFlatFileMap::Read(void* buffer, size_t count) {
    if (!mMap) return 0;
    // The position stays within 0..size, so this cannot be negative. Asking past the end sets the
    // flag even when the rest is read in full: with 3 bytes left, a read of 5 returns 3 and Eof
    // becomes true.
    const size_t remaining = static_cast<size_t>(mSize - mPosition);
    if (remaining < count) {
        mEof = true;
        count = remaining;
    }
    unsigned char* out = static_cast<unsigned char*>(buffer);
    return mMode == kFileReadText ? ReadText(out, count) : ReadBinary(out, count);
}

// Null when the position lies outside the cached range. A cache of 4096 bytes starting at 4096
// serves positions 4096 to 8191; at position 5000, 3192 bytes are available.
const unsigned char* TFlatFileMap::Cached(size_t& available) const {
    if (mPosition < mCacheStart || mPosition >= mCacheStart + mCacheLength) return nullptr;
    available = static_cast<size_t>(mCacheStart + mCacheLength - mPosition);
    return mCache.data() + (mPosition - mCacheStart);
}

// Reads up to kCacheSize bytes at the position, fewer near the entry's end. The length is zeroed
// before the read, so a failed read leaves no stale bytes to be served.
bool TFlatFileMap::Fill() {
    const long wanted = std::min(kCacheSize, mSize - mPosition);
    mCache.resize(static_cast<size_t>(kCacheSize));
    mCacheLength = 0;
    // A short read or an error (-1) both count as failure, because the entry was checked to fit
    // when it was opened.
    if (mMap->ReadAt(static_cast<uint64_t>(mOffset + mPosition), mCache.data(), static_cast<size_t>(wanted)) != wanted) {
        return ReadFailed();
    }
    mCacheStart = mPosition;
    mCacheLength = wanted;
    return true;
}

// The cache is left as it was. The bytes did not change, so it stays valid for later positions it
// covers.
bool TFlatFileMap::ReadDirect(unsigned char* out, size_t count) {
    if (mMap->ReadAt(static_cast<uint64_t>(mOffset + mPosition), out, count) != static_cast<long>(count)) {
        return ReadFailed();
    }
    mPosition += static_cast<long>(count);
    return true;
}

// The pack changed on disk since it was mounted: the read ends here.
bool TFlatFileMap::ReadFailed() {
    DebugLog("error reading %s from flat file", mTarget.c_str());
    mEof = true;
    return false;
}

size_t TFlatFileMap::ReadBinary(unsigned char* out, size_t count) {
    size_t done = 0;
    while (done < count) {
        size_t available = 0;
        const unsigned char* cached = Cached(available);
        if (cached) {
            const size_t n = std::min(available, count - done);
            memcpy(out + done, cached, n);
            done += n;
            mPosition += static_cast<long>(n);
        } else if (count - done >= static_cast<size_t>(kCacheSize)) {
            if (!ReadDirect(out + done, count - done)) break;
            done = count;
        } else if (!Fill()) {
            break;
        }
    }
    return done;
}

// Drops every "\r"; the position moves over the dropped bytes too.
size_t TFlatFileMap::ReadText(unsigned char* out, size_t count) {
    size_t kept = 0;
    while (kept < count && mPosition < mSize) {
        size_t available = 0;
        const unsigned char* cached = Cached(available);
        if (!cached) {
            if (!Fill()) break;
            continue;
        }
        ++mPosition;
        if (*cached != '\r') out[kept++] = *cached;
    }
    return kept;
}
