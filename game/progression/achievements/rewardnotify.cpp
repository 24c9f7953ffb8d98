/*
 * Builds a pop-up panel of achievement items and drives it through three phases, timed on the
 * clock of the modal window it is attached to. PostInit loads the background and an item template
 * from the style. ShowRewards copies the template once per achievement, stacks the copies
 * downward, and sizes the panel and the window to the stack. Animate slides the background to x 0,
 * waits out the hold, slides it to the window's width, and then detaches the window and defers its
 * destruction. Without a clock the slide-in is skipped, and because elapsed time stays 0, a hold
 * of 0 or more never ends.
 */
#include "game/progression/achievements/rewardnotify.h"

#include <algorithm>
#include <cmath>

#include "core/windows/modalwindowlink.h"
#include "core/windows/windowmanager.h"
#include "core/windows/windowstyle.h"
#include "foundation/tasks/clock.h"
#include "game/objects/tiledobject.h"
#include "game/progression/achievements/achievement.h"
#include "game/progression/achievements/achievementmanager.h"
#include "game/scripting/luastyle.h"
#include "game/sprites/textsprite.h"
#include "game/scripting/localised.h"
#include "game/widgets/widgetclass.h"

namespace {

// Achievements beyond the sixth non-null one are not shown.
constexpr size_t kMostItems = 6;
// Every item is at least this tall, however short or missing its texts are.
constexpr int kLeastItemHeight = 55;
// The hold used until PostInit reads "duration".
constexpr int kDurationBeforeDescription = 500;

// The height of the text as laid out; 0 without a layout (no font).
int TextHeight(VTextSprite& text) {
    if (!text.GetLayout()) return 0;
    TRect bounds = text.GetTextBounds();
    return bounds.bottom - bounds.top;
}

int AreaWidth(const VTiledObject& object) {
    TRect area;
    object.GetArea(&area);
    return area.right - area.left;
}

std::shared_ptr<VTiledObject> MakeTiled(TLuaTable* table) {
    auto object = VTiledObject::Create(TString(), TString(), 0);
    object->Load(VLuaStyle::Create(table, nullptr));
    return object;
}

// Whole milliseconds of a description number; NaN and negatives are 0.
int WholeMilliseconds(double value) {
    // The negated test also catches NaN. Larger values clamp to the int maximum: 12.7 gives 12,
    // and 1e12 gives 2147483647.
    if (!(value > 0)) return 0;
    return value >= 2147483647.0 ? 2147483647 : static_cast<int>(value);
}

}  // namespace

TWindow* VRewardNotify::Create() {
    return new VRewardNotify();
}

VRewardNotify::VRewardNotify() {
    mDuration = kDurationBeforeDescription;
}

VRewardNotify::~VRewardNotify() {
    if (auto achievements = VAchievementManager::GetIfCreated()) achievements->DropNotification(this);
}

const char* VRewardNotify::GetClassName() const {
    return "VRewardNotify";
}

bool VRewardNotify::IsA(TWindowClassId id) const {
    return IsClassIdIn(id, {ClassId(), VSpriteWindow::ClassId(), RWindow::ClassId(), TImage::ClassId(),
                            TWindow::ClassId()});
}

bool VRewardNotify::OnAttach() {
    // Without a modal parent there is no clock, and the phases run without timing.
    TModalWindowLink* modal = GetParentModal();
    if (modal) {
        mClock = modal->GetClock();
        mPhaseStart = mClock ? mClock->GetTime() : 0;
    }
    return VSpriteWindow::OnAttach();
}

void VRewardNotify::PostInit(const TWindowStyle& style) {
    // The time in which the background moves its own width (see SlideTo).
    mTransition = static_cast<float>(style.GetNumber("transition", 300));
    mDuration = WholeMilliseconds(style.GetNumber("duration", 5000));
    mSpacing = static_cast<float>(style.GetNumber("spacing", 0));
    // A NaN spacing is set to 0, so the int cast in ShowRewards stays defined.
    if (std::isnan(mSpacing)) mSpacing = 0;
    mBackground = MakeTiled(style.GetTable("background"));
    // The background is created and added here. ShowRewards does nothing without it.
    mBackground->Reset();
    AddSprite(mBackground);
    mItemTemplate = MakeTiled(style.GetTable("item"));
    VSpriteWindow::PostInit(style);
}

void VRewardNotify::ShowRewards(const std::vector<std::shared_ptr<VAchievement>>& achievements) {
    if (!mBackground) return;
    // The template's y is the margin above the first item, and it is repeated below the last.
    int top = mItemTemplate ? static_cast<int>(mItemTemplate->GetPosition().y) : 0;
    int y = top;
    size_t shown = 0;
    for (const std::shared_ptr<VAchievement>& achievement : achievements) {
        if (!achievement) continue;
        // Only non-null achievements count; reaching the seventh ends the loop.
        if (shown++ == kMostItems) break;
        int height = AddItem(*achievement, y);
        // With top 10, spacing 5 and items of 55 and 70, y goes 10, 70, 145.
        y += height + static_cast<int>(mSpacing);
    }
    // The board keeps below its last item the margin it has above its first.
    TRect area;
    mBackground->GetArea(&area);
    // Continuing that example: 145 + 10 = 155. The spacing after the last item is included.
    mBackground->SetArea(area.right - area.left, y + top);
    SetSize(GetWidth(), y + top);
}

int VRewardNotify::AddItem(const VAchievement& achievement, int y) {
    auto item = VTiledObject::Create(TString(), TString(), 0);
    // Dereferences the template, which PostInit always sets.
    mItemTemplate->CopyTo(item);
    item->SetPosition(TVec2(item->GetPosition().x, static_cast<float>(y)));
    int width = AreaWidth(*mItemTemplate);
    int height = 0;
    if (std::shared_ptr<VTextSprite> header = item->GetTextSprite("header")) {
        header->SetText(Localised(achievement.GetTitle()));
        height += TextHeight(*header);
    }
    if (std::shared_ptr<VTextSprite> description = item->GetTextSprite("description")) {
        description->SetText(Localised(achievement.GetDescription()));
        int descriptionHeight = TextHeight(*description);
        description->SetBoxSize(width, descriptionHeight);
        height += descriptionHeight;
    }
    // A header of 20 and a description of 18 give 38, which is raised to 55.
    height = std::max(height, kLeastItemHeight);
    item->SetArea(width, height);
    if (std::shared_ptr<VObject> icon = item->GetChildObject("icon")) {
        icon->SetAsset("icon", achievement.GetMedal(), "default");
        // The icon is centred on the item's height, at 27.5 for an item of 55.
        icon->SetPosition(TVec2(icon->GetPosition().x, height / 2.0f));
    }
    item->Reset();
    mBackground->AddChild(item);
    return height;
}

void VRewardNotify::SetHold(int duration, const std::shared_ptr<bool>& flag) {
    mDuration = duration;
    // The flag is shared with whoever set it. While it exists and reads false, the hold goes on
    // past its duration.
    mHoldFlag = flag;
}

void VRewardNotify::StartPhase(int phase) {
    mPhase = phase;
    // Elapsed time is measured from the start of each phase.
    mPhaseStart = mClock ? mClock->GetTime() : 0;
}

bool VRewardNotify::SlideTo(float x, float elapsed) {
    TVec2 position = mBackground->GetPosition();
    float width = static_cast<float>(AreaWidth(*mBackground));
    // No transition time moves at once.
    float step = mTransition > 0 ? elapsed * width / mTransition : std::abs(x - position.x);
    // Clamped so the background stops exactly at x, which the equality test below relies on.
    float next = position.x > x ? std::max(x, position.x - step) : std::min(x, position.x + step);
    mBackground->SetPosition(TVec2(next, position.y));
    return next == x;
}

bool VRewardNotify::Animate() {
    if (!mBackground) return VSpriteWindow::Animate();
    float elapsed = mClock ? static_cast<float>(mClock->GetTime() - mPhaseStart) : 0;
    if (mPhase == kSlideIn) {
        if (!mClock || SlideTo(0, elapsed)) StartPhase(kHold);
    } else if (mPhase == kHold) {
        // The flag holds the pop-up only while it exists and reads false.
        bool held = mHoldFlag && !*mHoldFlag;
        if (!held && elapsed > static_cast<float>(mDuration)) {
            // The flag is let go before the slide-out, so it has no effect afterwards.
            mHoldFlag.reset();
            StartPhase(kSlideOut);
        }
    } else if (SlideTo(static_cast<float>(GetWidth()), elapsed)) {
        RemoveSelf();
        // Returns false without calling the base Animate on a window that is being removed.
        return false;
    }
    return VSpriteWindow::Animate();
}

void VRewardNotify::RemoveSelf() {
    // The manager drops this notification first, then the window leaves its parent, and
    // destruction waits for the window manager.
    if (auto achievements = VAchievementManager::GetIfCreated()) achievements->DropNotification(this);
    if (TWindow* parent = GetParent()) parent->RemoveChild(this);
    if (TWindowManager* windows = TWindowManager::GetInstance()) windows->DestroyWindowDeferred(this);
}
