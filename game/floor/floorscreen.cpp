#include "game/floor/floorscreen.h"

namespace {

VFloorScreen* gFloorScreen = nullptr;

}  // namespace

VFloorScreen* VFloorScreen::GetCurrent() {
    return gFloorScreen;
}

void VFloorScreen::SetCurrent(VFloorScreen* screen) {
    gFloorScreen = screen;
}
