/*
 * Supplies VProgressPart::Idle: one shared part, made on first call, whose LoadProgress does
 * nothing.
 */
#include "game/global/progresspart.h"

namespace {

class VIdleProgressPart : public VProgressPart {
public:
    void LoadProgress() override {}
};

}  // namespace

std::shared_ptr<VProgressPart> VProgressPart::Idle() {
    static const auto idle = std::make_shared<VIdleProgressPart>();
    return idle;
}
