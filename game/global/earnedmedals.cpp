/*
 * Gives a single shared VEarnedMedals that earns nothing: its medals XML is always empty.
 */
#include "game/global/earnedmedals.h"

namespace {

class VNoMedals : public VEarnedMedals {
public:
    TString GetMedalsXml() const override { return TString(); }
};

}  // namespace

std::shared_ptr<VEarnedMedals> VEarnedMedals::Idle() {
    static const auto none = std::make_shared<VNoMedals>();
    return none;
}
