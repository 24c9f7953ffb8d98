// The renderer's statistics overlay as laid-out text: version, frame rate,
// sprite count, memory and what the last frame asked of the driver (in all
// and by the groups that filled most), in red over a black box at the
// screen's top-left.
#pragma once

#include <memory>

#include "graphics/render/statsoverlay.h"
#include "graphics/text/textlayout.h"

namespace display {
struct FrameStats;
}

class TTextLayoutOverlay : public TStatsOverlay {
public:
    void Draw(TRenderer& renderer) override;

    // The overlay's mark-up with the figures filled in; the frame's pixels
    // over the screen's are its overdraw.
    static TString FormatStatistics(float framesPerSecond, const display::FrameStats& frame, const TRect& screen);
    // Null before the first overlay frame.
    const TTextLayout* GetLayout() const { return mLayout.get(); }

private:
    std::unique_ptr<TTextLayout> mLayout;
};
