#include "game/machines/machinescreen.h"

VMachineScreen* VMachineScreen::GetCurrent() {
    // The floor's screen, when it is one with stations and machines.
    return dynamic_cast<VMachineScreen*>(VFloorScreen::GetCurrent());
}
