// The check behind the "checkframes" setting, for tests and diagnosis: a
// frame drawn by parts must show what the same state drawn whole shows,
// pixel for pixel. The window manager reads the partial frame, draws the
// frame again whole and hands both here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/rect.h"

class TRenderer;

class TFrameCheck {
public:
    static constexpr const char* kMessage = "partial frame differs from a whole redraw";
    // The frame statistics' group of the whole redraw.
    static constexpr const char* kGroup = "framecheck";
    // The side of the squares a difference is told in.
    static constexpr int kTile = 8;

    // Reads the screen as the partial frame left it; false when it cannot be
    // read, and then there is nothing to compare.
    bool TakePartial(TRenderer& renderer);
    // Reads the whole redraw and compares: a difference is logged with the
    // message and the differing rectangles, and the first one's pictures
    // are saved beside the log. False on a difference.
    bool CompareWhole(TRenderer& renderer);
    int GetFailures() const { return mFailures; }
    // The squares where two pictures of the width differ, merged into a few
    // rectangles.
    static std::vector<TRect> DifferingRects(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b,
                                             int width);

private:
    void SavePictures(const std::vector<TRect>& rects) const;

    std::vector<uint32_t> mPartial;
    std::vector<uint32_t> mWhole;
    int mWidth = 0;
    int mHeight = 0;
    int mFailures = 0;
};
