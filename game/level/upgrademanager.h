// The upgrade catalogue of the location being played
// ("locations/<location>/upgrades.xml") and the player's ownership of its
// upgrades, kept per location in the 75-byte block "upgrades_<location>":
// byte i is 1 when the upgrade of index i is bought. Names and categories
// are lower-cased before every lookup; one the catalogue lacks makes every
// operation do nothing and answer false, 0 or null.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>

#include "foundation/text/tstring.h"
#include "game/managers/managersingleton.h"
#include "game/values/upgradeownership.h"

class TXmlNode;
class VBinaryBlock;
class VLevel;
class VSpriteManager;
class VUpgrade;
class VUpgradeSpider;

class VUpgradeManager : public VManagerSingleton<VUpgradeManager>, public VUpgradeOwnership {
public:
    // Upgrades by name.
    using Category = std::map<TString, std::shared_ptr<VUpgrade>>;
    // The bytes of a location's block.
    static constexpr int kSavedUpgrades = 75;

    virtual ~VUpgradeManager() = default;

    // Enters the registry as the ownership the named values ask.
    static void ConnectToGame();

    // While set, ownership is neither read from nor written to the blocks.
    void SetEndlessMode(bool endless) { mEndless = endless; }
    bool IsEndlessMode() const { return mEndless; }

    // Keeps the level, selects its location, then (when asked) grants the
    // upgrades the level definition lists, for this level only.
    void SetupForLevel(const std::shared_ptr<VLevel>& level, const TString& cataloguePath, int minLevelOverride,
                       int enabledOverride, bool grantLevelUpgrades, const std::shared_ptr<VUpgradeSpider>& spider);
    // Reads the catalogue afresh (unless the path is empty) with the
    // player's bought upgrades, then gives those due for free from their
    // "enabled" level and offers those whose level window holds the level.
    // A negative override lifts its check.
    void SelectLocation(int levelNumber, const TString& cataloguePath, int minLevelOverride, int enabledOverride,
                        const std::shared_ptr<VUpgradeSpider>& spider);
    // Every upgrade starts locked; a missing file, or one that does not
    // parse whole, is logged and leaves the catalogue empty. A cost or level
    // that is no number from 0 up, or a prerequisite that the category
    // lacks or that leads in a circle, is logged too. False for all of
    // these: the catalogue is damaged.
    bool LoadCatalogue(const TString& path);
    // Whether the catalogue last loaded is damaged.
    bool IsCatalogueDamaged() const { return mDamaged; }
    void Clear();

    bool IsUpgradeOwned(const TString& name, const TString& category) const override;
    // Purchasable with its prerequisites owned.
    bool IsUpgradeActive(const TString& name, const TString& category) const;
    // Bought, whatever its state was; saved when asked. False when the
    // catalogue has no such upgrade.
    bool GrantUpgrade(const TString& name, const TString& category, bool save,
                      const std::shared_ptr<VUpgradeSpider>& spider);
    // Only a purchasable upgrade is previewed.
    void PreviewUpgrade(const TString& name, const TString& category, const std::shared_ptr<VUpgradeSpider>& spider);
    // Ends the previews that match; an empty name or category matches any.
    void RevertPreviews(const TString& name, const TString& category, const std::shared_ptr<VUpgradeSpider>& spider);
    // Only a locked upgrade becomes available.
    void MakeAvailable(const TString& name, const TString& category);
    void RevealUpgrade(const TString& name, const TString& category);
    // Offered ones (locked ones count).
    int CountOpenUpgrades(const TString& category) const;
    // The upgrade of its category that takes the upgrade's place on the
    // floor once owned (its "givesplaceto" names it); null when none does.
    std::shared_ptr<VUpgrade> GetPlaceTaker(const VUpgrade& upgrade) const;
    // Neither hidden nor owned, and able to stand: what takes its place is
    // not owned.
    bool IsOffered(const VUpgrade& upgrade) const;
    // Empty for an unknown category.
    const Category& GetCategory(const TString& category) const;
    // Every category by its lower-cased name.
    const std::map<TString, Category>& GetCatalogue() const { return mCatalogue; }
    std::shared_ptr<VUpgrade> GetUpgrade(const TString& name, const TString& category) const;
    // Every prerequisite owned in the upgrade's own category.
    bool AreRequirementsOwned(const VUpgrade& upgrade) const;
    // Binds every effect to the manager's objects; nothing is switched.
    void ApplyUpgradeEffects(const VSpriteManager& sprites);

    // Bought upgrades of the block whose level window holds the level; the
    // block, null in endless mode or without one. Nothing is saved.
    std::shared_ptr<VBinaryBlock> LoadOwned();
    // Writes the upgrade's one byte of the block and saves it.
    void SaveOwnership(const TString& name, const TString& category);

    int GetLevelNumber() const { return mLevelNumber; }
    const TString& GetCataloguePath() const { return mCataloguePath; }
    // Moves on with every change of an upgrade's state and every location
    // chosen: what shows upgrades looks at them again only when it moved.
    uint32_t GetStateChanges() const { return mStateChanges; }
    void NoteStateChange() { ++mStateChanges; }

private:
    friend class VManagerSingleton<VUpgradeManager>;
    VUpgradeManager() = default;

    // Answers what is damaged in the upgrade, empty when nothing is.
    TString LoadUpgrade(TXmlNode& element, const TString& category, int& index);
    // The player's block of the level's location; null in endless mode or
    // without one.
    std::shared_ptr<VBinaryBlock> OwnershipBlock() const;
    // Gives or offers the upgrade as the level asks; a gift is written into
    // the block, when there is one, unsaved.
    void Evaluate(const VUpgrade& upgrade, int minLevelOverride, int enabledOverride, VBinaryBlock* block,
                  const std::shared_ptr<VUpgradeSpider>& spider);
    // Writes the upgrade's byte into the block; false when it has none there.
    static bool RecordOwnership(const VUpgrade& upgrade, VBinaryBlock& block);

    std::map<TString, Category> mCatalogue;
    std::shared_ptr<VLevel> mLevel;
    int mLevelNumber = 0;
    TString mCataloguePath;
    bool mEndless = false;
    bool mDamaged = false;
    uint32_t mStateChanges = 0;
    // Ordered by address.
    std::set<std::shared_ptr<VUpgrade>> mPreviews;
};
