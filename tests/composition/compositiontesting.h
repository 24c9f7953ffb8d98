// An animation host for the compositions' tests: its task list plays the
// animation scripts, and every random number is 4.
#pragma once

#include <cstdint>

#include "core/app/tasklist.h"
#include "scriptedsprites/animationhost.h"

class FixedAnimationHost : public TAnimationHost {
public:
    TTaskList& GetTaskList() override { return tasks; }
    uint32_t Rand() override { return 4; }
    TTaskList tasks;
};
