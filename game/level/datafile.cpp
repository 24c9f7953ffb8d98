/*
 * Reads data files with guards: a size check before parsing, a check that the parse is whole, then
 * one callback per top-level element of the wanted name. The number readers accept a whole field
 * only as one finite, non-negative decimal within a limit. On any other text they leave the output
 * alone, so callers keep their defaults.
 */
#include "game/level/datafile.h"

#include <cmath>
#include <cstdlib>

#include "foundation/log/debuglog.h"
#include "foundation/files/file.h"
#include "foundation/xml/xmlnode.h"

namespace {

// The bytes of the file; -1 when it cannot be opened.
long FileSize(const TString& fileName) {
    TFile* file = FileOpen(fileName, kFileReadBinary);
    if (!file) return -1;
    long size = file->GetSize();
    FileClose(file);
    return size;
}

}  // namespace

bool ReadDataFile(const TString& fileName, const char* element, const char* reader,
                  const std::function<void(TXmlNode&)>& read) {
    // A file that cannot be opened gives -1 here and passes this check; the failed LoadFile below
    // then reports it.
    if (FileSize(fileName) > kMaxDataFileBytes) {
        DebugLog("%s: %s is larger than %li bytes, more than any needs; not read", reader, fileName.c_str(),
                 kMaxDataFileBytes);
        return false;
    }
    TXmlNode document;
    if (!document.LoadFile(fileName)) {
        DebugLog("%s: cannot read %s", reader, fileName.c_str());
        return false;
    }
    if (!document.IsWhole()) {
        DebugLog("%s: %s is cut short or malformed; not read", reader, fileName.c_str());
        return false;
    }
    bool found = false;
    TString name;
    TXmlNode* child = nullptr;
    // Every matching element is passed on, so a file with two such elements hands both, in order,
    // to the same callback.
    for (document.ResetChildIterator(); document.NextChild(name, child);) {
        if (name != element) continue;
        found = true;
        read(*child);
    }
    if (!found) DebugLog("%s: no \"%s\" element in %s", reader, element, fileName.c_str());
    return found;
}

bool ReadDataNumber(const TString& text, float limit, float& value) {
    const char* start = text.c_str();
    char* end = nullptr;
    double number = std::strtod(start, &end);
    // Text that does not begin with a number fails here.
    if (end == start) return false;
    while (*end == ' ') ++end;
    // After the number only spaces may follow. "12 x", "inf", "nan" and "-1" all fail, and so does
    // "101" against a limit of 100.
    if (*end != '\0' || !std::isfinite(number) || number < 0.0 || number > limit) return false;
    value = static_cast<float>(number);
    return true;
}

bool ReadDataCount(const TString& text, int limit, int& value) {
    float number = 0.0f;
    // The float must equal its floor, so "3.5" fails while "3.0" gives 3; the limit is compared as
    // a float.
    if (!ReadDataNumber(text, static_cast<float>(limit), number) || number != std::floor(number)) return false;
    value = static_cast<int>(number);
    return true;
}
