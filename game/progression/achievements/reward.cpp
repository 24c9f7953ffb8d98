/*
 * Shows one achievement as an object whose alpha and tint follow the manager's earned state, with
 * a panel (the box) that holds the achievement's title and description. Load reads the category,
 * builds the box the first time, and rebuilds the texts every time. Reset asks the manager whether
 * the achievement is earned. Entering with the pointer fades the box in from its current alpha.
 * Leaving starts a fade-out that is kept in mFade, so Update can hide the box once that effect
 * stops being active.
 */
#include "game/progression/achievements/reward.h"

#include "core/scripting/luaobject.h"
#include "game/objects/tiledobject.h"
#include "game/progression/achievements/achievement.h"
#include "game/progression/achievements/achievementmanager.h"
#include "game/scripting/luastyle.h"
#include "game/sprites/alphaeffect.h"
#include "game/sprites/hoverglow.h"
#include "game/sprites/spritemanager.h"
#include "game/sprites/textsprite.h"
#include "game/scripting/localised.h"

namespace {

constexpr float kGreyedAlpha = 0.2f;
const TColor4f kGreyed(0.2f, 0.2f, 0.2f, 1.0f);
const TColor4f kPlain(1.0f, 1.0f, 1.0f, 1.0f);
constexpr int kFadeInTime = 300;
constexpr int kFadeOutTime = 100;

// A text sprite of the style, sized to the box.
std::shared_ptr<VTextSprite> MakeText(VLuaStyle& description, const char* style, const TRect& box) {
    auto text = VTextSprite::Create();
    // Without the style's subtable the text keeps its defaults, but it still gets the box's size.
    if (std::unique_ptr<TLuaTable> table = description.GetSubTable(style)) text->Load(*table);
    text->SetBoxSize(box.right - box.left, box.bottom - box.top);
    return text;
}

}  // namespace

std::shared_ptr<VReward> VReward::Create() {
    auto reward = std::make_shared<VReward>();
    Adopt(reward);
    reward->AddEffect(VHoverGlow::Create(true, 0.15f, true, true));
    return reward;
}

VReward::VReward() : VObject(TString(), TString(), 0) {}

VReward::~VReward() = default;

void VReward::Load(const std::shared_ptr<VLuaStyle>& description) {
    VObject::Load(description);
    // An invalid description gets only the base loading; the category, box and texts stay as they
    // were.
    if (!description || !description->IsValid()) return;
    mCategory = description->GetString("category", TString());
    // The box is made only once, so loading again reuses it instead of registering a second box.
    if (!mBox) MakeBox();
    mBox->Load(description->GetSubStyle("box"));
    mBox->Reset();
    // Stays hidden until the pointer enters.
    mBox->SetVisible(false);
    mBox->SetPosition(TVec2(static_cast<float>(description->GetNumber("boxX", 0)),
                            static_cast<float>(description->GetNumber("boxY", 0))));
    LoadTexts(*description);
}

void VReward::MakeBox() {
    mBox = VTiledObject::Create(TString(), TString(), 0);
    // The box joins the reward's sprite manager when there is one; otherwise it becomes the
    // reward's child.
    if (std::shared_ptr<VSpriteManager> manager = GetManager()) {
        manager->AddSprite(mBox);
    } else {
        AddChild(mBox);
    }
}

// The title and the description under it; none without the achievement.
void VReward::LoadTexts(VLuaStyle& description) {
    for (std::shared_ptr<VTextSprite>* text : {&mHeader, &mContent}) {
        // The old texts are taken out of the box first, so loading again does not pile up headers
        // and contents.
        if (*text) mBox->RemoveChild(std::shared_ptr<VSprite>(*text));
        text->reset();
    }
    std::shared_ptr<VAchievement> achievement = VAchievementManager::Get()->GetAchievement(mCategory, GetName());
    // With no matching achievement the box stays empty.
    if (!achievement) return;
    TRect box;
    mBox->GetArea(&box);
    mHeader = MakeText(description, "headerStyle", box);
    mHeader->SetText(Localised(achievement->GetTitle()));
    mBox->AddChild(mHeader);
    mContent = MakeText(description, "contentStyle", box);
    // The content sits just under the header. A header with no layout measures 0, which puts the
    // content at the top of the box.
    TRect header = mHeader->GetLayout() ? mHeader->GetTextBounds() : TRect();
    mContent->SetPosition(TVec2(0, static_cast<float>(header.bottom - header.top)));
    mContent->SetText(Localised(achievement->GetDescription()));
    mBox->AddChild(mContent);
}

void VReward::Reset() {
    VObject::Reset();
    SetVisible(true);
    bool earned = VAchievementManager::Get()->IsEarned(GetName(), mCategory);
    // Not earned: alpha 0.2 and a dark grey tint. Earned: full alpha and white.
    SetAlpha(earned ? 1.0f : kGreyedAlpha);
    GetDrawState().color = earned ? kPlain : kGreyed;
}

void VReward::OnMouseEnter() {
    VObject::OnMouseEnter();
    if (!mBox) return;
    // A hidden box comes in from nothing, a fading one from where it is.
    float from = mBox->IsVisible() ? mBox->GetAlpha() : 0.0f;
    mBox->SetVisible(true);
    // A pending fade-out is dropped, so Update cannot hide the box after this fade-in has started.
    if (mFade) mBox->RemoveEffect(mFade);
    mFade.reset();
    mBox->AddEffect(VAlphaEffect::Create(true, 1.0f, kFadeInTime, from, 0));
}

void VReward::OnMouseLeave() {
    VObject::OnMouseLeave();
    if (!mBox) return;
    // The fade-out starts from the alpha already reached; a box halfway into its fade-in fades out
    // from 0.5.
    float reached = mBox->GetAlpha();
    // Removes the fade-in that may still be running, so the two effects do not fight over the
    // alpha.
    mBox->DetachEffects();
    mFade = VAlphaEffect::Create(false, 1.0f, kFadeOutTime, reached, 0);
    mBox->AddEffect(mFade);
}

void VReward::Update(bool paused) {
    // The fade-out has finished, so the box is hidden and the effect released. This happens before
    // the base update.
    if (mFade && !mFade->IsActive()) {
        mFade.reset();
        mBox->SetVisible(false);
    }
    VObject::Update(paused);
}
