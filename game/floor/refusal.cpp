#include "game/floor/refusal.h"

#include <algorithm>

#include "game/floor/floortutorials.h"
#include "game/floor/player.h"
#include "game/audio/gamesoundmanager.h"
#include "game/floor/floatingtexts.h"
#include "game/floor/floorscreen.h"
#include "game/sprites/shakeeffect.h"
#include "game/sprites/gamesprite.h"
#include "game/sprites/screenbounds.h"

namespace {

const char kRefusalSound[] = "audio/sfx/refuse.ogg";
// A short shake of the head: a few pixels each way, under half a second.
constexpr float kShakeWidth = 6.0f;
constexpr uint32_t kShakeTime = 450;
// Between the tip and what it belongs to.
constexpr int32_t kTipGap = 6;

// The sprite's bounds in the layer's coordinates: depth 0 is its own image,
// -1 its whole tree.
TRect LayerBounds(const std::shared_ptr<VSprite>& sprite, int depth, const RActiveTextLayer& layer) {
    const TRect shown = ScreenBounds(sprite, depth);
    const TPoint at = layer.GlobalToLocal(TPoint(shown.left, shown.top));
    return shown.Moved(at.x - shown.left, at.y - shown.top);
}

VTipText* ShowingTip(const RActiveTextLayer& layer, const char* label) {
    for (size_t index = 0; index < layer.GetTextCount(); ++index) {
        auto* tip = dynamic_cast<VTipText*>(layer.GetText(index));
        if (tip && tip->GetLabel() == label) return tip;
    }
    return nullptr;
}

// The tip's centre over the bounds (under them when not above), so that
// the box stays clear of them all the way up its rise, kept on the layer.
TPoint TipPlace(const TRect& bounds, bool above, const RActiveTextLayer& layer) {
    const int32_t halfWidth = VTipText::kWidth / 2;
    const int32_t halfHeight = VTipText::kHeight / 2;
    const int32_t width = layer.GetWidth();
    const int32_t height = layer.GetHeight();
    int32_t x = std::clamp((bounds.left + bounds.right) / 2, halfWidth, std::max(halfWidth, width - halfWidth));
    int32_t y = above ? bounds.top - kTipGap - halfHeight : bounds.bottom + kTipGap + VTipText::kRise + halfHeight;
    y = std::clamp(y, halfHeight + VTipText::kRise, std::max(halfHeight + VTipText::kRise, height - halfHeight));
    return TPoint(x, y);
}

// What the tip's box covers from its start to the top of its rise.
TRect TipSweep(const TPoint& place) {
    const int32_t halfWidth = VTipText::kWidth / 2;
    const int32_t halfHeight = VTipText::kHeight / 2;
    return TRect(place.x - halfWidth, place.y - halfHeight - VTipText::kRise, place.x + halfWidth, place.y + halfHeight);
}

// Above what refused when it stands in the lower half of the screen, below
// it in the upper half (where a customer's bubble is above), kept on the
// screen. The chocolatier, who stands at what refused, is not covered: the
// words go above or below him too. A click's point of the screen stands in
// for the refuser's bounds.
void ShowTip(const std::shared_ptr<VSprite>& refuser, const char* label, const TPoint* click) {
    VFloorScreen* shop = VFloorScreen::GetCurrent();
    RActiveTextLayer* layer = shop ? shop->GetTextLayer() : nullptr;
    if (!layer) return;
    // The same words again: a player who clicked again two seconds on reads
    // them from this click, where they stand.
    if (VTipText* shown = ShowingTip(*layer, label)) {
        shown->Renew();
        return;
    }
    // One tip at a time: two would lie over each other, and the latest wrong
    // move's is the one to read.
    layer->RemoveIf([](const RActiveText& text) { return dynamic_cast<const VTipText*>(&text) != nullptr; });
    TRect bounds = LayerBounds(refuser, 0, *layer);
    if (click) {
        const TPoint at = layer->GlobalToLocal(*click);
        bounds = TRect(at.x, at.y, at.x + 1, at.y + 1);
    }
    const bool above = bounds.top + bounds.bottom > layer->GetHeight();
    TPoint place = TipPlace(bounds, above, *layer);
    const std::shared_ptr<VPlayer>& chocolatier = shop->GetPlayer();
    if (chocolatier && chocolatier != refuser) {
        TRect body = LayerBounds(chocolatier, -1, *layer);
        TRect covered;
        covered.Intersect(TipSweep(place), body);
        if (!body.IsEmpty() && !covered.IsEmpty()) {
            bounds.Union(bounds, body);
            place = TipPlace(bounds, above, *layer);
        }
    }
    shop->ShowWords(std::make_unique<VTipText>(label, place.x, place.y));
}

void RefuseWithTip(const std::shared_ptr<VSprite>& refuser, const char* tipLabel, const TPoint* click) {
    if (!refuser) return;
    refuser->AddEffect(VShakeEffect::Create(kShakeWidth, kShakeTime));
    if (VSoundManager* sounds = VSoundManager::Get()) sounds->PlaySFX(kRefusalSound);
    if (tipLabel && VFloorTutorials::Get()->AreTutorialsShown()) ShowTip(refuser, tipLabel, click);
}

}  // namespace

void Refuse(const std::shared_ptr<VSprite>& refuser, const char* tipLabel) {
    RefuseWithTip(refuser, tipLabel, nullptr);
}

void RefuseClickAt(const std::shared_ptr<VSprite>& refuser, const char* tipLabel, const TPoint& click) {
    RefuseWithTip(refuser, tipLabel, &click);
}
