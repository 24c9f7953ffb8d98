/*
 * Wraps the caller's zero-filled buffer, side by side bytes, as an 8-bit grey FreeType bitmap with
 * a positive pitch, so FreeType leaves one coverage byte per pixel in pixels, rows from the top.
 */
#include "tools/mvecfont/coverage.h"

#include FT_OUTLINE_H

namespace mvecfont {

bool RenderCoverage(FT_Library library, const FT_Outline& outline, int side, std::vector<uint8_t>& pixels) {
    pixels.assign(static_cast<size_t>(side) * side, 0);
    FT_Bitmap bitmap = {};
    bitmap.rows = side;
    bitmap.width = side;
    bitmap.pitch = side;
    bitmap.buffer = pixels.data();
    bitmap.num_grays = 256;
    bitmap.pixel_mode = FT_PIXEL_MODE_GRAY;
    return FT_Outline_Get_Bitmap(library, const_cast<FT_Outline*>(&outline), &bitmap) == 0;
}

}  // namespace mvecfont
