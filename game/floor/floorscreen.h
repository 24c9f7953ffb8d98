// The level screen as the floor's walkers and customers see it: the level's
// mode and clock, its chocolates and chocolatier, the takings they bring and
// the texts that rise over the floor. The screen lives above the floor and
// makes itself current when it opens; the floor asks through this.
#pragma once

#include <memory>

#include "foundation/math/vector.h"
#include "foundation/text/tstring.h"

class RActiveTextLayer;
class RTimer;
class VChocolateVendor;
class VCustomer;
class VFloatingText;
class VPlayer;
class ZonePoint;

class VFloorScreen {
public:
    // Combo kinds: an order taken, an item served, money collected.
    enum { kMenuCombo = 1, kServiceCombo = 2, kPayoutCombo = 4 };

    // The level screen made last and not yet gone; null outside a level.
    static VFloorScreen* GetCurrent();

    virtual bool IsEndlessMode() const = 0;
    // A level is loaded that asks for the pre-level shop.
    virtual bool LevelNeedsPrelevel() const = 0;
    // The level's clock; null without one.
    virtual RTimer* GetLevelTimer() = 0;
    // Where floating texts go; null when there is none.
    virtual RActiveTextLayer* GetTextLayer() const = 0;
    // The floor's words over the floor, moved where over their whole life
    // they cover no waiting customer's face or bubble, the airship's bubble
    // or a tip's panel; dropped where there is no text layer.
    virtual void ShowWords(std::unique_ptr<VFloatingText> words) const = 0;
    // Something the shop lost, named by the string table's label, rising
    // from the floor's point.
    virtual void ShowLoss(const TString& label, const TVec2& at) const = 0;
    // Money collected from the customer at the point.
    virtual void AddPayment(float amount, const TVec2& point, const std::shared_ptr<VCustomer>& customer) = 0;
    // A step of a chain of the kind.
    virtual void Combo(int kind) = 0;
    virtual const std::shared_ptr<VChocolateVendor>& GetChocolateVendor() const = 0;
    virtual const std::shared_ptr<VPlayer>& GetPlayer() const = 0;
    // The chocolatier walks along routes of the zone graph.
    virtual bool IsStation16Active() const = 0;
    // The chocolatier reached the point: the station there, if any, meets him.
    virtual void MeetAt(const std::shared_ptr<VPlayer>& player, const std::shared_ptr<ZonePoint>& point) = 0;

protected:
    // The screen the floor stands on from now; null for none.
    static void SetCurrent(VFloorScreen* screen);
    virtual ~VFloorScreen() = default;
};
