// FreeType's own unhinted anti-aliased rendering of an outline: the coverage
// the converter checks fill rules against and a converted glyph is compared
// with.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <vector>

namespace mvecfont {

// The outline (26.6 pixels, y up) on a square frame of side pixels, rows from
// the top; false when FreeType cannot render it.
bool RenderCoverage(FT_Library library, const FT_Outline& outline, int side, std::vector<uint8_t>& pixels);

}  // namespace mvecfont
