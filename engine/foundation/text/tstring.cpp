/*
 * Implements a copy-on-write text in which each string points to a TStringRep record, with its
 * zero-filled buffer in the same allocation, shared by copies through an atomic reference count. A
 * null rep is a valid empty string, so every reader checks for it. Every writer first calls
 * Unshare to get a private buffer, then GrowTo or Reserve to get room. It then writes and keeps
 * length equal to the bytes before the first NUL. Release frees the block when the last holder
 * lets go.
 */
#include "foundation/text/tstring.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

const int kMinCapacity = 16;
const int kFormatBufferSize = 4096;

// Capacity for a text of n bytes built from a buffer, a substring or a sum.
int SmallCapacity(int n) {
    // Always leaves room for the terminator, with a floor of 16 bytes: n = 3 gives 16, n = 20
    // gives 21.
    return n >= kMinCapacity - 1 ? n + 1 : kMinCapacity;
}

bool SameByte(char a, char b, int flags) {
    if (flags & TString::kIgnoreCase) {
        // The cast to unsigned char keeps bytes from 128 up out of the negative range that toupper
        // does not accept.
        return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
    }
    return a == b;
}

}  // namespace

// Buffers are zero-filled so that bytes never written read as terminators.
// The text follows its record in one block: one allocation per string.
TStringRep* TString::NewRep(int capacity) {
    // The record and its capacity bytes are allocated as one block, and the record is constructed
    // in place at the start, so Release frees both with one delete of mRep.
    void* block = ::operator new(sizeof(TStringRep) + static_cast<size_t>(capacity));
    char* text = static_cast<char*>(block) + sizeof(TStringRep);
    std::memset(text, 0, static_cast<size_t>(capacity));
    // A new rep starts with one reference, held by the caller, and a length of 0.
    return new (block) TStringRep{text, {1}, capacity, 0};
}

TStringRep* TString::NewRep(const char* bytes, int count, int capacity) {
    TStringRep* rep = NewRep(capacity);
    if (count > 0) {
        std::memcpy(rep->text, bytes, count);
        // The length stops at an embedded NUL even though all count bytes are copied: "ab\0c" with
        // count 4 gives length 2. The capacity must be at least count.
        rep->length = static_cast<int>(strnlen(rep->text, count));
    }
    return rep;
}

TString::TString(const char* text) {
    if (!text) {
        // A null pointer still gets a rep, an empty 16-byte buffer, rather than a null one.
        mRep = NewRep(kMinCapacity);
        return;
    }
    int length = static_cast<int>(std::strlen(text));
    // The capacity is exactly length + 1 here, without the 16-byte floor that SmallCapacity gives.
    mRep = NewRep(text, length, length + 1);
}

TString::TString(const char* buffer, int count) {
    // A negative count, or a null buffer with bytes to read, leaves mRep null, which is the empty
    // string.
    if (count < 0 || (!buffer && count > 0)) {
        return;
    }
    mRep = NewRep(buffer, count, SmallCapacity(count));
}

TString::TString(const TString& other) : mRep(other.mRep) {
    if (mRep) {
        // A copy only adds a reference; the bytes stay shared until one of the holders writes.
        mRep->refs.fetch_add(1, std::memory_order_relaxed);
    }
}

TString::TString(TString&& other) noexcept : mRep(other.mRep) {
    // The moved-from string is left empty with a null rep, and the reference count is unchanged.
    other.mRep = nullptr;
}

TString::~TString() {
    Release();
}

void TString::Release() {
    // Only the holder that sees the count drop from 1 frees the block; acq_rel makes the other
    // holders' earlier writes visible before the memory goes.
    if (mRep && mRep->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        mRep->~TStringRep();
        ::operator delete(mRep);
    }
    mRep = nullptr;
}

TString& TString::operator=(const TString& other) {
    // Two strings that already share a rep need nothing, and this check also covers
    // self-assignment. Otherwise the old rep ends up in copy and is released when copy goes out of
    // scope.
    if (mRep != other.mRep) {
        TString copy(other);
        std::swap(mRep, copy.mRep);
    }
    return *this;
}

TString& TString::operator=(TString&& other) noexcept {
    if (this != &other) {
        Release();
        mRep = other.mRep;
        other.mRep = nullptr;
    }
    return *this;
}

TString& TString::operator=(const char* text) {
    // Built before releasing, since text may point into this string.
    return *this = TString(text);
}

int TString::Length() const {
    return mRep ? mRep->length : 0;
}

const char* TString::c_str() const {
    return mRep ? mRep->text : "";
}

char TString::CharAt(int index) const {
    // An index out of range reads as 0, the same as the terminator.
    return index >= 0 && index < Length() ? mRep->text[index] : 0;
}

void TString::MeasureFrom(int from) {
    // strnlen is bounded by the capacity, so the scan cannot run past the buffer even if no NUL
    // follows; from must not exceed the capacity.
    mRep->length = from + static_cast<int>(strnlen(mRep->text + from, mRep->capacity - from));
}

int TString::ToInt() const {
    // atoi reports no error, so text that is not a number gives 0.
    return std::atoi(c_str());
}

float TString::ToFloat() const {
    return static_cast<float>(std::atof(c_str()));
}

int TString::Compare(const TString& other) const {
    int result = std::strcmp(c_str(), other.c_str());
    // strcmp's result is reduced to its sign, so callers see only -1, 0 or 1.
    return (result > 0) - (result < 0);
}

bool TString::operator==(const char* text) const {
    return std::strcmp(c_str(), text ? text : "") == 0;
}

int TString::FindChar(char c, int flags, int start) const {
    int length = Length();
    // A start outside the text, including any start on an empty text, finds nothing.
    if (start < 0 || start >= length) {
        return -1;
    }
    const char* text = c_str();
    if (flags & kBackwards) {
        // Backwards, start counts from the last byte. Searching "abcab" for 'a' with start 0
        // checks index 4 and finds 3; with start 2 the scan begins at index 2 and finds 0.
        for (int i = length - 1 - start; i >= 0; --i) {
            if (SameByte(text[i], c, flags)) {
                return i;
            }
        }
        return -1;
    }
    for (int i = start; i < length; ++i) {
        if (SameByte(text[i], c, flags)) {
            return i;
        }
    }
    return -1;
}

int TString::Find(const TString& needle, int flags, int start) const {
    int length = Length();
    int needleLength = needle.Length();
    // last is the latest position where the needle can begin; a needle longer than the text makes
    // it negative.
    int last = length - needleLength;
    if (start < 0 || start >= length || last < 0) {
        return -1;
    }
    const char* text = c_str();
    const char* wanted = needle.c_str();
    auto matchesAt = [&](int position) {
        for (int i = 0; i < needleLength; ++i) {
            if (!SameByte(text[position + i], wanted[i], flags)) {
                return false;
            }
        }
        return true;
    };
    if (flags & kBackwards) {
        // Backwards, start is counted back from last. For "abcabc" and "bc", last is 4: start 0
        // finds 4, and start 1 tries 3 and 2, then finds 1.
        for (int position = last - start; position >= 0; --position) {
            if (matchesAt(position)) {
                return position;
            }
        }
        return -1;
    }
    for (int position = start; position <= last; ++position) {
        if (matchesAt(position)) {
            return position;
        }
    }
    return -1;
}

TString TString::SubString(int start, int count) const {
    int length = Length();
    // A negative count, or one past the end, runs to the end of the text. "hello" with (1, -1)
    // gives "ello", and (3, 10) gives "lo".
    if (start < 0 || start >= length || count == 0) {
        return TString();
    }
    int available = length - start;
    if (count < 0 || count > available) {
        count = available;
    }
    return TString(c_str() + start, count);
}

TString TString::operator+(const TString& other) const {
    int length = Length();
    int otherLength = other.Length();
    // The left text is copied into a buffer sized for both texts plus the terminator; the zero
    // fill already supplies that terminator.
    TString result(NewRep(c_str(), length, SmallCapacity(length + otherLength)));
    // other's length stops before its first NUL, so no NUL lands inside the joined text.
    std::memcpy(result.mRep->text + length, other.c_str(), otherLength);
    result.mRep->length = length + otherLength;
    return result;
}

TString TString::operator+(char c) const {
    int length = Length();
    TString result(NewRep(c_str(), length, SmallCapacity(length + 1)));
    result.mRep->text[length] = c;
    // Appending a NUL writes it where the terminator already is, so the length stays the same.
    result.mRep->length = length + (c != 0);
    return result;
}

TString TString::Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    TString result = VFormat(format, args);
    va_end(args);
    return result;
}

TString TString::VFormat(const char* format, va_list args) {
    if (!format) {
        return TString();
    }
    char local[kFormatBufferSize];
    va_list pass;
    // A va_list may be used up by one vsnprintf call, so each pass works on its own copy and args
    // stays intact for a second pass.
    va_copy(pass, args);
    int length = std::vsnprintf(local, sizeof local, format, pass);
    va_end(pass);
    // The C library reports the full length even when the text was cut, so a
    // negative result is a conversion error that a second pass cannot mend.
    if (length < 0) {
        return TString();
    }
    // The returned length leaves out the terminator, so a result of up to 4095 bytes fit in local.
    // A 5000-byte result comes back as 5000 from the cut first pass, and the second pass writes it
    // into a 5001-byte buffer.
    if (length < kFormatBufferSize) {
        return TString(local);
    }
    TString result;
    result.Reserve(length + 1);
    va_copy(pass, args);
    std::vsnprintf(result.mRep->text, length + 1, format, pass);
    va_end(pass);
    // The length is measured from the bytes written, so a NUL produced by the format ends the text
    // there.
    result.MeasureFrom(0);
    return result;
}

void TString::SetFormat(const char* format, ...) {
    va_list args;
    va_start(args, format);
    *this = VFormat(format, args);
    va_end(args);
}

TString TString::FromWide(uint32_t codePoint) {
    char bytes[4];
    int count = 0;
    // The number of bytes follows the range of the code point. For example, U+00E9 becomes 0xC0 |
    // (233 >> 6) = 0xC3, then 0x80 | (233 & 0x3F) = 0xA9.
    if (codePoint < 0x80) {
        // Code point 0 produces a single NUL byte, which the constructor measures as an empty
        // text.
        bytes[count++] = static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        bytes[count++] = static_cast<char>(0xC0 | (codePoint >> 6));
        bytes[count++] = static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint <= 0xFFFF) {
        // These three code points give an empty result instead of bytes.
        if (codePoint == 0xFEFF || codePoint >= 0xFFFE) {
            return TString();
        }
        bytes[count++] = static_cast<char>(0xE0 | (codePoint >> 12));
        bytes[count++] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        bytes[count++] = static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint <= 0x10FFFF) {
        bytes[count++] = static_cast<char>(0xF0 | (codePoint >> 18));
        bytes[count++] = static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        bytes[count++] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        bytes[count++] = static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        return TString();
    }
    return TString(bytes, count);
}

void TString::Unshare() {
    // A rep with one holder is already private, and a null rep is left for GrowTo to allocate.
    if (mRep && mRep->refs.load(std::memory_order_acquire) > 1) {
        int length = Length();
        // The private copy is just large enough for the text. After the swap, copy's destructor
        // drops this string's reference to the shared rep.
        TString copy(NewRep(mRep->text, length, length + 1));
        std::swap(mRep, copy.mRep);
    }
}

// Gives an unshared string a buffer of at least the capacity, keeping its bytes.
void TString::GrowTo(int capacity) {
    // The buffer grows to exactly the capacity asked for, with no spare room; WriteAt does its own
    // doubling before calling this.
    if (mRep && mRep->capacity >= capacity) {
        return;
    }
    TString grown(NewRep(capacity));
    if (mRep) {
        // The whole old capacity is copied, so bytes lying past the terminator, which WriteAt may
        // use later, survive the move.
        std::memcpy(grown.mRep->text, mRep->text, mRep->capacity);
        grown.mRep->length = mRep->length;
    }
    std::swap(mRep, grown.mRep);
}

TString& TString::operator+=(const TString& other) {
    // Holding the other text keeps it alive and makes Unshare copy when it is this string.
    TString tail(other);
    int length = Length();
    int tailLength = tail.Length();
    // Appending nothing returns early, before Unshare, so a shared buffer stays shared.
    if (tailLength == 0) {
        return *this;
    }
    Unshare();
    // One extra byte is for the terminator, which is written explicitly because GrowTo may keep
    // old bytes past the end.
    GrowTo(length + tailLength + 1);
    std::memcpy(mRep->text + length, tail.c_str(), tailLength);
    mRep->text[length + tailLength] = 0;
    mRep->length = length + tailLength;
    return *this;
}

TString& TString::operator+=(char c) {
    int length = Length();
    Unshare();
    // Two bytes are needed: one for the new character and one for the terminator after it.
    GrowTo(length + 2);
    mRep->text[length] = c;
    mRep->text[length + 1] = 0;
    mRep->length = length + (c != 0);
    return *this;
}

// An invalid count or buffer makes an empty TString, so nothing is appended, and bytes after an
// embedded NUL are dropped.
void TString::Append(const char* buffer, int count) {
    *this += TString(buffer, count);
}

int TString::WriteAt(int position, const void* buffer, int count, bool terminate) {
    // -1 is the only negative position accepted; it means the current end of the text.
    if (position < -1 || count < 0 || (!buffer && count > 0)) {
        return -1;
    }
    int length = Length();
    if (position == -1) {
        position = length;
    }
    long long needed = static_cast<long long>(position) + count + 1;
    // Capacity keeps doubling while it is below needed, so it ends below 2 * needed. Keeping
    // needed at most INT_MAX / 2 therefore keeps the result within int.
    if (needed > INT_MAX / 2) {
        return -1;
    }
    Unshare();
    // A string with no rep starts doubling from 16. A 10-byte text with capacity 16 that gets 20
    // bytes at its end needs 31 bytes, so it grows to 32.
    long long capacity = mRep ? mRep->capacity : kMinCapacity;
    while (capacity < needed) {
        capacity *= 2;
    }
    GrowTo(static_cast<int>(capacity));
    if (position > length) {
        // The gap between the old end and position is zeroed, so the text still ends at its old
        // length and UpdateLengthAfterWrite leaves that length alone.
        std::memset(mRep->text + length, 0, position - length);
    }
    if (count > 0) {
        std::memcpy(mRep->text + position, buffer, count);
    }
    if (terminate) {
        // Without terminate, the bytes after the write keep whatever they held, and they may join
        // the text.
        mRep->text[position + count] = 0;
    }
    UpdateLengthAfterWrite(position, count, terminate);
    // The returned end can be passed as the next position, so consecutive writes run on from one
    // another.
    return position + count;
}

// Bytes written past the terminator leave the length alone; a NUL among the
// written bytes ends the text there; a write reaching the old end joins any
// bytes still lying after it.
void TString::UpdateLengthAfterWrite(int position, int count, bool terminate) {
    const int length = mRep->length;
    if (position > length) {
        return;
    }
    // Only the newly written bytes are searched; a count of 0 finds nothing.
    const void* zero = std::memchr(mRep->text + position, 0, count);
    if (zero) {
        mRep->length = static_cast<int>(static_cast<const char*>(zero) - mRep->text);
    } else if (terminate) {
        mRep->length = position + count;
    } else if (position + count >= length) {
        // Suppose "hello" gets "XY" at 4 without a terminator. The old terminator at 5 is
        // overwritten, so the length is measured again from 6.
        MeasureFrom(position + count);
    }
}

void TString::Reserve(int capacity) {
    // The capacity is raised to at least length + 1 and 16. The call always makes a new buffer,
    // even a smaller one: length 40 with capacity 64 and Reserve(10) gives 41.
    capacity = std::max({capacity, Length() + 1, kMinCapacity});
    TString reserved(NewRep(capacity));
    if (mRep) {
        // Copying at most the new capacity still includes the terminator, since the capacity is at
        // least length + 1.
        std::memcpy(reserved.mRep->text, mRep->text, std::min(mRep->capacity, capacity));
        reserved.mRep->length = mRep->length;
    }
    std::swap(mRep, reserved.mRep);
}

TString TString::Lowered() const {
    // The copy shares the buffer, and ToLower unshares it only if some byte actually changes.
    TString lower = *this;
    lower.ToLower();
    return lower;
}

void TString::ToLower() {
    const char* text = c_str();
    const char* first = text;
    // This finds the first byte that tolower would change; in a text with no such byte the buffer
    // is never touched.
    while (*first && std::tolower(static_cast<unsigned char>(*first)) == static_cast<unsigned char>(*first)) {
        ++first;
    }
    // Nothing to lower: the buffer stays shared.
    if (*first == '\0') {
        return;
    }
    // An offset is kept instead of the pointer, because Unshare may swap in a new buffer at
    // another address.
    const int from = static_cast<int>(first - text);
    Unshare();
    for (char* p = mRep->text + from; *p; ++p) {
        *p = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    }
}

void TString::Erase(int position, int count) {
    int length = Length();
    // Out-of-range positions and a zero count change nothing; a negative or oversized count erases
    // up to the end.
    if (position < 0 || position >= length || count == 0) {
        return;
    }
    int available = length - position;
    if (count < 0 || count > available) {
        count = available;
    }
    Unshare();
    // The move includes the terminator. For "abcdef" with (1, 2), the bytes "def\0" move to index
    // 1, giving "adef" with length 4.
    std::memmove(mRep->text + position, mRep->text + position + count, available - count + 1);
    mRep->length = length - count;
}

void TString::Replace(const TString& search, const TString& replacement, int flags, int start) {
    // Copies keep both texts intact should either be this string.
    TString wanted(search);
    TString inserted(replacement);
    int wantedLength = wanted.Length();
    int insertedLength = inserted.Length();
    // An empty search text would match everywhere and never advance.
    if (wantedLength == 0 || Length() == 0) {
        return;
    }
    // Unsharing once before the loop is enough, because the later GrowTo calls keep the buffer
    // private.
    Unshare();
    int offset = start;
    for (;;) {
        // offset follows Find's convention, so with kBackwards it counts from the end.
        int position = Find(wanted, flags, offset);
        if (position < 0) {
            return;
        }
        int length = Length();
        int newLength = length - wantedLength + insertedLength;
        // The buffer only ever grows here; when the replacement is shorter, the existing buffer is
        // already large enough.
        GrowTo(newLength + 1);
        char* text = mRep->text;
        if (insertedLength != wantedLength) {
            // The tail after the match, terminator included, is moved to its new place before the
            // replacement is copied in.
            std::memmove(text + position + insertedLength, text + position + wantedLength,
                         length - position - wantedLength + 1);
        }
        std::memcpy(text + position, inserted.c_str(), insertedLength);
        mRep->length = newLength;
        if (!(flags & kReplaceAll)) {
            return;
        }
        if (flags & kBackwards) {
            // The next match must end where this one began.
            if (position < wantedLength) {
                return;
            }
            // Backwards, Find starts at newLength - wantedLength - offset, so this offset makes it
            // start at position - wantedLength. For "a-b-c" with "-" to "+", the first match is at
            // 3, the offset becomes 2, and the next search finds 1.
            offset = newLength - position;
        } else {
            // The search goes on after the inserted text, so a replacement that contains the
            // search text, such as "a" to "aa", is never matched again.
            offset = position + insertedLength;
        }
    }
}
