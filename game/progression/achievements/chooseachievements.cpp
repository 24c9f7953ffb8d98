/*
 * Fills a child sprite window with one check button per achievement the manager lists, two to a
 * row, and records each button under its name in two maps: one to the achievement's category and
 * name, one to the button itself. PostInit has to run first, because OnMessage only recognises
 * names already in those maps. A press on a check button awards or revokes that achievement
 * according to the button's current state. Three fixed buttons act on every achievement at once
 * and then set every check button to match. Once the buttons are added, the scroller's interior is
 * refitted so the list, which has grown, can scroll.
 */
#include "game/progression/achievements/chooseachievements.h"

#include "core/app/message.h"
#include "core/windows/windowstyle.h"
#include "game/objects/spritebutton.h"
#include "game/progression/achievements/achievement.h"
#include "game/progression/achievements/achievementmanager.h"
#include "game/scripting/luastyle.h"
#include "game/widgets/scrollable.h"
#include "game/widgets/widgetclass.h"

namespace {

// A button's name is this prefix followed by the achievement name, so it cannot collide with the
// fixed "btn_notify", "btn_release" and "btn_acquire" names that OnMessage tests first.
const char kButtonPrefix[] = "btn_achieve_";
constexpr int kMargin = 20;
constexpr int kRowHeight = 25;
// The hold passed to ShowNotification for the preview of earned achievements.
constexpr int kPreviewHold = 3000;

}  // namespace

TWindow* VChooseAchievements::Create() {
    return new VChooseAchievements();
}

VChooseAchievements::VChooseAchievements() = default;

VChooseAchievements::~VChooseAchievements() = default;

const char* VChooseAchievements::GetClassName() const {
    return "VChooseAchievements";
}

bool VChooseAchievements::IsA(TWindowClassId id) const {
    return IsClassIdIn(id, {ClassId(), VSpriteWindow::ClassId(), RWindow::ClassId(), TImage::ClassId(),
                            TWindow::ClassId()});
}

void VChooseAchievements::PostInit(const TWindowStyle& style) {
    VSpriteWindow::PostInit(style);
    TWindow* found = FindChildWindow("sprite_window", -1);
    // A missing child, a search that returns this window itself, or a child that is not a sprite
    // window leaves the screen without buttons. The static_cast below relies on this IsA check.
    if (!found || found == this || !found->IsA(VSpriteWindow::ClassId())) return;
    auto& list = static_cast<VSpriteWindow&>(*found);
    AddButtons(list, style);
    TWindow* scroller = FindChildWindow("scroller", -1);
    if (scroller && scroller->IsA(RScrollable::ClassId())) {
        if (TWindow* interior = static_cast<RScrollable*>(scroller)->GetInterior()) interior->FitToChildren();
    }
}

void VChooseAchievements::AddButtons(VSpriteWindow& list, const TWindowStyle& style) {
    std::shared_ptr<VLuaStyle> checkStyle = VLuaStyle::Create(style.GetTable("checkstyle"), nullptr);
    VAchievementManager::AchievementList achievements;
    VAchievementManager::Get()->ListAll(achievements);
    // The width inside the margins is split into two columns. For a width of 440, (440 - 40) / 2 =
    // 200, so the second column starts at x = 220.
    int columnWidth = (list.GetWidth() - 2 * kMargin) / 2;
    int i = 0;
    for (const std::shared_ptr<VAchievement>& achievement : achievements) {
        auto button = VButton::Create(i, TString());
        button->Load(checkStyle);
        button->SetName(TString(kButtonPrefix) + achievement->GetName());
        // Even indices go to the left column and odd ones to the right. For i = 3: x = 1 * 200 +
        // 20 = 220 and y = 1 * 25 + 20 = 45.
        button->SetPosition(TVec2(static_cast<float>((i % 2) * columnWidth + kMargin),
                                  static_cast<float>((i / 2) * kRowHeight + kMargin)));
        // The check state starts as the manager's earned state.
        button->SetOn(achievement->IsEarned());
        list.AddSprite(button);
        // Both maps use the same key. If two achievements share a name, the later one replaces the
        // earlier in both maps, while both buttons stay in the list.
        mAchievementOf[button->GetName()] = {achievement->GetCategory(), achievement->GetName()};
        mButtons[button->GetName()] = button;
        ++i;
    }
    // Rounds up. Five achievements give 3 rows and a height of 3 * 25 + 40 = 115; none gives just
    // the margins, 40.
    int rows = (i + 1) / 2;
    list.SetSize(list.GetWidth(), rows * kRowHeight + 2 * kMargin);
}

void VChooseAchievements::SetAllButtons(bool on) {
    // Changes only what the buttons show; the caller has already changed the manager.
    for (const auto& [name, button] : mButtons) button->SetOn(on);
}

bool VChooseAchievements::OnMessage(TMessage* message) {
    // Anything other than a button press goes to the base window untouched.
    if (message->GetType() != TMessage::kButtonPress) return VSpriteWindow::OnMessage(message);
    std::shared_ptr<VAchievementManager> achievements = VAchievementManager::Get();
    const TString& name = message->GetName();
    if (name == "btn_notify") {
        VAchievementManager::AchievementList earned;
        achievements->ListEarned(earned);
        achievements->ShowNotification(earned, kPreviewHold);
    } else if (name == "btn_release") {
        achievements->RevokeAll();
        SetAllButtons(false);
    } else if (name == "btn_acquire") {
        achievements->AwardAll();
        SetAllButtons(true);
    } else if (auto found = mAchievementOf.find(name); found != mAchievementOf.end()) {
        const auto& [category, achievement] = found->second;
        // The entry exists because AddButtons fills both maps together. A button that reads on
        // awards the achievement; one that reads off revokes it.
        if (mButtons[name]->IsOn()) {
            achievements->Award(achievement, category);
        } else {
            achievements->Revoke(achievement, category);
        }
    } else {
        // Names this screen does not know go to the base window; every handled press returns true.
        return VSpriteWindow::OnMessage(message);
    }
    return true;
}
