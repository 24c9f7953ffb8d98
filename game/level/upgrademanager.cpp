/*
 * Holds one location's upgrade catalogue: categories of upgrades keyed by lowercased name, loaded
 * from an XML file. SetupForLevel leads to SelectLocation, which may reload the catalogue and
 * restores bought upgrades from the player's block. It then passes over every unowned upgrade
 * whose prerequisites are owned, granting or unlocking it by level number. The shop then previews,
 * grants and reverts upgrades; previews are tracked in a set so RevertPreviews can undo them.
 * Ownership is saved as one byte per upgrade index in a per-location block, and none is used while
 * mEndless is set.
 */
#include "game/level/upgrademanager.h"

#include "foundation/log/debuglog.h"
#include "foundation/xml/xmlnode.h"
#include "game/level/datafile.h"
#include "game/level/level.h"
#include "game/level/upgrade.h"
#include "game/objects/objectdescription.h"
#include "game/saves/block.h"
#include "game/global/game.h"
#include "game/managers/registry.h"

namespace {

// Returned by reference for unknown categories, so GetCategory never has to create one.
const VUpgradeManager::Category kNoCategory;

// Whether following the prerequisites from the upgrade comes back to one
// on the way; done keeps the upgrades already seen to lead nowhere.
bool LeadsInACircle(const VUpgradeManager::Category& upgrades, const TString& name, std::set<TString>& onTheWay,
                    std::set<TString>& done) {
    // Depth-first search in which onTheWay holds the current path. If a requires b and b requires
    // a, the search adds a, then b, then fails to insert a again and reports a circle.
    if (done.count(name)) return false;
    if (!onTheWay.insert(name).second) return true;
    auto found = upgrades.find(name);
    // A prerequisite missing from the category ends the path here; RequirementProblem reports it
    // before reaching this search.
    if (found != upgrades.end()) {
        for (const TString& required : found->second->GetRequires()) {
            if (LeadsInACircle(upgrades, LowerCase(required), onTheWay, done)) return true;
        }
    }
    onTheWay.erase(name);
    // Marked done only after everything below it proved clear, so each upgrade is explored at most
    // once across the outer loop.
    done.insert(name);
    return false;
}

// What is wrong with the category's prerequisites, empty when nothing is.
TString RequirementProblem(const VUpgradeManager::Category& upgrades) {
    std::set<TString> done;
    for (const auto& [name, upgrade] : upgrades) {
        for (const TString& required : upgrade->GetRequires()) {
            // Lowercased to match the catalogue keys, which LoadUpgrade lowercases.
            if (!upgrades.count(LowerCase(required))) {
                return TString::Format("%s requires %s, which is not there", name.c_str(), required.c_str());
            }
        }
        // Each starting upgrade gets a fresh path but shares done, so finished upgrades are not
        // searched again.
        std::set<TString> onTheWay;
        if (LeadsInACircle(upgrades, name, onTheWay, done)) {
            return TString::Format("the prerequisites of %s lead in a circle", name.c_str());
        }
    }
    return TString();
}

}  // namespace

// Named values ask the manager while it lives: one released at shutdown
// owns nothing.
void VUpgradeManager::ConnectToGame() {
    VRegistry<VUpgradeOwnership>::Enter(VUpgradeOwnership::kEntry, [] { return Get(); }, [] { return GetIfCreated(); });
}

void VUpgradeManager::SetupForLevel(const std::shared_ptr<VLevel>& level, const TString& cataloguePath,
                                    int minLevelOverride, int enabledOverride, bool grantLevelUpgrades,
                                    const std::shared_ptr<VUpgradeSpider>& spider) {
    mLevel = level;
    // A null level selects level number 0.
    SelectLocation(level ? level->GetNumber() : 0, cataloguePath, minLevelOverride, enabledOverride, spider);
    // Level grants run after the pass and are not saved, so these upgrades end up owned whatever
    // the pass decided.
    if (!level || !grantLevelUpgrades) return;
    for (const auto& [category, name] : level->GetUpgrades()) GrantUpgrade(name, category, false, spider);
}

void VUpgradeManager::SelectLocation(int levelNumber, const TString& cataloguePath, int minLevelOverride,
                                     int enabledOverride, const std::shared_ptr<VUpgradeSpider>& spider) {
    NoteStateChange();
    mLevelNumber = levelNumber;
    // An empty path keeps the loaded catalogue and its states, and only the saved ownership and
    // the pass run again.
    if (cataloguePath.Length() > 0) {
        mCataloguePath = cataloguePath;
        LoadCatalogue(cataloguePath);
    }
    std::shared_ptr<VBinaryBlock> block = LoadOwned();
    // Prerequisites see the states as this pass has left them so far.
    for (const auto& [category, upgrades] : mCatalogue) {
        for (const auto& [name, upgrade] : upgrades) {
            // The pass runs in map order, category then name. An upgrade granted earlier can
            // satisfy the prerequisites of one met later in the same pass, but not of one already
            // passed over.
            if (!upgrade->IsOwned() && AreRequirementsOwned(*upgrade)) {
                Evaluate(*upgrade, minLevelOverride, enabledOverride, block.get(), spider);
            }
        }
    }
    // The pass's gifts are saved in one write: a pass cut short gives them
    // again at the next set-up.
    if (block) block->Save();
}

void VUpgradeManager::Evaluate(const VUpgrade& upgrade, int minLevelOverride, int enabledOverride,
                               VBinaryBlock* block, const std::shared_ptr<VUpgradeSpider>& spider) {
    int enabled = upgrade.GetEnabled();
    int minLevel = upgrade.GetMinLevel();
    // An override below 0 means none. Enabled 5 with no override grants the upgrade at level 5 or
    // above; with the default kNever no level number reaches it.
    if ((enabledOverride < 0 || enabledOverride >= enabled) && mLevelNumber >= enabled) {
        GrantUpgrade(upgrade.GetName(), upgrade.GetCategory(), false, spider);
        if (block) RecordOwnership(upgrade, *block);
    } else if ((minLevelOverride < 0 || minLevelOverride >= minLevel) && upgrade.IsLevelInRange(mLevelNumber)) {
        MakeAvailable(upgrade.GetName(), upgrade.GetCategory());
    }
}

bool VUpgradeManager::LoadCatalogue(const TString& path) {
    // Cleared before reading, so a file that cannot be read leaves an empty catalogue.
    Clear();
    int index = 0;
    TString category;
    TString problem;
    // index runs across all categories in file order, giving each upgrade its byte position in the
    // ownership block.
    auto load = [&](TXmlNode& element) {
        TString found = LoadUpgrade(element, category, index);
        if (problem.Length() == 0) problem = found;
    };
    bool read = ReadDataFile(path, "upgrades", "VUpgradeManager", [&](TXmlNode& upgrades) {
        TString name;
        TXmlNode* child = nullptr;
        for (upgrades.ResetChildIterator(); upgrades.NextChild(name, child);) {
            if (name == "upgradetype") {
                category = LowerCase(child->GetAttribute("type"));
                TXmlNode* element = nullptr;
                for (child->ResetChildIterator(); child->NextChild(name, element);) {
                    // Inside an upgradetype the element name matches in any casing. Upgrades
                    // placed directly under the root take the category left by the last
                    // upgradetype, and an empty one before any.
                    if (LowerCase(name) == "upgrade") load(*element);
                }
            } else if (name == "upgrade") {
                load(*child);
            }
        }
    });
    // Prerequisites are checked per category only once the whole file has been read, stopping at
    // the first problem.
    for (auto it = mCatalogue.begin(); problem.Length() == 0 && it != mCatalogue.end(); ++it) {
        problem = RequirementProblem(it->second);
    }
    if (problem.Length() > 0) DebugLog("VUpgradeManager: %s is damaged: %s", path.c_str(), problem.c_str());
    // The upgrades already read stay in the catalogue even when it is marked damaged.
    mDamaged = !read || problem.Length() > 0;
    return !mDamaged;
}

TString VUpgradeManager::LoadUpgrade(TXmlNode& element, const TString& category, int& index) {
    TString name = LowerCase(element.GetAttribute("name"));
    // An unnamed element is skipped silently and takes no index.
    if (name.Length() == 0) return TString();
    // The later of a name replaces the earlier, and damages the catalogue.
    bool repeated = mCatalogue[category].count(name) > 0;
    // The index advances for repeated and damaged upgrades too, so every later upgrade's byte
    // follows its position in the file.
    auto upgrade = VUpgrade::Create(name, index++, weak_from_this(), category);
    TString problem = upgrade->Load(&element);
    // A damaged upgrade still enters the catalogue, with the fields that failed left at their
    // defaults.
    mCatalogue[category][name] = upgrade;
    if (problem.Length() > 0) return TString::Format("upgrade %s: %s", name.c_str(), problem.c_str());
    return repeated ? TString::Format("upgrade %s is there twice", name.c_str()) : problem;
}

void VUpgradeManager::Clear() {
    NoteStateChange();
    mCatalogue.clear();
    // Previews are dropped without being reverted, so no targets are reset here.
    mPreviews.clear();
}

std::shared_ptr<VUpgrade> VUpgradeManager::GetUpgrade(const TString& name, const TString& category) const {
    const Category& upgrades = GetCategory(category);
    auto found = upgrades.find(LowerCase(name));
    return found == upgrades.end() ? nullptr : found->second;
}

const VUpgradeManager::Category& VUpgradeManager::GetCategory(const TString& category) const {
    auto found = mCatalogue.find(LowerCase(category));
    return found == mCatalogue.end() ? kNoCategory : found->second;
}

bool VUpgradeManager::IsUpgradeOwned(const TString& name, const TString& category) const {
    std::shared_ptr<VUpgrade> upgrade = GetUpgrade(name, category);
    return upgrade && upgrade->IsOwned();
}

bool VUpgradeManager::IsUpgradeActive(const TString& name, const TString& category) const {
    std::shared_ptr<VUpgrade> upgrade = GetUpgrade(name, category);
    // Active means the prerequisites are owned and the state is available or preview.
    return upgrade && AreRequirementsOwned(*upgrade) && upgrade->IsPurchasable();
}

bool VUpgradeManager::AreRequirementsOwned(const VUpgrade& upgrade) const {
    for (const TString& required : upgrade.GetRequires()) {
        // Prerequisites are looked up in the upgrade's own category only.
        if (!IsUpgradeOwned(required, upgrade.GetCategory())) return false;
    }
    return true;
}

bool VUpgradeManager::GrantUpgrade(const TString& name, const TString& category, bool save,
                                   const std::shared_ptr<VUpgradeSpider>& spider) {
    std::shared_ptr<VUpgrade> upgrade = GetUpgrade(name, category);
    if (!upgrade) return false;
    upgrade->SetOwned(true, false, spider);
    // Granting a previewed upgrade makes it bought and removes it from the preview set, so a later
    // RevertPreviews leaves it alone.
    mPreviews.erase(upgrade);
    if (save) SaveOwnership(name, category);
    return true;
}

void VUpgradeManager::PreviewUpgrade(const TString& name, const TString& category,
                                     const std::shared_ptr<VUpgradeSpider>& spider) {
    std::shared_ptr<VUpgrade> upgrade = GetUpgrade(name, category);
    // Locked and bought upgrades cannot be previewed.
    if (!upgrade || !upgrade->IsPurchasable()) return;
    mPreviews.insert(upgrade);
    upgrade->SetOwned(true, true, spider);
}

void VUpgradeManager::RevertPreviews(const TString& name, const TString& category,
                                     const std::shared_ptr<VUpgradeSpider>& spider) {
    TString lowerName = LowerCase(name);
    TString lowerCategory = LowerCase(category);
    for (auto it = mPreviews.begin(); it != mPreviews.end();) {
        const VUpgrade& upgrade = **it;
        // An empty name or category matches anything, so with both empty every preview is
        // reverted.
        bool matches = (lowerName.Length() == 0 || upgrade.GetName() == lowerName) &&
                       (lowerCategory.Length() == 0 || upgrade.GetCategory() == lowerCategory);
        if (!matches) {
            ++it;
            continue;
        }
        (*it)->SetOwned(false, false, spider);
        // erase returns the next element, keeping the loop valid while it removes entries.
        it = mPreviews.erase(it);
    }
}

void VUpgradeManager::MakeAvailable(const TString& name, const TString& category) {
    std::shared_ptr<VUpgrade> upgrade = GetUpgrade(name, category);
    // Only a locked upgrade becomes available; every other state is kept.
    if (upgrade && upgrade->GetState() == VUpgrade::kLocked) upgrade->SetState(VUpgrade::kAvailable);
}

void VUpgradeManager::RevealUpgrade(const TString& name, const TString& category) {
    if (std::shared_ptr<VUpgrade> upgrade = GetUpgrade(name, category)) upgrade->Reveal();
}

int VUpgradeManager::CountOpenUpgrades(const TString& category) const {
    int count = 0;
    for (const auto& [name, upgrade] : GetCategory(category)) {
        if (IsOffered(*upgrade)) ++count;
    }
    return count;
}

std::shared_ptr<VUpgrade> VUpgradeManager::GetPlaceTaker(const VUpgrade& upgrade) const {
    const TString taker = upgrade.GetProperty("givesplaceto");
    // The taker is looked up in the same category as the upgrade.
    return taker.Length() == 0 ? nullptr : GetUpgrade(taker, upgrade.GetCategory());
}

bool VUpgradeManager::IsOffered(const VUpgrade& upgrade) const {
    if (upgrade.IsHidden() || upgrade.IsOwned()) return false;
    std::shared_ptr<VUpgrade> taker = GetPlaceTaker(upgrade);
    // A taker name that matches no upgrade leaves this one offered.
    return !taker || !taker->IsOwned();
}

void VUpgradeManager::ApplyUpgradeEffects(const VSpriteManager& sprites) {
    for (const auto& [category, upgrades] : mCatalogue) {
        for (const auto& [name, upgrade] : upgrades) upgrade->BindTargets(sprites);
    }
}

std::shared_ptr<VBinaryBlock> VUpgradeManager::OwnershipBlock() const {
    if (mEndless) return nullptr;
    // One block per location of the current level; without a level, a single shared "upgrades"
    // block is used.
    return GetPlayerBinaryBlock(mLevel ? TString("upgrades_") + mLevel->GetLocation() : TString("upgrades"));
}

std::shared_ptr<VBinaryBlock> VUpgradeManager::LoadOwned() {
    std::shared_ptr<VBinaryBlock> block = OwnershipBlock();
    if (!block) return nullptr;
    block->Load();
    for (const auto& [category, upgrades] : mCatalogue) {
        for (const auto& [name, upgrade] : upgrades) {
            int index = upgrade->GetIndex();
            // Only indexes below kSavedUpgrades have a byte, and a byte of 1 counts only inside
            // the level window. Upgrades not marked keep their current state.
            if (index < kSavedUpgrades && upgrade->IsLevelInRange(mLevelNumber) && block->ReadByte(index) == 1) {
                upgrade->SetState(VUpgrade::kBought);
            }
        }
    }
    return block;
}

void VUpgradeManager::SaveOwnership(const TString& name, const TString& category) {
    std::shared_ptr<VUpgrade> upgrade = GetUpgrade(name, category);
    std::shared_ptr<VBinaryBlock> block = upgrade ? OwnershipBlock() : nullptr;
    // Saved only when the upgrade's index has a byte in the block.
    if (block && RecordOwnership(*upgrade, *block)) block->Save();
}

bool VUpgradeManager::RecordOwnership(const VUpgrade& upgrade, VBinaryBlock& block) {
    int index = upgrade.GetIndex();
    // Returns false for an index without a byte, so callers skip the save.
    if (index < 0 || index >= kSavedUpgrades) return false;
    // A previewed upgrade is written as 0, so previews are never saved as owned.
    block.WriteByte(index, upgrade.GetState() == VUpgrade::kBought ? 1 : 0);
    return true;
}
