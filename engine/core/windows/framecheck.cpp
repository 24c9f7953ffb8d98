#include "core/windows/framecheck.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "foundation/debuglog.h"
#include "foundation/dirtyregion.h"
#include "graphics/image/pngwrite.h"
#include "graphics/render/renderer.h"

namespace {

std::string Describe(const std::vector<TRect>& rects) {
    std::string text;
    for (const TRect& rect : rects) {
        char line[64];
        std::snprintf(line, sizeof line, "%s(%d,%d)-(%d,%d)", text.empty() ? "" : " ", rect.left, rect.top,
                      rect.right, rect.bottom);
        text += line;
    }
    return text;
}

bool TileDiffers(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int width, int height, int left,
                 int top) {
    for (int y = top; y < std::min(top + TFrameCheck::kTile, height); ++y) {
        for (int x = left; x < std::min(left + TFrameCheck::kTile, width); ++x) {
            size_t at = static_cast<size_t>(y) * width + x;
            if (a[at] != b[at]) return true;
        }
    }
    return false;
}

}  // namespace

bool TFrameCheck::TakePartial(TRenderer& renderer) {
    TRect screen = renderer.GetScreenRect();
    mWidth = screen.right - screen.left;
    mHeight = screen.bottom - screen.top;
    return renderer.ReadScreen(mPartial) && mPartial.size() == static_cast<size_t>(mWidth) * mHeight;
}

bool TFrameCheck::CompareWhole(TRenderer& renderer) {
    if (!renderer.ReadScreen(mWhole) || mWhole.size() != mPartial.size() || mWhole == mPartial) return true;
    std::vector<TRect> rects = DifferingRects(mPartial, mWhole, mWidth);
    std::string where = Describe(rects);
    DebugLog("%s: %s", kMessage, where.c_str());
    std::fprintf(stderr, "%s: %s\n", kMessage, where.c_str());
    if (mFailures++ == 0) SavePictures(rects);
    return false;
}

std::vector<TRect> TFrameCheck::DifferingRects(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b,
                                                int width) {
    TDirtyRegion region;
    if (width <= 0 || a.size() != b.size()) return {};
    int height = static_cast<int>(a.size() / static_cast<size_t>(width));
    for (int top = 0; top < height; top += kTile) {
        for (int left = 0; left < width; left += kTile) {
            if (!TileDiffers(a, b, width, height, left, top)) continue;
            region.Add(TRect(left, top, std::min(left + kTile, width), std::min(top + kTile, height)));
        }
    }
    return region.Rects();
}

// Beside the log, where a player's report finds them; nowhere without one.
void TFrameCheck::SavePictures(const std::vector<TRect>& rects) const {
    std::filesystem::path log(GetLogPath().c_str());
    if (log.empty()) return;
    std::filesystem::path folder = log.parent_path();
    SavePng((folder / "framecheck-partial.png").string(), mPartial.data(), mWidth, mHeight);
    SavePng((folder / "framecheck-whole.png").string(), mWhole.data(), mWidth, mHeight);
    std::ofstream((folder / "framecheck-rects.txt").string()) << Describe(rects) << '\n';
}
