// The shop screen's arrivals and departures of customers.
#include "game/levelscreen/shopwindow.h"

#include <algorithm>

#include "core/app/gamestate.h"
#include "foundation/log/debuglog.h"
#include "game/audio/gamesoundmanager.h"
#include "game/floor/customer.h"
#include "game/floor/customervendor.h"
#include "game/level/customerdata.h"
#include "game/machines/station.h"
#include "game/random/gamerandom.h"
#include "game/sprites/spritemanager.h"
#include "game/texts/timertext.h"
#include "game/values/valuemanager.h"

namespace {

const char kArrivalSound[] = "audio/sfx/customer_arrives.ogg";
// Customer counters are station01 to station06; random choice and the free-counter test look only
// at these.
const int kCustomerStations = 6;
const float kArrivalPatience = 100.0f;

// Only a plain station with no customer is free; a missing station is not.
bool IsFreeCounter(const std::shared_ptr<VStation>& station) {
    return station && station->GetKind() == VStation::kPlainStation && !station->GetCustomer();
}

}  // namespace

void ShopWindow::UpdateCustomers() {
    // While paused no one arrives, but departures still run, so customers get Update(paused).
    if (!GetSpriteManager()->IsPaused()) {
        RTimer* timer = GetLevelTimer();
        if (mEndless) {
            if (timer) ArriveEndless(static_cast<uint32_t>(timer->GetElapsedTime()));
        } else if (timer && timer->IsRunning() && timer->GetElapsedTime() < timer->GetStartTime()) {
            ArriveStory();
        }
    }
    UpdateDepartures();
}

std::shared_ptr<VStation> ShopWindow::ChooseStation(const TString& name) const {
    // An empty name, or one naming no station, falls back to a random free counter.
    std::shared_ptr<VStation> candidate = name.Length() == 0 ? nullptr : FindStation(name);
    if (!candidate) {
        std::vector<std::shared_ptr<VStation>> free;
        for (int number = 1; number <= kCustomerStations; ++number) {
            std::shared_ptr<VStation> station = FindStationByNumber(number);
            if (IsFreeCounter(station)) free.push_back(station);
        }
        // The random number is drawn only when some counter is free.
        if (!free.empty()) candidate = free[PlatformRandom() % free.size()];
    }
    // A named station that already has a customer gives null, so the story caller leaves that
    // customer waiting.
    if (candidate && candidate->GetCustomer()) return nullptr;
    return candidate;
}

void ShopWindow::SendToStation(const std::shared_ptr<VCustomer>& customer, const std::shared_ptr<VStation>& station) {
    // From here on the customer is drawn and updated; UpdateDepartures removes both once it
    // finishes.
    AddSprite(customer);
    mActiveCustomers.push_back(customer);
    customer->Arrive(station, kArrivalPatience);
}

void ShopWindow::ArriveEndless(uint32_t elapsed) {
    if (elapsed < mNextArrivalTime) return;
    std::shared_ptr<VStation> station = ChooseStation("");
    if (station && mCustomerVendor) {
        if (std::shared_ptr<VCustomer> customer = mCustomerVendor->CreateRandomCustomer()) {
            SendToStation(customer, station);
        }
    }
    // The next time is set even when no counter or customer was free, so a full shop skips this
    // arrival instead of catching up on it later.
    mNextArrivalTime = NextArrivalTime(elapsed);
}

uint32_t ShopWindow::NextArrivalTime(uint32_t elapsed) const {
    std::shared_ptr<VValueManager> values = VValueManager::Get();
    // Whole seconds before scaling: 12345 ms give 12.
    float seconds = static_cast<float>(elapsed / 1000);
    double modifier = values->ScaleWithinLimits("customer_delay_modifier", seconds, true);
    int64_t delay = values->GetUint("customer_delay", 10000);
    int64_t variance = values->GetUint("customer_delay_variance", 500);
    // No variance is no random part; a spread wider than the delay stops at 0.
    if (variance > 0) delay += static_cast<int64_t>(PlatformRandom() % static_cast<uint64_t>(variance)) - variance / 2;
    delay = std::max<int64_t>(delay, 0);
    // The modifier shortens the wait: 0.25 turns a 10000 ms delay into 7500. A result before
    // elapsed is raised to elapsed on the next line.
    double next = static_cast<double>(elapsed) + static_cast<double>(delay) * (1.0 - modifier);
    return std::max(elapsed, script::truncateNumber<uint32_t>(next));
}

void ShopWindow::ArriveStory() {
    float progress = GetLevelProgress();
    auto it = mPendingCustomers.begin();
    // The walk stops at the first customer whose start lies beyond the progress; any after it wait
    // even if their start has come.
    for (; it != mPendingCustomers.end() && (*it)->GetStart() <= progress;) {
        const std::shared_ptr<VCustomerData>& definition = *it;
        std::shared_ptr<VStation> station = ChooseStation(definition->GetStation());
        if (!station) {
            // A customer whose counter is taken stays queued and is tried again on a later update,
            // while the walk goes on.
            ++it;
            continue;
        }
        if (std::shared_ptr<VCustomer> customer = mCustomerVendor->CreateCustomer(definition->GetType())) {
            customer->SetDefinition(definition);
            SendToStation(customer, station);
            VSoundManager::PlayEffect(kArrivalSound);
            if (TGameState* state = TGameState::Get()) state->SetState("++TotalCustomers", "");
        } else {
            // Its kind went since the level was queued: it would wait for ever.
            DebugLog("ShopWindow: a customer of the kind \"%s\" cannot be made; it does not come",
                     definition->GetType().c_str());
        }
        // Removed whether or not it was made, so a kind that cannot be made is tried only once.
        it = mPendingCustomers.erase(it);
    }
    // Starts from the first customer not yet due, or from the end.
    DrawLuckOfTheWaiting(it);
}

// The day's luck has always taken one number for each customer still to
// come who may stand at any counter, while one is free: it still does, so
// that a day stays the day its seed and input made, without a counter
// looked for each of them.
void ShopWindow::DrawLuckOfTheWaiting(PendingList::const_iterator waiting) const {
    if (!HasFreeCounter()) return;
    for (; waiting != mPendingCustomers.end(); ++waiting) {
        // Only customers with no named counter draw a number, and the number goes unused.
        if ((*waiting)->GetStation().Length() == 0) PlatformRandom();
    }
}

bool ShopWindow::HasFreeCounter() const {
    for (int number = 1; number <= kCustomerStations; ++number) {
        if (IsFreeCounter(FindStationByNumber(number))) return true;
    }
    return false;
}

void ShopWindow::UpdateDepartures() {
    bool paused = GetSpriteManager()->IsPaused();
    for (auto it = mActiveCustomers.begin(); it != mActiveCustomers.end();) {
        // A copy is held, so the customer outlives its removal from the list below.
        std::shared_ptr<VCustomer> customer = *it;
        customer->Update(paused);
        if (!customer->IsFinished()) {
            ++it;
            continue;
        }
        // The counter lets go of the customer, so a later arrival sees it as free.
        if (std::shared_ptr<VCounter> counter = customer->GetStation()) counter->DetachCustomer();
        RemoveSprite(customer);
        it = mActiveCustomers.erase(it);
    }
}
