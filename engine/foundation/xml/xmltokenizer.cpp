/*
 * Turns a byte stream into XML tokens. TGetChar and its string and file sources hand out bytes
 * through a push-back stack, GetUtf8 groups those bytes into characters, and XmlNextToken cuts the
 * characters into mark-up, quoted and bare runs. Short texts with no entity are drawn from the
 * source's TXmlTextCache. Each read stops at a stopper character, which goes back on the stack so
 * the next call sees it first.
 */
#include "foundation/xml/xmltokenizer.h"

#include "foundation/files/file.h"
#include "foundation/xml/xmlescape.h"

#include <cstring>
#include <string>

namespace {

constexpr size_t kTokenReserve = 256;

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsMarkupChar(char c)
{
    return c == '<' || c == '>' || c == '=';
}

// Shared texts of the mark-up tokens: a copy takes no memory of its own.
const TString& MarkupText(char c)
{
    static const TString kOpen("<");
    static const TString kClose(">");
    static const TString kEquals("=");
    return c == '<' ? kOpen : c == '>' ? kClose : kEquals;
}

// Counts continuation bytes from the lead byte alone: 0xC3 gives 1, 0xE2 gives 2, 0xF0 and above
// give 3. ASCII and stray continuation bytes (0x80..0xBF) give 0 and stand as one-byte characters.
int ContinuationBytes(int lead)
{
    if (lead >= 0xF0) {
        return 3;
    }
    if (lead >= 0xE0) {
        return 2;
    }
    return lead >= 0xC0 ? 1 : 0;
}

// Reads up to whitespace or mark-up; the stopper is pushed back, and so is a
// "/" that ends the run right before ">".
void ReadBareRun(TGetChar& source, std::string& raw)
{
    char group[4];
    for (int count; (count = source.GetUtf8(group)) > 0;) {
        if (count == 1 && (IsSpace(group[0]) || IsMarkupChar(group[0]))) {
            source.UngetChar(static_cast<unsigned char>(group[0]));
            // The stack is last in, first out, so pushing ">" before "/" makes the next reads give
            // "/" then ">". The run "a/>" leaves "a" as the run. A run that is only "/" keeps it,
            // since its size must exceed 1.
            if (group[0] == '>' && raw.size() > 1 && raw.back() == '/') {
                source.UngetChar('/');
                raw.pop_back();
            }
            return;
        }
        raw.append(group, count);
    }
}

void ReadQuotedRun(TGetChar& source, std::string& raw)
{
    char group[4];
    // Reads up to the closing quote or the end of input. The closing quote is consumed, not pushed
    // back; the caller has already taken the opening one.
    for (int count; (count = source.GetUtf8(group)) > 0 && group[0] != '"';) {
        raw.append(group, count);
    }
}

// A multiply-and-xor hash over the bytes. It only picks a cache slot, so a collision just costs a
// text made afresh.
size_t HashBytes(const char* bytes, size_t size)
{
    size_t hash = 2166136261u;
    for (size_t i = 0; i < size; ++i) {
        hash = (hash ^ static_cast<unsigned char>(bytes[i])) * 16777619u;
    }
    return hash;
}

} // namespace

TString TXmlTextCache::Get(const char* bytes, size_t size)
{
    // Empty texts and texts longer than kMaxCached skip the cache. Any other text maps to one of
    // kSlots slots by hash. A different text landing on the same slot replaces it, so only the
    // latest of colliding texts is shared.
    if (size == 0 || size > kMaxCached) {
        return TString(bytes, int(size));
    }
    TString& slot = mSlots[HashBytes(bytes, size) % kSlots];
    // A text cut short by a NUL byte never matches, and is made afresh.
    if (size_t(slot.Length()) != size || std::memcmp(slot.c_str(), bytes, size) != 0) {
        slot = TString(bytes, int(size));
    }
    return slot;
}

int TGetChar::GetChar()
{
    // Once the source is ended, even pushed-back bytes are no longer handed out.
    if (mEnded) {
        return -1;
    }
    if (!mPushedBack.empty()) {
        const int byte = mPushedBack.back();
        mPushedBack.pop_back();
        return byte;
    }
    return ReadByte();
}

int TGetChar::UngetChar(int byte)
{
    if (byte < 0) {
        return -1;
    }
    mPushedBack.push_back(static_cast<unsigned char>(byte));
    return byte;
}

int TGetChar::GetUtf8(char group[4])
{
    const int lead = GetChar();
    if (lead < 0) {
        return 0;
    }
    group[0] = char(lead);
    const int more = ContinuationBytes(lead);
    // The count depends only on the lead byte; the bytes that follow are taken as they come,
    // whatever their value.
    for (int i = 1; i <= more; ++i) {
        const int byte = GetChar();
        group[i] = char(byte < 0 ? 0xFF : byte);
    }
    return more + 1;
}

void TGetChar::Rewind()
{
    // Pushed-back bytes belong to the old position, so they are dropped before the source seeks.
    mPushedBack.clear();
    mEnded = false;
    RewindSource();
}

int TGetCharString::ReadByte()
{
    return mPosition < mSize ? static_cast<unsigned char>(mData[mPosition++]) : -1;
}

TGetCharFile::TGetCharFile(const TString& name) : mFile(FileOpen(name, kFileReadBinary)) {}

TGetCharFile::~TGetCharFile()
{
    if (mFile != nullptr) {
        FileClose(mFile);
    }
}

int TGetCharFile::ReadByte()
{
    return mFile != nullptr ? FileGetc(mFile) : -1;
}

void TGetCharFile::RewindSource()
{
    if (mFile != nullptr) {
        FileSeek(mFile, 0, kSeekStart);
    }
}

bool TGetCharFile::ReadAll(std::vector<char>& out, long limit)
{
    if (mFile == nullptr) {
        return false;
    }
    const long size = mFile->GetSize();
    if (size < 0 || size > limit) {
        return false;
    }
    // Clears the push-back stack and returns to the start, so bytes already parsed or pushed back
    // do not skew the whole-file read.
    Rewind();
    out.resize(size_t(size));
    return FileRead(mFile, out.data(), out.size()) == out.size();
}

void XmlNextToken(TGetChar& source, TXmlToken& token)
{
    // Kept from token to token, so a long document does not allocate for each.
    thread_local std::string raw;
    raw.clear();
    raw.reserve(kTokenReserve);
    token.quoted = false;
    char group[4];
    int count;
    // Skips whitespace. The loop leaves group and count holding the first other character, or
    // count 0 at the end.
    while ((count = source.GetUtf8(group)) == 1 && IsSpace(group[0])) {
    }
    if (count == 1 && IsMarkupChar(group[0])) {
        token.text = MarkupText(group[0]);
        token.entity = false;
        return;
    }
    if (count == 1 && group[0] == '"') {
        token.quoted = true;
        ReadQuotedRun(source, raw);
    } else if (count > 0) {
        raw.assign(group, count);
        ReadBareRun(source, raw);
    }
    // Most runs hold no entity: they are their own text.
    if (std::memchr(raw.data(), '&', raw.size()) == nullptr) {
        token.entity = false;
        token.text = source.texts.Get(raw.data(), raw.size());
        return;
    }
    // Only runs holding "&" are unescaped; XmlUnescape also reports through token.entity whether
    // the text began with an entity.
    token.text = XmlUnescape(raw.data(), int(raw.size()), &token.entity);
}
