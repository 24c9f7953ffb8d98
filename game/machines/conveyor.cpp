/*
 * Moves chocolates along a circular arc, one step per frame. Load reads the arc and each station's
 * polar point into mStations. Interact takes a shaped chocolate from a hand, and AddToBelt puts it
 * at the start angle. Update calls MoveBelt, which for each entry finds the stations around its
 * angle, offers the entry as a gift when it passes a new one, then advances it. Entries that were
 * taken, expired or ran past the end are erased. Entries move in list order, and each slows when
 * it comes close to the one moved just before it.
 */
#include "game/machines/conveyor.h"

#include <cmath>

#include "core/scripting/luaobject.h"
#include "game/chocolates/chocolate.h"
#include "game/floor/customer.h"
#include "game/floor/player.h"
#include "game/machines/disposal.h"
#include "game/scripting/luastyle.h"
#include "game/values/valuemanager.h"
#include "game/floor/refusal.h"
#include "game/machines/machinescreen.h"
#include "game/sprites/spritemanager.h"

namespace {

// A new entry counts as having passed this station.
const char kFirstStation[] = "station07";
// The bin that is activated when an entry runs off the end of the belt.
const char kBin[] = "station15";
// Within this many radians of the entry ahead an entry slows down.
constexpr float kCloseGap = 0.08f;
// Taken off a step in its own direction without ever reversing it: a step of 0.001 becomes 0, and
// a step of 0.003 becomes 0.0015.
constexpr float kCloseSlowdown = 0.0015f;
// Blockers are looked for among the stations numbered below this.
constexpr int kStationNumbers = 100;
// Mid-screen the counters leave a few pixels of the belt in view; a click
// this far below them still aims at it. No more than the belt is wide, so a
// point this far above such a click lies on the belt.
constexpr int kAimBelow = 6;

// Reads a table's first two numbers as x and y. A missing table gives the origin.
TVec2 PointOf(const TLuaTable* table) {
    if (!table) return TVec2(0, 0);
    return TVec2(static_cast<float>(table->GetNumberAt(1)), static_cast<float>(table->GetNumberAt(2)));
}

TVec2 PointOf(const VLuaStyle& description, const char* key) {
    std::unique_ptr<TLuaTable> table = description.GetSubTable(key);
    return PointOf(table.get());
}

bool IsWaiting(const VCustomer& customer) {
    // Every state from kArrived through kWaiting counts as waiting, so this relies on the order of
    // the enum.
    return customer.GetState() >= VCustomer::kArrived && customer.GetState() <= VCustomer::kWaiting;
}

float SlowedStep(float step) {
    return step > 0 ? std::max(0.0f, step - kCloseSlowdown) : std::min(0.0f, step + kCloseSlowdown);
}

}  // namespace

std::shared_ptr<VConveyor> VConveyor::Create(int number) {
    auto conveyor = std::make_shared<VConveyor>(number);
    Adopt(conveyor);
    return conveyor;
}

VConveyor::VConveyor(int number) : VStation(number, kConveyorStation) {}

VConveyor::~VConveyor() = default;

VConveyor::ArcPoint VConveyor::PolarOf(const TVec2& point) const {
    float dx = point.x - mCenter.x;
    // Screen y points down, so dy is flipped to make angles grow anticlockwise as seen on screen.
    float dy = mCenter.y - point.y;
    return {std::hypot(dx, dy), std::atan2(dy, dx)};
}

void VConveyor::Load(const std::shared_ptr<VLuaStyle>& description) {
    // Riding sprites leave their manager before the list is cleared, so a reload leaves none of
    // them behind on the floor.
    for (const BeltEntry& entry : mBelt) DropEntry(entry);
    mBelt.clear();
    mStations.clear();
    mCenter = TVec2(0, 0);
    mStartAngle = mEndAngle = mStartRadius = mEndRadius = mVelocity = 0;
    if (description) {
        mCenter = PointOf(*description, "arcCenter");
        // The start ignores the signs: its angle lies between 0 and pi/2.
        TVec2 start = PointOf(*description, "arcStart");
        float dx = std::fabs(start.x - mCenter.x);
        float dy = std::fabs(mCenter.y - start.y);
        mStartRadius = std::hypot(dx, dy);
        // For example, a start 30 to one side and 40 above or below the centre gives radius 50 and
        // angle atan2(40, 30), about 0.93, on either side.
        mStartAngle = std::atan2(dy, dx);
        ArcPoint end = PolarOf(PointOf(*description, "arcEnd"));
        mEndRadius = end.radius;
        mEndAngle = end.angle;
        mVelocity = static_cast<float>(description->GetNumber("arcVelocity", 0));
        if (std::unique_ptr<TLuaTable> stations = description->GetSubTable("stations")) {
            // "stations" is a flat list: names at odd indexes, each followed by its point. The
            // first empty name ends the list, and a repeated name keeps its last point.
            for (int i = 1;; i += 2) {
                TString name = stations->GetStringAt(i);
                if (name.Length() == 0) break;
                std::unique_ptr<TLuaTable> point(stations->GetTableAt(i + 1));
                mStations[name] = PolarOf(PointOf(point.get()));
            }
        }
    }
    VStation::Load(description);
}

void VConveyor::ApplyUpgrades() {
    ShowIfOwned("kConveyor1", true);
}

void VConveyor::Update(bool paused) {
    MoveBelt();
    VStation::Update(paused);
}

std::shared_ptr<VSprite> VConveyor::PickSprite(const TDrawState& parentState, const TPoint& point, int threshold,
                                               int depth) {
    if (std::shared_ptr<VSprite> picked = VStation::PickSprite(parentState, point, threshold, depth)) return picked;
    // The click is tested kAimBelow pixels higher against the belt's own hit area, so a click just
    // below the drawn belt still picks it.
    bool belowTheBelt = HitTest(TPoint(point.x, point.y - kAimBelow), parentState, threshold, 0);
    return belowTheBelt ? GetShared() : nullptr;
}

void VConveyor::Interact(const std::shared_ptr<VPlayer>& player, const std::shared_ptr<ZonePoint>& point) {
    VStation::Interact(player, point);
    if (!player) return;
    for (int hand : {VPlayer::kRightHand, VPlayer::kLeftHand}) {
        auto chocolate = std::dynamic_pointer_cast<VChocolate>(player->GetHeldItem(hand, nullptr));
        if (chocolate && !chocolate->IsUnshaped()) {
            player->TakeItemFromHand(hand);
            AddToBelt(chocolate);
            return;
        }
    }
    Refuse(GetShared(), "refused_belt");
}

void VConveyor::AddToBelt(const std::shared_ptr<VChocolate>& item) {
    if (!item) return;
    // lastStation starts as kFirstStation, so no gift is offered while that station is the entry's
    // previous one.
    mBelt.push_back({mStartAngle, kFirstStation, item});
    // A sprite of the floor's own, placed by its point on the belt: in
    // front of the counters the belt passes, behind whoever stands below it.
    item->SetSpriteLayer(GetSpriteLayer());
    if (std::shared_ptr<VSpriteManager> manager = GetManager()) manager->AddSprite(item);
    DoAnim("DoAnim", false, false, 0);
    std::shared_ptr<VValueManager> values = VValueManager::Get();
    // The level's highest count of entries on the belt is kept in "conveyor_max_this_level" and
    // only ever raised.
    int count = static_cast<int>(mBelt.size());
    if (count > values->GetInt("conveyor_max_this_level", 0)) {
        values->SetValue("conveyor_max_this_level", static_cast<float>(count), false);
    }
}

std::pair<TString, TString> VConveyor::FindNeighbours(float angle) const {
    const std::pair<const TString, ArcPoint>* previous = nullptr;
    const std::pair<const TString, ArcPoint>* next = nullptr;
    // A linear scan over all stations. A station exactly at the angle is neither previous nor
    // next, and on equal angles the first in map order is kept.
    for (const auto& station : mStations) {
        float at = station.second.angle;
        if (at > angle && (!next || at < next->second.angle)) next = &station;
        if (at < angle && (!previous || at > previous->second.angle)) previous = &station;
    }
    return {previous ? previous->first : TString(), next ? next->first : TString()};
}

VConveyor::ArcPoint VConveyor::StationAt(const TString& name) const {
    auto found = mStations.find(name);
    return found == mStations.end() ? ArcPoint() : found->second;
}

float VConveyor::RadiusAt(float angle, const TString& next, const TString& previous) const {
    // Up to mEndAngle the radius is interpolated from previous to next; past it the two swap
    // roles. For example, previous at angle 0.5 with radius 100 and next at 1.0 with radius 120
    // give radius 110 at angle 0.75.
    bool beforeEnd = angle <= mEndAngle;
    ArcPoint from = StationAt(beforeEnd ? previous : next);
    ArcPoint to = StationAt(beforeEnd ? next : previous);
    // Missing stations stand in with the arc's ends.
    float r0 = from.radius != 0 ? from.radius : (beforeEnd ? mStartRadius : mEndRadius);
    float r1 = to.radius != 0 ? to.radius : (beforeEnd ? mEndRadius : mStartRadius);
    float a0 = from.angle != 0 ? from.angle : (beforeEnd ? mStartAngle : mEndAngle);
    float a1 = to.angle != 0 ? to.angle : (beforeEnd ? mEndAngle : mStartAngle);
    // Equal angles would divide by zero, so the first radius is used.
    if (a1 == a0) return r0;
    return r0 + (r1 - r0) * (angle - a0) / (a1 - a0);
}

void VConveyor::MoveBelt() {
    float ahead = 0;
    for (auto entry = mBelt.begin(); entry != mBelt.end();) {
        auto [previous, next] = FindNeighbours(entry->angle);
        // The station check runs only when the previous station changes, so each station sees an
        // entry once. An entry that leaves at a station is not advanced.
        bool stays = previous == entry->lastStation || PassStation(*entry, previous);
        stays = stays && Advance(*entry, previous, next, ahead);
        // erase returns the entry that follows, so the loop neither skips nor revisits an entry.
        entry = stays ? std::next(entry) : mBelt.erase(entry);
    }
}

bool VConveyor::PassStation(BeltEntry& entry, const TString& previous) {
    // An expired chocolate leaves at the next station it passes, whether or not a customer stands
    // there.
    if (entry.item->IsExpired() || OfferGift(entry, previous)) {
        DropEntry(entry);
        return false;
    }
    entry.lastStation = previous;
    return true;
}

bool VConveyor::OfferGift(const BeltEntry& entry, const TString& stationName) const {
    VMachineScreen* screen = VMachineScreen::GetCurrent();
    std::shared_ptr<VStation> station = screen ? screen->FindStation(stationName) : nullptr;
    std::shared_ptr<VCustomer> customer = station ? station->GetCustomer() : nullptr;
    if (!customer) return false;
    // Only stations numbered from 1 up to below this one's id are checked, capped at
    // kStationNumbers; at station 5 these are stations 1 to 4. A waiting customer there with less
    // patience holds the gift back, and the entry rides on.
    int last = std::min(station->GetStationId(), kStationNumbers);
    for (int number = 1; number < last; ++number) {
        std::shared_ptr<VStation> other = screen->FindStationByNumber(number);
        const std::shared_ptr<VCustomer>& waiting = other ? other->GetCustomer() : nullptr;
        if (waiting && IsWaiting(*waiting) && waiting->GetPatience() < customer->GetPatience()) return false;
    }
    return customer->OfferComplimentary(entry.item);
}

bool VConveyor::Advance(BeltEntry& entry, const TString& previous, const TString& next, float& ahead) {
    float radius = RadiusAt(entry.angle, next, previous);
    // The step grows with the square of velocity over radius and with the frame time, divided by
    // the arc's span. For example, velocity 10, radius 100, a 16 frame and a span of 1 give 0.01 *
    // 16 = 0.16 radians.
    float spin = mVelocity / radius;
    float step = spin * spin * static_cast<float>(GetFrameTime()) / (mEndAngle - mStartAngle);
    // A degenerate arc cannot carry the item: it goes past the end.
    if (entry.angle > mEndAngle || radius == 0 || !std::isfinite(step)) {
        DropEntry(entry);
        DumpToDisposal();
        return false;
    }
    // ahead holds the angle of the entry moved just before this one, and the first entry compares
    // against 0.
    if (std::fabs(entry.angle + step - ahead) < kCloseGap) step = SlowedStep(step);
    entry.angle += step;
    ahead = entry.angle;
    // Converts back from polar form, subtracting the sine because screen y grows downward, and
    // offsets by the belt's own position.
    entry.item->SetPosition(GetPosition() + TVec2(mCenter.x + radius * std::cos(entry.angle),
                                                  mCenter.y - radius * std::sin(entry.angle)));
    return true;
}

void VConveyor::DropEntry(const BeltEntry& entry) {
    // The sprite is removed through the item's own manager; an item without a manager is left
    // alone.
    if (std::shared_ptr<VSpriteManager> manager = entry.item->GetManager()) manager->RemoveSprite(entry.item);
}

void VConveyor::DumpToDisposal() {
    VMachineScreen* screen = VMachineScreen::GetCurrent();
    std::shared_ptr<VStation> bin = screen ? screen->FindStation(kBin) : nullptr;
    // Only a station that is a VDisposal is activated.
    if (auto disposal = std::dynamic_pointer_cast<VDisposal>(bin)) disposal->Activate();
}
