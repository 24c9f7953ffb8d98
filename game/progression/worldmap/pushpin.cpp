/*
 * Shows a location on the world map as a pin whose globes are level buttons, read from the
 * "globes" table of a Lua description and numbered from a base level. Reset hides or shows the pin
 * by the player's progress and styles each globe by its level's status. A click toggles mOpen, and
 * Update follows it through a state machine: closed, opening animation, globe-by-globe reveal,
 * open, reverse animation. Opening one pin closes every other pin through VPinSpider. Hovering a
 * globe fills an optional info box, which fades in and out with FadeBox.
 */
#include "game/progression/worldmap/pushpin.h"

#include "core/scripting/luaobject.h"
#include "foundation/log/debuglog.h"
#include "game/level/levelmanager.h"
#include "game/objects/objectdescription.h"
#include "game/objects/spritebutton.h"
#include "game/objects/tiledobject.h"
#include "game/sprites/gloweffect.h"
#include "game/global/game.h"
#include "game/scripting/luastyle.h"
#include "game/values/valuemanager.h"
#include "game/sprites/alphaeffect.h"
#include "game/sprites/hoverglow.h"
#include "game/sprites/spritemanager.h"
#include "game/sprites/spritemove.h"
#include "game/sprites/textsprite.h"
#include "game/scripting/localised.h"

namespace {

// A key is matched against this prefix after lowercasing, at its start only.
const char kGlobePrefix[] = "globe_";
// Where a globe sits against the position its description gives.
const TVec2 kGlobeOffset(-67, -125);
constexpr float kHoverStrength = 0.15f;
constexpr uint32_t kMoveTime = 200;
constexpr uint32_t kOpenDelay = 450;
// A globe appears every step; the reveal runs two steps past the last
// globe so the glow that trails two behind reaches it.
constexpr int kRevealStep = 25;
// The reveal ends once the index passes mBaseLevel + 11. For base 20 that is 12 steps, with
// indexes 20 through 31.
constexpr int kRevealSpan = 11;
constexpr int kGlobeFadeTime = 300;
constexpr int kBoxShowTime = 200;
constexpr int kBoxHideTime = 500;
constexpr int kBoxHideDelay = 500;

bool InEndlessMode() {
    // Without a game this is not endless mode.
    VGame* game = VGame::Get();
    return game && game->GetCurrentGameMode() != 0;
}

void SetText(VObject& object, const char* name, const TString& text) {
    // Does nothing when the object has no text sprite of that name.
    if (std::shared_ptr<VTextSprite> sprite = object.GetTextSprite(name)) sprite->SetText(text);
}

}  // namespace

void VPushPin::VPinListener::OnMouseEnter(const std::shared_ptr<VSprite>& sprite) {
    // The listener holds the pin weakly, so events arriving after the pin is gone are dropped. A
    // sprite that is not one of the globes maps to level 0.
    if (std::shared_ptr<VPushPin> pin = mPin.lock()) pin->ShowLevelInfo(pin->LevelOf(sprite), true);
}

void VPushPin::VPinListener::OnMouseLeave(const std::shared_ptr<VSprite>& sprite) {
    if (std::shared_ptr<VPushPin> pin = mPin.lock()) pin->ShowLevelInfo(pin->LevelOf(sprite), false);
}

bool VPushPin::VPinSpider::Visit(const std::shared_ptr<VSprite>& sprite) {
    auto* pin = dynamic_cast<VPushPin*>(sprite.get());
    // Every other pin met is closed, and returning true lets the visit go on through all sprites.
    if (pin && pin != mPin) pin->SetOpen(false);
    return true;
}

std::shared_ptr<VPushPin> VPushPin::Create() {
    auto pin = std::make_shared<VPushPin>();
    Adopt(pin);
    return pin;
}

VPushPin::VPushPin() : VObject(TString(), TString("pushpin"), 0) {
    SetClickable(true);
}

VPushPin::~VPushPin() = default;

std::shared_ptr<VButton> VPushPin::GetGlobe(int level) const {
    auto found = mGlobes.find(level);
    return found == mGlobes.end() ? nullptr : found->second;
}

void VPushPin::Load(const std::shared_ptr<VLuaStyle>& description) {
    // Old globes go first, so a reload never keeps globes from an earlier description. An invalid
    // description leaves mBaseLevel, mMove and the box as they were.
    RemoveGlobes();
    if (description && description->IsValid()) {
        mBaseLevel = description->GetInt("baseLevel", 0);
        mMove = TVec2(static_cast<float>(description->GetNumber("movex", 0)),
                      static_cast<float>(description->GetNumber("movey", 0)));
        LoadGlobes(*description);
        if (std::shared_ptr<VLuaStyle> box = OwnSubStyle(*description, "box")) {
            // The box is created once and reloaded on each later Load.
            if (!mBox) {
                mBox = VTiledObject::Create(TString(), TString(), 0);
                AddChild(mBox);
            }
            mBox->Load(box);
        }
    }
    VObject::Load(description);
    // Home positions are taken after every child has loaded; MoveArt returns the art to them on
    // closing.
    mHomePositions.clear();
    for (const auto& [name, child] : GetChildObjects()) mHomePositions[name] = child->GetPosition();
}

void VPushPin::RemoveGlobes() {
    for (const auto& [level, globe] : mGlobes) RemoveChild(std::shared_ptr<VSprite>(globe));
    mGlobes.clear();
    mCurrentGlobe.reset();
}

void VPushPin::LoadGlobes(VLuaStyle& description) {
    std::unique_ptr<TLuaTable> globes = GetOwnSubTable(description, "globes");
    if (!globes) return;
    int skipped = 0;
    ForEachTableEntry(*globes, [&](const TString& key, const TLuaObjectWrapper& value) {
        // For example, "Globe_3" is accepted, while "my_globe" or a non-table value is counted and
        // skipped.
        if (!value.IsTable() || LowerCase(key).Find(kGlobePrefix) != 0) {
            ++skipped;
            return;
        }
        std::shared_ptr<VButton> globe = VButton::Create(0, TString());
        globe->Load(OwnStyleOf(value));
        // For id 3 and base 20 the level is 23, named "level_btn_23" and labelled "23". For id 5
        // and base 0 the name is "level_btn_05".
        int level = globe->GetId() + mBaseLevel;
        globe->SetName(TString::Format("level_btn_%.2i", level));
        globe->SetPosition(globe->GetPosition() + kGlobeOffset);
        globe->SetLabel(TString::Format("%i", level));
        // A second entry for the same level replaces the first as a child and in mGlobes.
        if (std::shared_ptr<VButton> old = GetGlobe(level)) RemoveChild(std::shared_ptr<VSprite>(old));
        mGlobes[level] = globe;
        AddChild(globe);
    });
    if (skipped > 0) DebugLog("VPushPin: %d entries of \"globes\" are no globe tables, skipped", skipped);
}

void VPushPin::Reset() {
    VObject::Reset();
    SetAsset("base", "enabled", "default");
    SetGlobesVisible(false);
    mCurrentGlobe.reset();
    mPinState = kClosed;

    std::shared_ptr<VLevelManager> levels = VLevelManager::Get();
    int next = levels->GetHighestComplete() + 1;
    int current = levels->GetCurrentLevel();
    // The pin of a location just reached waits for the map's path to show it.
    bool hidden = mBaseLevel == current && VValueManager::Get()->GetInt("do_map_transition", 0) == 1;
    // The pin shows once the next level reaches its base level. For example, with highest complete
    // 19 the next level is 20, so a pin with base 20 shows.
    SetVisible(static_cast<unsigned>(next) >= static_cast<unsigned>(mBaseLevel) && !hidden);
    if (mBox) {
        mBox->Reset();
        mBox->SetVisible(false);
    }
    // Created once and shared by all globes; it needs the pin to be owned by a shared_ptr already.
    if (!mListener) mListener = std::make_shared<VPinListener>(GetSharedAs<VPushPin>());
    for (const auto& [level, globe] : mGlobes) ResetGlobe(level, globe, next);
    // The pin's own hover glow belongs only to a closed pin, and is never added twice.
    if (!mHoverGlow && !mOpen) {
        mHoverGlow = VHoverGlow::Create(false, kHoverStrength, true, true);
        AddEffect(mHoverGlow);
    }
}

void VPushPin::ResetGlobe(int level, const std::shared_ptr<VButton>& globe, int next) {
    int status = VLevelManager::Get()->GetLevelStatus(level);
    // Locked levels are disabled, except the next one to play.
    globe->SetDisabled(status == VLevelManager::kNotCompleted && level != next);
    // Effects are cleared on every reset, so hover glows do not pile up across resets.
    globe->DetachEffects();
    if (status != VLevelManager::kNotCompleted) {
        MakeHoverable(globe);
        globe->SetAsset(status == VLevelManager::kMastered ? "mastered" : "cleared", "default", "default");
    } else if (level == next) {
        globe->SetAsset("current", "default", "default");
        MakeHoverable(globe);
        mCurrentGlobe = globe;
    } else {
        globe->SetAsset("none", "default", "default");
        // Locked globes lose the listener, so hovering them shows no info box.
        globe->RemoveListener(mListener);
    }
}

void VPushPin::MakeHoverable(const std::shared_ptr<VButton>& globe) {
    globe->AddListener(mListener);
    globe->AddEffect(VHoverGlow::Create(true, kHoverStrength, true, true));
}

void VPushPin::SetOpen(bool open) {
    // The early return keeps repeated calls from stacking moves and glows. SetOpen(false) on an
    // already closed pin does nothing.
    if (open == mOpen) return;
    MoveArt(open);
    if (open) {
        if (mHoverGlow) RemoveEffect(mHoverGlow);
        mHoverGlow.reset();
    } else {
        mHoverGlow = VHoverGlow::Create(false, kHoverStrength, true, true);
        AddEffect(mHoverGlow);
    }
    mOpen = open;
    std::shared_ptr<VSpriteManager> manager = GetManager();
    if (open && manager) manager->VisitSprites(std::make_shared<VPinSpider>(this), false);
}

// The art slides out after a pause when the pin opens, and straight home
// when it closes.
void VPushPin::MoveArt(bool open) {
    for (const auto& [name, child] : GetChildObjects()) {
        auto home = mHomePositions.find(name);
        // The open target is measured from where the child stands now. On closing, a child without
        // a recorded home stays where it is.
        TVec2 target = open ? child->GetPosition() + mMove
                            : (home != mHomePositions.end() ? home->second : child->GetPosition());
        child->AddEffect(VSpriteMove::Create(target.x, target.y, kMoveTime, 0.0f, open ? kOpenDelay : 0));
    }
}

void VPushPin::OnClick() {
    VObject::OnClick();
    // In endless mode a pin never opens; a click goes straight to its base-level globe, if there
    // is one.
    if (InEndlessMode()) {
        if (std::shared_ptr<VButton> first = GetGlobe(mBaseLevel)) {
            first->SendEvent(kEventClick, TPoint(0, 0), first->GetDrawState(), -1);
        }
        return;
    }
    // Clicks made while an animation or reveal is running are ignored.
    if (mPinState == kClosed) SetOpen(!mOpen);
}

bool VPushPin::IsAnimationStopped() {
    return !IsPlaying(0) || IsFinished(0);
}

void VPushPin::Update(bool paused) {
    // mOpen is what the player asked for and mPinState is what is shown. Each animated state waits
    // for its animation to stop, then follows mOpen, so a toggle made mid-animation is taken up
    // afterwards.
    switch (mPinState) {
    case kClosed:
        if (mOpen) {
            DoAnim("DoAnim", false, false, 0);
            mPinState = kOpening;
        }
        break;
    case kOpening:
        if (!IsAnimationStopped()) break;
        if (mOpen) {
            // The globes stay unclickable during the reveal until the end, apart from each one as
            // RevealStep shows it.
            SetGlobesClickable(false);
            mRevealIndex = mBaseLevel;
            mRevealTimer = 0;
            mPinState = kRevealing;
        } else {
            SetGlobesVisible(false);
            DoAnim("ReverseAnim", false, false, 0);
            mPinState = kClosing;
        }
        break;
    case kRevealing:
        mRevealTimer += static_cast<int>(GetFrameTime());
        // At most one step runs per update and the rest of the timer carries over. With 40 per
        // frame the timer goes 40→15, 55→30, 70→45, so the pace is capped at one globe per update.
        if (mRevealTimer >= kRevealStep) RevealStep();
        if (mRevealIndex > mBaseLevel + kRevealSpan) {
            SetGlobesClickable(true);
            if (mCurrentGlobe) mCurrentGlobe->AddEffect(VGlowEffect::Create(1.0f, 600, -1.0f, 0));
            mPinState = kOpen;
        }
        break;
    case kOpen:
        if (mOpen) break;
        SetGlobesVisible(false);
        // The current globe's ongoing glow, added when the reveal ended, is removed here.
        if (mCurrentGlobe) mCurrentGlobe->DetachEffects();
        DoAnim("ReverseAnim", false, false, 0);
        mPinState = kClosing;
        break;
    case kClosing:
        if (!IsAnimationStopped()) break;
        // A pin that was reopened during the reverse animation plays its opening again.
        if (mOpen) {
            DoAnim("DoAnim", false, false, 0);
            mPinState = kOpening;
        } else {
            mPinState = kClosed;
        }
        break;
    }
    VObject::Update(paused);
}

// The next globe fades in, taking the pointer at once: a player clicks it as
// soon as it shows. The one two steps behind pulses once unless it is locked
// or the level to play, which keeps its own glow.
void VPushPin::RevealStep() {
    // An index with no globe is skipped, but the reveal still moves on by one.
    if (std::shared_ptr<VButton> globe = GetGlobe(mRevealIndex)) {
        globe->SetVisible(true);
        globe->SetMouseEnabled(true);
        if (std::shared_ptr<VSpriteManager> manager = GetManager()) manager->MarkDirty();
        globe->AddEffect(VAlphaEffect::Create(true, 1.0f, kGlobeFadeTime, -1.0f, 0));
    }
    std::shared_ptr<VButton> behind = GetGlobe(mRevealIndex - 2);
    // A globe with no current asset still pulses; only the "none" (locked) art and the current
    // globe are left out.
    if (behind && behind != mCurrentGlobe &&
        (!behind->GetCurrentAsset() || behind->GetCurrentAsset()->GetName() != "none")) {
        behind->AddEffect(VGlowEffect::Create(1.0f, 800, 1.0f, 1.0f));
    }
    // The step is subtracted rather than the timer reset, so time beyond a step is kept.
    mRevealTimer -= kRevealStep;
    ++mRevealIndex;
}

void VPushPin::SetGlobesVisible(bool visible) {
    for (const auto& [level, globe] : mGlobes) globe->SetVisible(visible);
}

void VPushPin::SetGlobesClickable(bool clickable) {
    for (const auto& [level, globe] : mGlobes) globe->SetMouseEnabled(clickable);
    if (std::shared_ptr<VSpriteManager> manager = GetManager()) manager->MarkDirty();
}

int VPushPin::LevelOf(const std::shared_ptr<VSprite>& sprite) const {
    for (const auto& [level, globe] : mGlobes) {
        if (globe == sprite) return level;
    }
    // 0 stands for a sprite that is no globe here.
    return 0;
}

void VPushPin::ShowLevelInfo(int level, bool show) {
    // Texts are written only on showing; a hide fades out the texts already there.
    if (!mBox) return;
    if (show) {
        std::shared_ptr<VLevelManager> levels = VLevelManager::Get();
        SetText(*mBox, "level", TString::Format("%s  %i", Localised("map_level").c_str(), level));
        SetText(*mBox, "best", TString::Format("$%i", levels->GetBestScore(level)));
        SetText(*mBox, "goal", TString::Format("$%i", levels->GetGoalScore(level)));
        SetText(*mBox, "mastery", TString::Format("$%i", levels->GetMasteryScore(level)));
        mBox->SetVisible(true);
    }
    FadeBox(show);
}

// From where a running fade stands; leaving a fully shown box waits a
// moment first, so moving between globes does not flicker.
void VPushPin::FadeBox(bool show) {
    // A running fade is finished and removed, and its alpha becomes the start. For example, hiding
    // while a show is at 0.4 fades from 0.4 with no delay, while hiding a fully shown box waits
    // kBoxHideDelay first.
    float start = 1.0f;
    if (mBoxFade) {
        start = mBoxFade->GetAlpha();
        mBoxFade->Finish();
        mBox->RemoveEffect(mBoxFade);
    }
    int delay = !show && start >= 1.0f ? kBoxHideDelay : 0;
    mBoxFade = VAlphaEffect::Create(show, 1.0f, show ? kBoxShowTime : kBoxHideTime, start, delay);
    mBox->AddEffect(mBoxFade);
}
