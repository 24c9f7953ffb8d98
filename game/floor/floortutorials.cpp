#include "game/floor/floortutorials.h"

#include "game/managers/registry.h"

std::shared_ptr<VFloorTutorials> VFloorTutorials::Get() {
    return VRegistry<VFloorTutorials>::Get(kEntry);
}

std::shared_ptr<VFloorTutorials> VFloorTutorials::GetIfCreated() {
    return VRegistry<VFloorTutorials>::GetIfLiving(kEntry);
}

std::shared_ptr<VFloorTutorials> VFloorTutorials::Idle() {
    static const auto idle = std::make_shared<VIdleFloorTutorials>();
    return idle;
}
