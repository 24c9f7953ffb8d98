/*
 * Supplies the idle plot: one shared instance, made on first use, that answers that no step is
 * queued.
 */
#include "game/values/queuedplot.h"

namespace {

class VNoQueuedPlot : public VQueuedPlot {
public:
    bool IsStepQueued(const TString&) const override { return false; }
};

}  // namespace

std::shared_ptr<VQueuedPlot> VQueuedPlot::Idle() {
    static const auto none = std::make_shared<VNoQueuedPlot>();
    return none;
}
