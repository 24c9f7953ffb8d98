// The level screen's floor words, placed clear of what a player must keep
// reading.
#include <vector>

#include "core/windows/modalwindowlink.h"
#include "game/floor/clearplace.h"
#include "game/floor/customer.h"
#include "game/floor/floatingtexts.h"
#include "game/floor/floortutorials.h"
#include "game/floor/thoughtbubble.h"
#include "game/levelscreen/shopwindow.h"
#include "game/machines/delivery.h"
#include "game/machines/machine.h"
#include "game/machines/machinebutton.h"
#include "game/machines/station.h"
#include "game/sprites/screenbounds.h"
#include "game/texts/activetext.h"

namespace {

const char kFace[] = "static_face";
// The pause dialog's band, opened over the level's modal.
const char kPausePanel[] = "pause";

// A customer at her counter, ordering or waiting.
bool StaysAtTheCounter(const VCustomer& customer) {
    return customer.IsVisible() && customer.GetStation() && customer.GetState() >= VCustomer::kArrived &&
           customer.GetState() <= VCustomer::kWaiting;
}

// The words moved to the nearest place where they cover none of the kept
// rectangles, kept on the layer.
void MoveClear(VFloatingText& words, const std::vector<TRect>& kept, const RActiveTextLayer& layer) {
    const TPoint move = ClearOffset(words.GetSweep(), kept, TRect(0, 0, layer.GetWidth(), layer.GetHeight()));
    if (move != TPoint()) words.MoveBy(move);
}

// The option buttons of the station's machines on show, which a player
// reads and presses.
void AddOptionButtons(const VStation& station, std::vector<TRect>& kept) {
    for (const auto& [key, machine] : station.GetMachines()) {
        if (!machine->IsVisible()) continue;
        for (const auto& [name, button] : machine->GetSelections()) {
            if (button && button->IsVisible()) kept.push_back(ScreenBounds(button, -1));
        }
    }
}

// The pause panel over the floor, a rectangle of the screen; empty while
// the level runs.
TRect PausePanelOver(const TWindow& floor) {
    auto* modal = dynamic_cast<TWindow*>(floor.GetParentModal());
    TWindow* panel = modal ? modal->FindChildWindow(kPausePanel, -1) : nullptr;
    return panel && panel->IsVisible() ? panel->GetGlobalRect() : TRect();
}

}  // namespace

std::vector<TRect> ShopWindow::GetKeptClear() const {
    std::vector<TRect> kept;
    for (const std::shared_ptr<VCustomer>& customer : mActiveCustomers) {
        if (!StaysAtTheCounter(*customer)) continue;
        auto face = customer->GetStaticChildren().find(kFace);
        if (face != customer->GetStaticChildren().end()) kept.push_back(ScreenBounds(face->second, 0));
        const std::shared_ptr<VThoughtBubble>& bubble = customer->GetBubble();
        if (bubble && bubble->IsVisible() && bubble->GetOwner()) kept.push_back(ScreenBounds(bubble, -1));
    }
    for (const auto& [name, station] : mStations) {
        auto bench = std::dynamic_pointer_cast<VDelivery>(station->GetMachine("delivery"));
        if (bench && bench->GetBubble() && bench->GetBubble()->IsVisible()) {
            kept.push_back(ScreenBounds(bench->GetBubble(), -1));
        }
        if (station->IsVisible()) AddOptionButtons(*station, kept);
    }
    kept.push_back(VFloorTutorials::Get()->GetShownPanel());
    kept.push_back(PausePanelOver(*this));
    std::erase_if(kept, [](const TRect& rect) { return rect.IsEmpty(); });
    return kept;
}

void ShopWindow::ShowWords(std::unique_ptr<VFloatingText> words) const {
    RActiveTextLayer* layer = GetTextLayer();
    if (!layer || !words) return;
    MoveClear(*words, KeptInLayer(*layer), *layer);
    layer->AddText(words.release());
}

void ShopWindow::KeepWordsClear() const {
    RActiveTextLayer* layer = GetTextLayer();
    if (!layer || layer->GetTextCount() == 0) return;
    const std::vector<TRect> kept = KeptInLayer(*layer);
    for (size_t index = 0; index < layer->GetTextCount(); ++index) {
        if (auto* words = dynamic_cast<VFloatingText*>(layer->GetText(index))) MoveClear(*words, kept, *layer);
    }
}

std::vector<TRect> ShopWindow::KeptInLayer(const RActiveTextLayer& layer) const {
    std::vector<TRect> kept = GetKeptClear();
    const TPoint origin = layer.GlobalToLocal(TPoint(0, 0));
    for (TRect& rect : kept) rect = rect.Moved(origin.x, origin.y);
    return kept;
}
