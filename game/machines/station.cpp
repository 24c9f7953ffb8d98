/*
 * Builds a shop-floor station from its Lua description and runs what happens when the player
 * reaches it. Load drops the old state and reads the machines, the player points with their
 * facings and, for a plain counter, the customer point and money spot. ApplyUpgrades and
 * RelinkMachines then pick the tabletop art, count the enabled machines and decide whether clicks
 * are taken. A click walks the player to the nearest point; on arrival Interact visits the sole or
 * queued machines, then the customer and the waiting tutorials. When work or an order is pending
 * the player is recorded as waiting, and Update calls Interact again once the wait ends.
 */
#include "game/machines/station.h"

#include "core/app/gamestate.h"
#include "core/scripting/luaobject.h"
#include "game/floor/customer.h"
#include "game/floor/player.h"
#include "game/floor/zonecontroller.h"
#include "game/level/level.h"
#include "game/level/levelmanager.h"
#include "game/level/upgrademanager.h"
#include "game/machines/conveyor.h"
#include "game/machines/display.h"
#include "game/machines/disposal.h"
#include "game/machines/machine.h"
#include "game/objects/objectdescription.h"
#include "game/objects/suspendabletutorial.h"
#include "game/scripting/luastyle.h"
#include "game/floor/refusal.h"
#include "game/machines/machinescreen.h"
#include "game/sprites/hoverglow.h"
#include "lua/numbercast.h"

namespace {

// Zone names in the level's zone graph under which player points and customer points are looked
// up.
const char kPlayerZone[] = "avatar";
const char kCustomerZone[] = "customers";
const float kStationGlowStrength = 0.18f;

std::shared_ptr<ZoneController> LevelZones() {
    VMachineScreen* screen = VMachineScreen::GetCurrent();
    // Empty while there is no current machine screen, and then no points are found.
    return screen ? screen->GetZoneController() : nullptr;
}

std::shared_ptr<VPlayer> LevelPlayer() {
    VMachineScreen* screen = VMachineScreen::GetCurrent();
    return screen ? screen->GetPlayer() : nullptr;
}

const char kTabletop[] = "tabletop";
const char kAesthetic[] = "aesthetic";

bool IsStationUpgradeOwned(const char* name) {
    // Tabletop upgrades are looked up in the "aesthetic" category, while ShowIfOwned asks the
    // "station" category.
    return VUpgradeManager::Get()->IsUpgradeOwned(name, kAesthetic);
}

// Endless play shows every upgrade; the pre-level shop may preview one on
// the level being loaded.
bool MayShowStationUpgrade(const char* name) {
    std::shared_ptr<VUpgradeManager> upgrades = VUpgradeManager::Get();
    VMachineScreen* screen = VMachineScreen::GetCurrent();
    if (upgrades->IsUpgradeOwned(name, kAesthetic) || (screen && screen->IsEndlessMode())) return true;
    // Past the line above the upgrade is neither owned nor in endless play: an inactive upgrade,
    // or no screen, is never shown, and an active one only when the current level needs its
    // pre-level step.
    if (!upgrades->IsUpgradeActive(name, kAesthetic) || !screen) return false;
    const std::shared_ptr<VLevel>& level = VLevelManager::Get()->GetCurrentLevelObject();
    return level && level->NeedPrelevel();
}

}  // namespace

std::shared_ptr<VStation> VStation::Create(int number, int kind) {
    std::shared_ptr<VStation> station;
    // The three special kinds come from their own factories; every other kind, plain included, is
    // a bare VStation.
    switch (kind) {
        case kConveyorStation: station = VConveyor::Create(number); break;
        case kDisplayStation: station = VDisplay::Create(number); break;
        case kDisposalStation: station = VDisposal::Create(number); break;
        default:
            station = std::make_shared<VStation>(number, kind);
            Adopt(station);
            break;
    }
    // Plain, display and conveyor stations share one hover glow; a disposal's glow differs in its
    // first and last flags; any other kind gets none.
    switch (kind) {
        case kPlainStation:
        case kDisplayStation:
        case kConveyorStation:
            station->AddEffect(VHoverGlow::Create(false, kStationGlowStrength, true, true));
            break;
        case kDisposalStation:
            station->AddEffect(VHoverGlow::Create(true, kStationGlowStrength, true, false));
            break;
        default:
            break;
    }
    return station;
}

VStation::VStation(int number, int kind)
    : VCounter(TString::Format("station%02i", number), 0), mStationId(number), mKind(kind) {
    SetClickable(true);
}

VStation::~VStation() = default;

void VStation::Reset() { ApplyUpgrades(); }

void VStation::ApplyUpgrades() {
    // Order matters: the suspendable state is reset first, and RelinkMachines must run before
    // SetMouseEnabled because TakesClicks reads the enabled-machine count it sets.
    VSuspendable::Reset();
    const char* state = "default";
    // kStation2 wins over kStation1 when both are owned; with neither the tabletop stays
    // "default".
    if (IsStationUpgradeOwned("kStation2")) {
        state = "upgrade2";
    } else if (IsStationUpgradeOwned("kStation1")) {
        state = "upgrade1";
    }
    SetAsset(kTabletop, state, "default");
    RelinkMachines();
    SetMouseEnabled(TakesClicks());
}

bool VStation::TakesClicks() const {
    // False only for a plain or other kind that has no enabled machine and no customer who is
    // attendable.
    return mEnabledMachines > 0 || (mCustomer && mCustomer->IsAttendable()) || mKind == kDisposalStation || mKind == kDisplayStation ||
           mKind == kConveyorStation;
}

bool VStation::ShowIfOwned(const char* upgrade, bool reset) {
    // A station that does not own the upgrade is hidden, and its art and state are left untouched.
    bool owned = VUpgradeManager::Get()->IsUpgradeOwned(upgrade, "station");
    if (owned) {
        SetAsset("base", "default", "default");
        if (reset) VSuspendable::Reset();
    }
    SetVisible(owned);
    return owned;
}

void VStation::RelinkMachines() {
    // mSoleMachine is set by the first enabled machine and cleared by the second, so it survives
    // only with exactly one: enabled A then B gives A, then empty. Every machine, enabled or not,
    // is then linked back to this station.
    mSoleMachine.reset();
    mEnabledMachines = 0;
    for (const auto& [key, machine] : mMachines) {
        if (!machine->IsEnabled()) continue;
        ++mEnabledMachines;
        mSoleMachine = mEnabledMachines == 1 ? machine : nullptr;
    }
    std::shared_ptr<VStation> self = GetSharedAs<VStation>();
    for (const auto& [key, machine] : mMachines) machine->SetStation(self);
}

void VStation::OnMouseEnter() { TellSoleMachine(kEventEnter); }

void VStation::OnMouseLeave() { TellSoleMachine(kEventLeave); }

void VStation::TellSoleMachine(int event) {
    // Does nothing when the station has none or several enabled machines.
    if (mSoleMachine) mSoleMachine->SendEvent(event, TPoint(), mSoleMachine->GetDrawState(), 0);
}

void VStation::Update(bool paused) {
    VObject::Update(paused);
    // Not under a paused floor: a tip on the order shows first.
    std::shared_ptr<VPlayer> player = mWaitingPlayer.lock();
    // Nothing happens while paused, once the waiting player is gone, or while the reason to wait
    // still holds.
    if (paused || !player || KeepsWaiting(*player)) return;
    // The point and the meeting are taken before EndWaiting, which clears mWaitingPoint and
    // mHoldsPlayer, both read here. A held player always meets the station again; a free one only
    // if still standing here with a wanted piece.
    std::shared_ptr<ZonePoint> point = mWaitingPoint;
    const bool meets = mHoldsPlayer || HasHerPiece(*player);
    EndWaiting();
    if (meets) Interact(player, point);
}

bool VStation::HasHerPiece(const VPlayer& player) const {
    // The free player must stand still at the very point waited at, with nothing queued; walking
    // off or queuing a goal drops the meeting.
    if (player.IsWalking() || player.GetCurrentPoint() != mWaitingPoint || !player.IsQueueEmpty()) return false;
    return mCustomer && (mCustomer->Wants(player.GetRightHand()) || mCustomer->Wants(player.GetLeftHand()));
}

bool VStation::KeepsWaiting(const VPlayer& player) const {
    // A suspended station always keeps the player waiting; otherwise only an ordering customer
    // does, and only while at least one hand is full.
    if (IsSuspended()) return true;
    return mCustomer && mCustomer->GetState() == VCustomer::kOrdering && player.CountFreeHands() < 2;
}

void VStation::StartWaiting(const std::shared_ptr<VPlayer>& player, const std::shared_ptr<ZonePoint>& point,
                            bool hold) {
    // Any earlier waiter is released first, so the station waits on at most one player.
    EndWaiting();
    mWaitingPlayer = player;
    mWaitingPoint = point;
    mHoldsPlayer = hold;
    // Busy, the player walks nowhere else meanwhile: later clicks wait
    // their turn in its queue.
    player->SetHolding(hold);
    player->Face(point ? GetFacing(point->GetName()) : kFaceFront);
}

void VStation::EndWaiting() {
    // Locked before the reset, since the weak pointer is the only handle to the player here.
    std::shared_ptr<VPlayer> player = mWaitingPlayer.lock();
    mWaitingPlayer.reset();
    mWaitingPoint.reset();
    // A free player may be held by another station by now.
    if (player && mHoldsPlayer) player->SetHolding(false);
    mHoldsPlayer = false;
}

void VStation::UpdatePointer() { AnswerPointer(TakesClicks()); }

void VStation::OnClick() {
    std::shared_ptr<VPlayer> player = LevelPlayer();
    // Without player points the click moves nobody, but it is still counted in the game state.
    if (player && !mPlayerPoints.empty()) player->QueueGoTo(NearestPlayerPoint(player->GetPosition()));
    if (TGameState* state = TGameState::Get()) state->SetState("++TotalValidClicks", "");
}

std::shared_ptr<ZonePoint> VStation::NearestPlayerPoint(const TVec2& from) const {
    std::shared_ptr<ZonePoint> best;
    // Starts at 0 but is only compared once best is set, so the first point always wins the first
    // comparison. Example: points at distances 5, 3 and 3 give the second one.
    float bestDistance = 0;
    for (const std::shared_ptr<ZonePoint>& point : mPlayerPoints) {
        TVec2 at(static_cast<float>(point->GetX()), static_cast<float>(point->GetY()));
        float distance = (at - from).Length();
        // Ties keep the point listed first.
        if (!best || distance < bestDistance) {
            best = point;
            bestDistance = distance;
        }
    }
    return best;
}

void VStation::Load(const std::shared_ptr<VLuaStyle>& description) {
    // The waiting player and the customer are let go before the machines and children are dropped.
    // Without a description the player points, facings and customer place keep their earlier
    // values.
    EndWaiting();
    DetachCustomer();
    mMachines.clear();
    RemoveAllChildren();
    if (description) {
        mStationId = description->GetInt("stationID", 0);
        mKind = description->GetInt("stationType", 0);
        LoadMachines(description);
        LoadPlayerPoints(*description);
        LoadCustomerPlace(*description);
    }
    VSuspendable::Load(description);
    PreloadTabletop();
}

void VStation::LoadMachines(const std::shared_ptr<VLuaStyle>& description) {
    std::unique_ptr<TLuaTable> machines = GetOwnSubTable(*description, "machines");
    // A description without a "machines" table leaves the station with no machines.
    if (!machines) return;
    ForEachTableEntry(*machines, [&](const TString& key, const TLuaObjectWrapper& value) {
        if (!value.IsTable()) return;
        std::shared_ptr<VLuaStyle> entry = VLuaStyle::CreateFromObject(description, value);
        int kind;
        {
            // The entry's "stationType", defaulting to the station's own kind, is read while this
            // VStyleReach guard is alive.
            VStyleReach own(*entry, 0);
            kind = entry->GetInt("stationType", mKind);
        }
        std::shared_ptr<VMachine> machine = CreateMachine(kind);
        // Each machine is loaded and given its upgrades before it joins the station.
        machine->Load(entry);
        machine->ApplyUpgrades();
        TString name = LowerCase(key);
        // Keys are lower-cased, so "Mixer" and "mixer" collide; whichever entry comes later
        // replaces the earlier machine and its child sprite.
        if (auto replaced = mMachines.find(name); replaced != mMachines.end()) {
            RemoveChild(std::shared_ptr<VSprite>(replaced->second));
        }
        mMachines[name] = machine;
        AddChild(machine);
    });
}

// Virtual so that a derived station can build its own machines.
std::shared_ptr<VMachine> VStation::CreateMachine(int kind) const { return VMachine::Create(kind); }

void VStation::PreloadTabletop() {
    // Ahead of the tabletop that the upgrades will show.
    bool secondOwned = IsStationUpgradeOwned("kStation2");
    if (MayShowStationUpgrade("kStation2")) PreloadAssets(kTabletop, "upgrade2", false);
    if (!secondOwned && MayShowStationUpgrade("kStation1")) PreloadAssets(kTabletop, "upgrade2", false);
    // The default tabletop is preloaded only while neither tabletop upgrade is owned.
    if (!secondOwned && !IsStationUpgradeOwned("kStation1")) PreloadAssets(kTabletop, "default", false);
}

void VStation::LoadPlayerPoints(VLuaStyle& description) {
    mPlayerPoints.clear();
    mFacings.clear();
    std::shared_ptr<ZoneController> zones = LevelZones();
    if (!zones) return;
    if (std::unique_ptr<TLuaTable> pairs = description.GetSubTable("playerPoint")) {
        // Name and facing in turn; a missing facing is the front.
        for (int index = 1; index <= pairs->GetCount(); index += 2) {
            std::shared_ptr<ZonePoint> point = zones->FindPoint(kPlayerZone, pairs->GetStringAt(index));
            if (!point) continue;
            mPlayerPoints.push_back(point);
            mFacings[point->GetName()] = script::truncateNumber<int>(pairs->GetNumberAt(index + 1, kFaceFront));
        }
        return;
    }
    // Without a "playerPoint" table the value is read as one name with no facing, so GetFacing
    // gives 0 for it.
    std::shared_ptr<ZonePoint> point = zones->FindPoint(kPlayerZone, description.GetString("playerPoint", ""));
    // The station's own name, which its description gives: the sprite is
    // only renamed by the object's load after this.
    if (!point) point = zones->FindPoint(kPlayerZone, description.GetString("name", GetName()));
    if (point) mPlayerPoints.push_back(point);
}

void VStation::LoadCustomerPlace(VLuaStyle& description) {
    // Only plain stations take customers, so other kinds keep their old customer point and money
    // position.
    if (mKind != kPlainStation) return;
    if (std::shared_ptr<ZoneController> zones = LevelZones()) {
        mCustomerPoint = zones->FindPoint(kCustomerZone, description.GetString("custPoint", ""));
        if (!mCustomerPoint) {
            // Example: station id 7 falls back to the point "customer07".
            mCustomerPoint = zones->FindPoint(kCustomerZone, TString::Format("customer%02i", mStationId));
        }
    }
    std::unique_ptr<TLuaTable> money = description.GetSubTable("money");
    // A missing "money" table puts the money at the origin.
    mMoneyPosition = money ? TVec2(static_cast<float>(money->GetNumberAt(1)), static_cast<float>(money->GetNumberAt(2)))
                           : TVec2(0, 0);
}

bool VStation::AttachCustomer(const std::shared_ptr<VCustomer>& customer) {
    // Refuses an empty customer, a second customer and any kind but plain; mouse input is switched
    // on since the customer gives the station something to do.
    if (!customer || mCustomer || mKind != kPlainStation) return false;
    mCustomer = customer;
    SetMouseEnabled(true);
    return true;
}

std::shared_ptr<VCustomer> VStation::DetachCustomer() {
    // The move leaves mCustomer empty before UpdatePointer runs, so the pointer is answered as for
    // a station without a customer.
    std::shared_ptr<VCustomer> customer = std::move(mCustomer);
    if (customer) {
        // The menu and the money it showed on the counter.
        for (const std::shared_ptr<VObject>& shown : {customer->GetMenuSprite(), customer->GetMoneySprite()}) {
            if (shown) RemoveChild(std::shared_ptr<VSprite>(shown));
        }
        customer->SetStation(nullptr);
    }
    UpdatePointer();
    return customer;
}

void VStation::QueueMachine(const TString& name) {
    mQueuedMachines.push_back(name);
    // The station sends its own click event after queuing, so the machine is recorded before the
    // walk that leads to Interact starts.
    SendEvent(kEventClick, TPoint(), GetDrawState(), 0);
}

void VStation::Interact(const std::shared_ptr<VPlayer>& player, const std::shared_ptr<ZonePoint>& point) {
    if (!player) return;
    // Holds a reference to the station for the whole call, so it stays alive even if something it
    // calls drops the other references.
    std::shared_ptr<VSprite> hold = GetShared();
    // What was clicked here is done once the machine or the customer is
    // ready, not forgotten.
    if (KeepsWaiting(*player)) {
        StartWaiting(player, point, true);
        return;
    }
    std::vector<TString> queued;
    // The queue is emptied before any visit: machines queued during a visit wait for the next
    // arrival, and with a sole machine the queued names are dropped. A station whose only machine
    // is disabled visits none.
    queued.swap(mQueuedMachines);
    if (mSoleMachine) {
        VisitMachines(player, {mSoleMachine});
    } else if (mMachines.size() > 1) {
        std::vector<std::shared_ptr<VMachine>> machines;
        for (const TString& name : queued) {
            if (std::shared_ptr<VMachine> machine = GetMachine(name)) machines.push_back(machine);
        }
        VisitMachines(player, machines);
    }
    // Taking the order, handing over what it wants, collecting its money.
    const bool ordering = mCustomer && mCustomer->GetState() == VCustomer::kArrived;
    if (mCustomer) mCustomer->Interact(player);
    // The listeners are copied, so a tutorial advanced below cannot disturb the loop by changing
    // the station's list.
    std::vector<std::shared_ptr<VSpriteListener>> listeners(GetListeners().begin(), GetListeners().end());
    for (const std::shared_ptr<VSpriteListener>& listener : listeners) {
        if (auto waiter = std::dynamic_pointer_cast<VTutorialListener>(listener)) NotifyWaiter(*waiter);
    }
    // With more walks queued the player neither waits nor turns here.
    if (!player->IsQueueEmpty()) return;
    if (ordering && KeepsWaiting(*player)) {
        // Free waiting: the player may walk on, and Update only brings him back if he still stands
        // here with her piece.
        StartWaiting(player, point, false);
        return;
    }
    player->Face(point ? GetFacing(point->GetName()) : kFaceFront);
}

void VStation::VisitMachines(const std::shared_ptr<VPlayer>& player,
                             const std::vector<std::shared_ptr<VMachine>>& machines) {
    if (machines.empty()) return;
    // What a visit may change: the hands, and what each machine holds and
    // whether it works.
    auto trace = [&] {
        // Hands are traced by the object they hold; their flag is unused and stays false.
        std::vector<std::pair<const void*, bool>> seen{{player->GetRightHand().get(), false},
                                                       {player->GetLeftHand().get(), false}};
        for (const std::shared_ptr<VMachine>& machine : machines) {
            seen.emplace_back(machine->GetItem().get(), machine->IsBusy());
        }
        return seen;
    };
    auto before = trace();
    for (const std::shared_ptr<VMachine>& machine : machines) machine->Interact(player);
    // Any change in a hand, a machine's item or a busy flag counts as the visit doing something,
    // and no one refuses.
    if (trace() != before) return;
    // Only the last machine in the list gives the refusal tip.
    const std::shared_ptr<VMachine>& asked = machines.back();
    Refuse(asked, asked->GetRefusalTip(*player));
}

void VStation::NotifyWaiter(const VTutorialListener& waiter) {
    std::shared_ptr<VTutorialSteps> tutorial = waiter.GetTutorial();
    // Only a tutorial that is waiting for the player at this station, found by its name, moves on.
    if (tutorial && tutorial->GetObjectState(GetName()) == VTutorialListener::kWaitingForPlayer) tutorial->Advance();
}

std::shared_ptr<VMachine> VStation::GetMachine(const TString& key) const {
    // Lower-cased like the keys that LoadMachines stores.
    auto found = mMachines.find(LowerCase(key));
    return found == mMachines.end() ? nullptr : found->second;
}

bool VStation::HasPlayerPoint(const std::shared_ptr<ZonePoint>& point) const {
    for (const std::shared_ptr<ZonePoint>& own : mPlayerPoints) {
        if (own == point) return true;
    }
    return false;
}

int VStation::GetFacing(const TString& pointName) const {
    auto found = mFacings.find(pointName);
    // Points without an entry, such as the single-name form of "playerPoint", give 0, not
    // kFaceFront.
    return found == mFacings.end() ? 0 : found->second;
}
