// The medals the player earned, as the scores carry them: the achievements
// enter the registry (game/managers/registry.h) as the source.
#pragma once

#include <memory>

#include "foundation/text/tstring.h"

class VEarnedMedals {
public:
    static constexpr char kEntry[] = "earned medals";

    virtual ~VEarnedMedals() = default;

    // Earns none.
    static std::shared_ptr<VEarnedMedals> Idle();

    // Empty for none.
    virtual TString GetMedalsXml() const = 0;
};
