// A station as the customer who stands at it sees it: the counter she takes
// her place at, which hears her pointer events as its own and on which her
// money lies. Stations live above the floor and are counters.
#pragma once

#include <memory>

#include "foundation/math/vector.h"
#include "game/objects/suspendable.h"

class VCustomer;
class ZonePoint;

class VCounter : public VSuspendable {
public:
    using VSuspendable::VSuspendable;

    // False when the counter takes no customer now.
    virtual bool AttachCustomer(const std::shared_ptr<VCustomer>& customer) = 0;
    // The customer, who leaves the counter; empty when none.
    virtual std::shared_ptr<VCustomer> DetachCustomer() = 0;
    // Answers the pointer as what a visit would do changes.
    virtual void UpdatePointer() = 0;
    // Where the customer stands; empty when the zone graph has no such point.
    virtual const std::shared_ptr<ZonePoint>& GetCustomerPoint() const = 0;
    // Where a paying customer's money shows.
    virtual const TVec2& GetMoneyPosition() const = 0;
};
