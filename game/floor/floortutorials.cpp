#include "game/floor/floortutorials.h"

namespace {

VFloorTutorials::Source gTutorialsGet = nullptr;
VFloorTutorials::Source gTutorialsGetIfCreated = nullptr;

}  // namespace

std::shared_ptr<VFloorTutorials> VFloorTutorials::Get() {
    return gTutorialsGet ? gTutorialsGet() : nullptr;
}

std::shared_ptr<VFloorTutorials> VFloorTutorials::GetIfCreated() {
    return gTutorialsGetIfCreated ? gTutorialsGetIfCreated() : nullptr;
}

void VFloorTutorials::SetSource(Source get, Source getIfCreated) {
    gTutorialsGet = get;
    gTutorialsGetIfCreated = getIfCreated;
}
