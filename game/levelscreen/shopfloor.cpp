// The shop screen's floor: its zones, stations and the chocolatier.
#include "game/levelscreen/shopwindow.h"

#include "foundation/log/debuglog.h"
#include "game/chocolates/chocolate.h"
#include "game/chocolates/chocolatelayer.h"
#include "game/floor/customer.h"
#include "game/floor/player.h"
#include "game/floor/refusal.h"
#include "game/floor/zonecontroller.h"
#include "game/machines/station.h"
#include "game/objects/objectdescription.h"
#include "game/scripting/luastyle.h"
#include "game/sprites/spritemanager.h"

namespace {

const char kZonesFile[] = "zones/zones.xml";
const char kPlayerName[] = "player_character";
const int kPlayerLayer = 0;

// The customer wants a chocolate of the item's type with the option in the
// stage's slot.
bool IsWantedWith(const VChocolate& wanted, const std::shared_ptr<VChocolate>& item, int option, int stage) {
    // A null item or a different chocolate type never matches; otherwise the wanted chocolate's
    // slot at this stage must hold the option.
    if (!item || item->GetChocolateType() != wanted.GetChocolateType()) return false;
    std::shared_ptr<VChocolateLayer> layer = wanted.GetSlot(stage);
    return layer && layer->GetOption() == option;
}

// What an empty counter says to what the hands hold.
const char* EmptyCounterTip(const VPlayer& player) {
    // Stays the tip when both hands are empty.
    const char* tip = "refused_counter_empty";
    for (const std::shared_ptr<VCarriable>& held : {player.GetRightHand(), player.GetLeftHand()}) {
        if (!held) continue;
        auto chocolate = std::dynamic_pointer_cast<VChocolate>(held);
        // An unshaped chocolate in either hand returns the bucket tip at once, the right hand
        // tried first; anything else held gives the held tip. Example: a box in the right hand and
        // an unshaped chocolate in the left give the bucket tip.
        if (chocolate && chocolate->IsUnshaped()) return "refused_counter_bucket";
        tip = "refused_counter_held";
    }
    return tip;
}

}  // namespace

void ShopWindow::LoadZones() {
    // Reloads into the existing controller, so objects already given mZones, such as the player,
    // keep using it.
    if (mZones) {
        mZones->Load(kZonesFile);
    } else {
        mZones = ZoneController::Create(kZonesFile);
    }
}

void ShopWindow::LoadStations(const std::shared_ptr<VLuaStyle>& stations) {
    TLuaTable* table = stations ? stations->GetLuaTable() : nullptr;
    if (table) {
        ForEachTableEntry(*table, [&](const TString& key, const TLuaObjectWrapper& value) {
            // Only keys starting with the 8 characters "station_" are station entries; all other
            // keys are skipped silently.
            if (key.SubString(0, 8) != "station_") return;
            if (!value.IsTable()) {
                DebugLog("ShopWindow: the station entry \"%s\" is no table; skipped", key.c_str());
                return;
            }
            std::shared_ptr<VLuaStyle> entry = VLuaStyle::CreateFromObject(stations, value);
            std::shared_ptr<VStation> station = VStation::Create(0, entry->GetInt("stationType", 0));
            station->Load(entry);
            // Upgrades are applied after Load has set the station up.
            station->ApplyUpgrades();
            // Keyed by its "name", so a later station whose name matches in any case replaces the
            // earlier one in the lookup.
            AddStation(entry->GetString("name", ""), station);
        });
    }
    // Set for the avatar after the stations, even when no table came.
    if (mZones) mZones->SetPointBlocked("middle_center", "avatar", true);
}

void ShopWindow::AddStation(const TString& name, const std::shared_ptr<VStation>& station) {
    // Lower-cased here and in FindStation, so lookups ignore case.
    mStations[LowerCase(name)] = station;
    AddSprite(station);
}

void ShopWindow::LoadPlayer(const std::shared_ptr<VLuaStyle>& description) {
    // A reloaded player's old sprite leaves before the new one is added.
    if (mPlayer) RemoveSprite(mPlayer);
    mPlayer = VPlayer::Create(mZones, kPlayerName, kPlayerLayer);
    mPlayer->Load(description);
    mPlayer->Reset();
    AddSprite(mPlayer);
}

std::shared_ptr<VStation> ShopWindow::FindStation(const TString& name) const {
    auto found = mStations.find(LowerCase(name));
    return found == mStations.end() ? nullptr : found->second;
}

std::shared_ptr<VStation> ShopWindow::FindStationByNumber(int number) const {
    // "%.2i" pads to two digits: 3 gives "station03", 16 gives "station16".
    return FindStation(TString::Format("station%.2i", number));
}

std::shared_ptr<VStation> ShopWindow::FindStationAtPoint(const std::shared_ptr<ZonePoint>& point) const {
    if (!point) return nullptr;
    // Stations are tried in map order, and the first whose player points include the point wins.
    for (const auto& [name, station] : mStations) {
        if (station->HasPlayerPoint(point)) return station;
    }
    return nullptr;
}

std::shared_ptr<VStation> ShopWindow::FindStationHolding(const std::shared_ptr<VSprite>& sprite) const {
    // Walks up the owner chain, so a sprite placed inside a station finds it; the nearest station
    // in the chain wins.
    for (std::shared_ptr<VSprite> member = sprite; member; member = member->GetOwner()) {
        for (const auto& [name, station] : mStations) {
            if (station == member) return station;
        }
    }
    return nullptr;
}

void ShopWindow::MeetAt(const std::shared_ptr<VPlayer>& player, const std::shared_ptr<ZonePoint>& point) {
    if (std::shared_ptr<VStation> station = FindStationAtPoint(point)) station->Interact(player, point);
}

bool ShopWindow::AnswerEmptyCounter(const TPoint& point) {
    std::shared_ptr<VPlayer> player = GetPlayer();
    if (!player) return false;
    // A piece brought to a counter no one waits at was meant for someone; a
    // bucket is for no one yet.
    const char* tip = EmptyCounterTip(*player);
    const TDrawState& scene = GetSpriteManager()->GetDrawState();
    // The walk stops at the first number with no station.
    for (int number = 1; std::shared_ptr<VStation> station = FindStationByNumber(number); ++number) {
        // A counter without a customer takes no clicks, so the floor asks it.
        if (station->GetKind() != VStation::kPlainStation || station->GetCustomer() || !station->IsVisible()) continue;
        if (!station->GetBounds(scene, -1).Contains(point)) continue;
        // The tip chosen from the hands goes to the clicked counter.
        Refuse(station, tip);
        return true;
    }
    return false;
}

bool ShopWindow::IsStation16Active() const {
    std::shared_ptr<VStation> station = FindStation("station16");
    return station && station->IsVisible();
}

bool ShopWindow::PassItemToStation(const std::shared_ptr<VCarriable>& item) {
    // Stops at the first missing number; stations that are not plain are skipped, and the first
    // customer that accepts the item ends the search.
    for (int number = 1;; ++number) {
        std::shared_ptr<VStation> station = FindStationByNumber(number);
        if (!station) return false;
        if (station->GetKind() != VStation::kPlainStation) continue;
        const std::shared_ptr<VCustomer>& customer = station->GetCustomer();
        if (customer && customer->OfferItem(item)) return true;
    }
}

std::shared_ptr<VChocolate> ShopWindow::PassItemToStation(const std::shared_ptr<VChocolate>& first,
                                                          const std::shared_ptr<VChocolate>& second, int selection,
                                                          int stage) const {
    // The counters are numbered from 1 without gaps.
    for (int number = 1; std::shared_ptr<VStation> station = FindStationByNumber(number); ++number) {
        const std::shared_ptr<VCustomer>& customer = station->GetCustomer();
        // Only customers still waiting are offered anything.
        if (station->GetKind() != VStation::kPlainStation || !customer || customer->GetState() != VCustomer::kWaiting)
            continue;
        auto wanted = std::dynamic_pointer_cast<VChocolate>(customer->GetCurrentItem());
        if (!wanted) continue;
        // The first piece is tried before the second, so when both fit, the first is returned.
        for (const std::shared_ptr<VChocolate>& item : {first, second}) {
            if (IsWantedWith(*wanted, item, selection, stage)) return item;
        }
    }
    return nullptr;
}
