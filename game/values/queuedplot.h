// Whether a step of the plot is queued in the current level, as a named
// value's modifier that names one asks it. The plot lives above the values
// and enters the registry (game/managers/registry.h) as kEntry.
#pragma once

#include <memory>

#include "foundation/text/tstring.h"

class VQueuedPlot {
public:
    static constexpr char kEntry[] = "queued plot";

    virtual ~VQueuedPlot() = default;

    // Queues no step.
    static std::shared_ptr<VQueuedPlot> Idle();

    virtual bool IsStepQueued(const TString& name) const = 0;
};
