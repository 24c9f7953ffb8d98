// The level screen as the stations and machines see it: the floor's view,
// and the stations, the zone graph and the level's end and takings besides.
// The screen lives above the machines and makes itself current when it
// opens; the machines ask through this.
#pragma once

#include <map>
#include <memory>

#include "game/floor/floorscreen.h"

class VChocolate;
class VSprite;
class VStation;
class ZoneController;

class VMachineScreen : public VFloorScreen {
public:
    // The level screen made last and not yet gone; null outside a level.
    static VMachineScreen* GetCurrent();

    virtual const std::shared_ptr<ZoneController>& GetZoneController() const = 0;
    // By lower-cased name.
    virtual const std::map<TString, std::shared_ptr<VStation>>& GetStations() const = 0;
    // Empty when there is no such station.
    virtual std::shared_ptr<VStation> FindStation(const TString& name) const = 0;
    // The station named "station%0.2i".
    virtual std::shared_ptr<VStation> FindStationByNumber(int number) const = 0;
    // Which of two chocolates a machine should work on with the option at
    // the stage: the one the first waiting customer wants; empty when no
    // customer wants either.
    virtual std::shared_ptr<VChocolate> PassItemToStation(const std::shared_ptr<VChocolate>& first,
                                                          const std::shared_ptr<VChocolate>& second, int selection,
                                                          int stage) const = 0;
    // The sprite shows among the level's sprites.
    virtual void AddToFloor(const std::shared_ptr<VSprite>& sprite) = 0;
    // An end is set or done, or the story level's time is up.
    virtual bool IsLevelClosing() = 0;
    virtual void SetDeliveryBusy(bool busy) = 0;
    // Money earned at the point, with the customer's tip (none without one).
    virtual void BookPayment(float amount, const TVec2& point, const std::shared_ptr<VCustomer>& customer) = 0;
};
