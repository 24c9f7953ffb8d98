// What named-value modifiers ask of the upgrade and plot managers: whether an
// upgrade is owned (the upgrade manager answers, through the question it sets
// here when it is made) and whether a plot step is queued (the plot answers
// through the registry while it lives, game/values/queuedplot.h). Tests put
// in their own answers.
#pragma once

#include "foundation/text/tstring.h"

class VValueConditions {
public:
    virtual ~VValueConditions() = default;
    virtual bool IsUpgradeOwned(const TString& upgrade, const TString& category) const;
    virtual bool IsStepQueued(const TString& step) const;
};

// The conditions in use; never null.
const VValueConditions& GetValueConditions();
// Replaces them (not owned); null restores the default.
void SetValueConditions(const VValueConditions* conditions);

// The question the default conditions ask of the upgrades; without one
// nothing is owned.
using VUpgradeOwnership = bool (*)(const TString& upgrade, const TString& category);
void SetUpgradeOwnership(VUpgradeOwnership ownership);
