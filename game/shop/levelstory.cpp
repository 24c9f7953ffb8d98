/*
 * Keeps one story pointer in a file-local global that Set replaces and Get returns.
 */
#include "game/shop/levelstory.h"

namespace {

VLevelStory* gLevelStory = nullptr;

}  // namespace

VLevelStory* VLevelStory::Get() {
    return gLevelStory;
}

void VLevelStory::Set(VLevelStory* story) {
    gLevelStory = story;
}
