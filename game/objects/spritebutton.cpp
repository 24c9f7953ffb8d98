/*
 * A clickable game object used as a button. It picks its shown state ("default", "over", "on",
 * "on_over", "disabled") from its disabled, toggle-on and hover flags. A click flips a toggle,
 * plays the configured sound and posts a button-press message carrying its name. A text-sprite
 * child is laid out over the art, or beside it for non-plain kinds, each time the asset changes.
 */
#include "game/objects/spritebutton.h"

#include "core/app/message.h"
#include "core/windows/windowmanager.h"
#include "game/audio/gamesoundmanager.h"
#include "game/scripting/luastyle.h"
#include "game/sprites/spritemanager.h"
#include "game/sprites/spritewindow.h"
#include "game/sprites/textsprite.h"

namespace {

constexpr int kLabelLayer = 2;
constexpr int kLabelFlags = 5;
// A toggle's label starts at the button's right edge.
constexpr int kSideLabelWidth = 800;
constexpr int kSideLabelFlags = 4;

}  // namespace

std::shared_ptr<VButton> VButton::Create(int id, const TString& text) {
    auto button = std::make_shared<VButton>(id, text);
    Adopt(button);
    return button;
}

VButton::VButton(int id, const TString& text)
    : VObject(TString::Format("%s_%i", text.c_str(), id), "vbutton", 0), mId(id), mText(text) {
    SetClickable(true);
}

// An empty name lets VObject generate one from the type.
VButton::VButton(const TString& type, int layer) : VObject(TString(), type, layer), mId(0) {
    SetClickable(true);
}

VButton::~VButton() = default;

void VButton::ShowState(bool mouseOver) {
    // Disabled outranks on. Each state falls back one step: an on, hovered button with no
    // "on_over" state shows "over".
    if (mDisabled) {
        SetAssetState("disabled", "default");
    } else if (!mOn) {
        SetAssetState(mouseOver ? "over" : "default", "default");
    } else {
        SetAssetState(mouseOver ? "on_over" : "on", mouseOver ? "over" : "default");
    }
}

void VButton::OnMouseEnter() {
    VObject::OnMouseEnter();
    // While the button is pressed, or while it is disabled, hovering leaves the shown state alone.
    if (IsPressed() || mDisabled) return;
    if (mOn) {
        SetAssetState("on_over", "on");
    } else {
        // With "over" as its own fallback, an asset lacking it keeps the current state.
        SetAssetState("over", "over");
    }
}

void VButton::OnMouseLeave() {
    VObject::OnMouseLeave();
    if (IsPressed() || mDisabled) return;
    if (mOn) {
        SetAssetState("on", "default");
    } else {
        SetAssetState("default", "default");
    }
}

void VButton::OnClick() {
    // A disabled click does nothing: no toggle, no sound, no message.
    if (mDisabled) return;
    // The toggle flips before the message is posted.
    if (IsToggle()) SetOn(!mOn);
    if (mSound.Length() > 0) {
        if (VSoundManager* sounds = VSoundManager::Get()) sounds->PlaySFX(mSound);
    }
    PostPress();
}

void VButton::PostPress() {
    TWindowManager* windows = TWindowManager::GetInstance();
    if (!windows) return;
    std::shared_ptr<VSpriteManager> manager = GetManager();
    TWindow* window = manager ? manager->GetWindow() : nullptr;
    // Without a sprite manager the message carries a null window.
    windows->PostMessage(new TMessage(TMessage::kButtonPress, GetName(), window));
}

void VButton::Load(const std::shared_ptr<VLuaStyle>& description) {
    if (!description || !description->IsValid()) return;
    // Missing keys keep the current values, but a missing "scale" resets to 1.
    mId = description->GetInt("id", mId);
    mText = description->GetString("id", mText);
    mKind = description->GetInt("type", mKind);
    mScale = static_cast<float>(description->GetNumber("scale", 1.0));
    SetScale(mScale, mScale);
    mSound = description->GetString("sound", mSound);
    // The label is created once, and later Loads reuse it.
    if (!mLabel) {
        mLabel = VTextSprite::Create();
        mLabel->SetLayer(kLabelLayer);
        AddChild(mLabel);
    }
    // The label reads the whole description table.
    mLabel->Load(*description->GetLuaTable());
    mLabel->SetFlags(kLabelFlags);
    // The label exists before this call, so SetAsset can lay it out.
    VObject::Load(description);
}

void VButton::SetAsset(const TString& asset, const TString& state, const TString& fallback) {
    VObject::SetAsset(asset, state, fallback);
    if (!mLabel) return;
    // Size is measured at the origin with unit scale. For example, a 100×40 plain button gets a
    // 100×40 box at (-50,-20), centred. A toggle gets an 800×40 box at (50,-20), to its right.
    TRect bounds = GetBounds(TDrawState(TVec2(0, 0), 1.0f, 1.0f, 0), 0);
    int width = bounds.right - bounds.left;
    int height = bounds.bottom - bounds.top;
    float halfWidth = static_cast<float>(width) / 2;
    float halfHeight = static_cast<float>(height) / 2;
    if (mKind == kPlain) {
        mLabel->SetBoxSize(width, height);
        mLabel->SetPosition(TVec2(-halfWidth, -halfHeight));
    } else {
        mLabel->SetBoxSize(kSideLabelWidth, height);
        mLabel->SetFlags(kSideLabelFlags);
        mLabel->SetPosition(TVec2(halfWidth, -halfHeight));
    }
}

void VButton::SetLabel(const TString& text) {
    if (mLabel) mLabel->SetText(text);
}

void VButton::SetDisabled(bool disabled) {
    // Setting the same value changes nothing and redraws no state.
    if (disabled == mDisabled) return;
    mDisabled = disabled;
    SetClickable(!disabled);
    // The state is shown again for the current hover so the change appears at once.
    ShowState(IsHovered());
}

void VButton::SetOn(bool on) {
    if (on == mOn) return;
    mOn = on;
    ShowState(IsHovered());
}
