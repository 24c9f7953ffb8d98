// The check behind the "checkframes" setting, for tests and diagnosis: a
// frame drawn by parts must show what the same state drawn whole shows,
// pixel for pixel. The window manager reads the partial frame, draws the
// frame again whole and hands both here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/math/rect.h"

class TRenderer;

class TFrameCheck {
public:
    static constexpr const char* kMessage = "partial frame differs from a whole redraw";
    static constexpr const char* kCannotRun = "the frame check cannot run: the screen cannot be read back";
    static constexpr const char* kNotKept = "the frame check's pictures could not be kept";
    // The frame statistics' group of the whole redraw.
    static constexpr const char* kGroup = "framecheck";
    // The side of the squares a difference is told in.
    static constexpr int kTile = 8;

    // Reads the screen as the partial frame left it; false when it cannot be
    // read, and then there is nothing to compare. The first screen that
    // cannot be read is told in the log.
    bool TakePartial(TRenderer& renderer);
    // Reads the whole redraw and compares: the first difference is logged
    // with the message and the differing rectangles, and its pictures are
    // saved beside the log; later ones are told only as their count reaches
    // 10, 100, 1000... False on a difference.
    bool CompareWhole(TRenderer& renderer);
    int GetFailures() const { return mFailures; }
    // The frames compared pixel for pixel.
    int GetChecked() const { return mChecked; }
    // The squares where two pictures of the width differ, merged into a few
    // rectangles.
    static std::vector<TRect> DifferingRects(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b,
                                             int width);

private:
    // False, with a line, when the screen could not be read.
    bool Read(TRenderer& renderer, std::vector<uint32_t>& pixels);
    void TellDifference(const std::vector<TRect>& rects);
    bool SavePictures(const std::vector<TRect>& rects) const;

    std::vector<uint32_t> mPartial;
    std::vector<uint32_t> mWhole;
    int mWidth = 0;
    int mHeight = 0;
    int mFailures = 0;
    int mChecked = 0;
    bool mToldCannotRun = false;
};
