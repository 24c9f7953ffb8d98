// Whether the player owns an upgrade, as a named value's modifier that names
// one asks it. The upgrade catalogue lives above the values and enters the
// registry (game/managers/registry.h) as kEntry.
#pragma once

#include <memory>

#include "foundation/text/tstring.h"

class VUpgradeOwnership {
public:
    static constexpr char kEntry[] = "upgrade ownership";

    virtual ~VUpgradeOwnership() = default;

    // Owns nothing.
    static std::shared_ptr<VUpgradeOwnership> Idle();

    virtual bool IsUpgradeOwned(const TString& name, const TString& category) const = 0;
};
