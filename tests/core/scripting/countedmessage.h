// A message that counts its own deletion, to show who deletes it and when.
#pragma once

#include <cstdint>

#include "core/app/message.h"

class CountedMessage : public TMessage {
public:
    CountedMessage(int32_t type, const char* name, int& deletions)
        : TMessage(type, name, nullptr), mDeletions(deletions) {}
    ~CountedMessage() override { ++mDeletions; }

private:
    int& mDeletions;
};
