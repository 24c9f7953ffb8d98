/*
 * Compares a frame drawn by parts with the same state drawn whole. TakePartial records the screen
 * size and reads the partial frame. CompareWhole, which must follow it, reads the whole redraw and
 * compares the two buffers exactly. On a difference, DifferingRects cuts the screen into kTile
 * squares and merges the differing ones through TDirtyRegion. TellDifference reports them, and on
 * the first failure saves both pictures and the rectangles beside the log. Every message goes to
 * the debug log and standard error.
 */
#include "core/windows/framecheck.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "foundation/log/debuglog.h"
#include "graphics/dirtyregion.h"
#include "graphics/image/pngwrite.h"
#include "graphics/render/renderer.h"

namespace {

std::string Describe(const std::vector<TRect>& rects) {
    std::string text;
    for (const TRect& rect : rects) {
        char line[64];
        // Rectangles are written as "(left,top)-(right,bottom)" and separated by one space; one
        // that does not fit 64 bytes is cut short.
        std::snprintf(line, sizeof line, "%s(%d,%d)-(%d,%d)", text.empty() ? "" : " ", rect.left, rect.top,
                      rect.right, rect.bottom);
        text += line;
    }
    return text;
}

// In the log and on standard error: a test's or a player's run shows it.
__attribute__((format(printf, 1, 2))) void SayFrameCheck(const char* format, ...) {
    // Messages longer than 1023 characters are truncated.
    char line[1024];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    DebugLog("%s", line);
    std::fprintf(stderr, "%s\n", line);
}

bool IsPowerOfTen(int count) {
    while (count >= 10 && count % 10 == 0) count /= 10;
    return count == 1;
}

bool TileDiffers(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int width, int height, int left,
                 int top) {
    // Edge tiles are clipped: at width 20 the tile starting at 16 covers columns 16 to 19 only.
    for (int y = top; y < std::min(top + TFrameCheck::kTile, height); ++y) {
        for (int x = left; x < std::min(left + TFrameCheck::kTile, width); ++x) {
            // The index is computed in size_t so large screens do not overflow int.
            size_t at = static_cast<size_t>(y) * width + x;
            if (a[at] != b[at]) return true;
        }
    }
    return false;
}

}  // namespace

bool TFrameCheck::TakePartial(TRenderer& renderer) {
    TRect screen = renderer.GetScreenRect();
    // The size is taken from the partial frame only. A whole redraw of another size fails Read's
    // size check.
    mWidth = screen.right - screen.left;
    mHeight = screen.bottom - screen.top;
    return Read(renderer, mPartial);
}

bool TFrameCheck::CompareWhole(TRenderer& renderer) {
    // A whole frame that cannot be read counts as no difference and is not counted as checked.
    if (!Read(renderer, mWhole)) return true;
    ++mChecked;
    // Vector equality compares the sizes and every pixel.
    if (mWhole == mPartial) return true;
    TellDifference(DifferingRects(mPartial, mWhole, mWidth));
    return false;
}

bool TFrameCheck::Read(TRenderer& renderer, std::vector<uint32_t>& pixels) {
    // Needs a positive width and exactly width times height pixels.
    if (renderer.ReadScreen(pixels) && mWidth > 0 && pixels.size() == static_cast<size_t>(mWidth) * mHeight) {
        return true;
    }
    // The cannot-run line is told only once per TFrameCheck.
    if (!mToldCannotRun) SayFrameCheck("%s", kCannotRun);
    mToldCannotRun = true;
    return false;
}

// A fault that lasts differs on every frame: the log tells the first
// difference and then only how many there have been.
void TFrameCheck::TellDifference(const std::vector<TRect>& rects) {
    ++mFailures;
    // Only the first failure describes its rectangles and saves pictures. Later ones are told at
    // counts 10, 100, 1000 and so on.
    if (mFailures == 1) {
        SayFrameCheck("%s: %s", kMessage, Describe(rects).c_str());
        if (!SavePictures(rects)) SayFrameCheck("%s beside the log", kNotKept);
    } else if (IsPowerOfTen(mFailures)) {
        SayFrameCheck("%s: %d frames so far", kMessage, mFailures);
    }
}

std::vector<TRect> TFrameCheck::DifferingRects(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b,
                                                int width) {
    TDirtyRegion region;
    // A non-positive width or buffers of different sizes give no rectangles.
    if (width <= 0 || a.size() != b.size()) return {};
    // The height follows from the pixel count; a trailing partial row is ignored.
    int height = static_cast<int>(a.size() / static_cast<size_t>(width));
    // A 20 by 10 screen is scanned as tiles at left 0, 8 and 16 and top 0 and 8, with the last
    // ones clipped to 20 and 10.
    for (int top = 0; top < height; top += kTile) {
        for (int left = 0; left < width; left += kTile) {
            if (!TileDiffers(a, b, width, height, left, top)) continue;
            region.Add(TRect(left, top, std::min(left + kTile, width), std::min(top + kTile, height)));
        }
    }
    return region.Rects();
}

// Beside the log, where a player's report finds them; nowhere without one.
bool TFrameCheck::SavePictures(const std::vector<TRect>& rects) const {
    std::filesystem::path log(GetLogPath().c_str());
    // Without a log path nothing is saved, and the pictures count as not kept.
    if (log.empty()) return false;
    std::filesystem::path folder = log.parent_path();
    // All three files are attempted even when an earlier one fails; the result reports whether all
    // succeeded.
    bool partial = SavePng((folder / "framecheck-partial.png").string(), mPartial.data(), mWidth, mHeight);
    bool whole = SavePng((folder / "framecheck-whole.png").string(), mWhole.data(), mWidth, mHeight);
    std::ofstream text((folder / "framecheck-rects.txt").string());
    text << Describe(rects) << '\n';
    text.close();
    return partial && whole && text.good();
}
