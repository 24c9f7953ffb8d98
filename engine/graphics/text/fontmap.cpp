/*
 * Maps font names to vector fonts loaded through a file reader, which can be swapped for testing,
 * and keeps each loaded font for the life of the map. Lookups load on a miss: first the named
 * file, then the default font file, then the built-in font data. The result is stored under the
 * requested name whichever of these supplied it.
 */
#include "graphics/text/fontmap.h"

#include <cstring>

#include "foundation/log/debuglog.h"
#include "foundation/files/readfile.h"
#include "graphics/text/defaultfont.h"

const char* const TFontMap::kDefaultFontName = "__DEFAULT";
const char* const TFontMap::kDefaultFontFile = "fonts/default.mvec";

// The default constructor reads through ReadWholeFile.
TFontMap::TFontMap() : TFontMap(ReadWholeFile) {}

TFontMap::TFontMap(TFileReader reader) : mReader(std::move(reader)) {}

TFontMap& TFontMap::GetInstance() {
    static TFontMap instance;
    return instance;
}

TVecFont* TFontMap::Get(const TString& name) {
    auto found = mFonts.find(name);
    if (found != mFonts.end()) return found->second.get();

    // A fallback font is stored under the requested name too, so later lookups of that name return
    // it without touching the reader again.
    return (mFonts[name] = Load(name)).get();
}

std::unique_ptr<TVecFont> TFontMap::Load(const TString& name) {
    std::string contents;
    // The built-in name skips both file reads and the log line.
    if (std::strcmp(name.c_str(), kDefaultFontName) != 0) {
        // The default file is read only when the named file fails.
        if (mReader(name, contents) || mReader(kDefaultFontFile, contents)) {
            return std::make_unique<TVecFont>(std::vector<uint8_t>(contents.begin(), contents.end()));
        }
        // A font object always results; the line marks that the built-in
        // font stands in for a name that has no file at all.
        DebugLog("Font not found: %s", name.c_str());
    }
    return std::make_unique<TVecFont>(std::vector<uint8_t>(kDefaultFontData, kDefaultFontData + kDefaultFontSize));
}
