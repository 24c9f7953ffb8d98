/*
 * Reads one upgrade from its catalogue element and drives how owning it appears in the scene. Load
 * fills the cost, level window, prerequisites, effects and free-form properties. Later,
 * BindTargets resolves each effect's target object by name, and SetOwned switches those targets
 * and leads the spider over them. Every state change goes through SetState, which remembers where
 * a preview started and notifies the owning manager.
 */
#include "game/level/upgrade.h"

#include "foundation/xml/xmlnode.h"
#include "game/level/datafile.h"
#include "game/level/upgrademanager.h"
#include "game/objects/object.h"
#include "game/objects/objectdescription.h"
#include "game/sprites/spritemanager.h"

namespace {

constexpr float kMaxCost = 1.0e9f;

// True unless the attribute says exactly "false".
bool ReadFlag(TXmlNode& element, const char* attribute) {
    // The match is exact, so any other text, including "False", counts as true.
    return element.GetAttribute(attribute) != "false";
}

// Shows the upgrade's effect, owned or not, on its target.
void ShowOn(VObject& target, bool owned, const VUpgradeEffect& effect) {
    bool hasAsset = effect.asset.Length() > 0;
    bool hasState = effect.state.Length() > 0;
    if (!owned || (!hasAsset && !hasState)) {
        // An object returns to its default look, and re-applies what it owns.
        target.Reset();
    } else if (hasAsset && hasState) {
        target.SetAsset(effect.asset, effect.state, kDefaultAssetState);
    } else if (hasState) {
        target.SetAssetState(effect.state, kDefaultAssetState);
    }
    // An asset without a state switches nothing.
}

}  // namespace

std::shared_ptr<VUpgrade> VUpgrade::Create(const TString& name, int index, const std::weak_ptr<VUpgradeManager>& manager,
                                           const TString& category) {
    return std::make_shared<VUpgrade>(name, index, manager, category);
}

VUpgrade::VUpgrade(const TString& name, int index, const std::weak_ptr<VUpgradeManager>& manager,
                   const TString& category)
    : mName(name), mCategory(category), mManager(manager), mIndex(index) {}

TString VUpgrade::Load(TXmlNode* element) {
    if (!element) return TString();
    // Lowercased first, so only "true" in any casing hides the upgrade, unlike the exact match
    // ReadFlag uses.
    mHidden = LowerCase(element->GetAttribute("hidden")) == "true";
    TString problem;
    TString name;
    TXmlNode* child = nullptr;
    for (element->ResetChildIterator(); element->NextChild(name, child);) {
        TString text = child->GetText();
        bool ok = true;
        if (name == "cost") {
            ok = ReadDataNumber(text, kMaxCost, mCost);
        } else if (name == "minlevel") {
            ok = ReadDataCount(text, kMaxLevelNumber, mMinLevel);
        } else if (name == "maxlevel") {
            ok = ReadDataCount(text, kMaxLevelNumber, mMaxLevel);
        } else if (name == "enabled") {
            ok = ReadDataCount(text, kMaxLevelNumber, mEnabled);
        } else if (name == "requires") {
            // Prerequisite names are kept as written; the manager lowercases them when it looks
            // them up.
            mRequires.insert(text);
        } else if (name == "object") {
            LoadEffect(*child);
        } else {
            // Any other child lands here, such as the "givesplaceto" the manager reads; a repeated
            // child name keeps its last text.
            mProperties[name] = text;
        }
        // Only the first failure is reported, with its text cut to 80 characters; reading
        // continues, so later children still load.
        if (!ok && problem.Length() == 0) problem = TString::Format("%s \"%.80s\"", name.c_str(), text.c_str());
    }
    return problem;
}

void VUpgrade::LoadEffect(TXmlNode& element) {
    VUpgradeEffect effect;
    effect.name = element.GetAttribute("name");
    effect.asset = element.GetAttribute("asset");
    effect.state = element.GetAttribute("state");
    effect.effect = ReadFlag(element, "effect");
    effect.recursive = ReadFlag(element, "recursive");
    // Effects are keyed by target name, so a later effect on the same object replaces the earlier
    // one.
    mEffects[effect.name] = effect;
}

void VUpgrade::SetState(int state) {
    // Setting the same state returns early, without notifying the manager.
    if (state == mState) return;
    // From available into preview, 1 is stored; reverting from preview sets 1 without overwriting
    // it, because the state being left is preview.
    if (mState != kPreview) mPreviousState = mState;
    mState = state;
    if (std::shared_ptr<VUpgradeManager> manager = mManager.lock()) manager->NoteStateChange();
}

void VUpgrade::SetOwned(bool owned, bool preview, const std::shared_ptr<VUpgradeSpider>& spider) {
    // Not owned restores the previous state; owned gives preview when preview is set, else bought.
    SetState(!owned ? mPreviousState : preview ? kPreview : kBought);
    // The spider learns the upgrade before it visits any target.
    if (spider) spider->SetUpgrade(shared_from_this());
    for (const auto& [name, effect] : mEffects) {
        // Effects whose target was never bound, or whose name found no object, are skipped.
        if (!effect.target) continue;
        ShowOn(*effect.target, owned, effect);
        if (spider && effect.effect) {
            spider->SetRecursive(effect.recursive);
            spider->Visit(effect.target);
        }
    }
}

void VUpgrade::BindTargets(const VSpriteManager& sprites) {
    for (auto& [name, effect] : mEffects) {
        // Cleared first, so a target from an earlier binding does not survive when the name is no
        // longer found or is not an object.
        effect.target.reset();
        if (name.Length() > 0) effect.target = std::dynamic_pointer_cast<VObject>(sprites.FindSprite(name));
    }
}

TString VUpgrade::GetProperty(const TString& name) const {
    auto found = mProperties.find(name);
    return found == mProperties.end() ? TString() : found->second;
}
