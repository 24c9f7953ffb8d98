// The upgrade catalogue: its file, the states an upgrade passes through at
// level set-up and in the shop, what owning one does to the scene's
// objects, and the byte per upgrade the player's block keeps.
#include <filesystem>

#include "foundation/settings/prefs.h"
#include "game/level/level.h"
#include "game/level/upgrade.h"
#include "game/level/upgrademanager.h"
#include "game/managers/registry.h"
#include "game/objects/object.h"
#include "game/sprites/spritemanager.h"
#include "tests/level/leveltesting.h"

namespace {

// The catalogue read by the level set-ups here, and the player's block that keeps one byte per
// upgrade index.
const char kCataloguePath[] = "locations/grytviken/upgrades.xml";
const char kBlock[] = "upgrades_grytviken";

// Writes what an upgrade does to it.
class RecordingObject : public VObject {
public:
    // Create hands the object to Adopt before returning it. The log is held by reference, so it
    // must outlive the object.
    static std::shared_ptr<RecordingObject> Create(const char* name, std::vector<std::string>& log) {
        auto object = std::make_shared<RecordingObject>(name, log);
        Adopt(object);
        return object;
    }
    RecordingObject(const char* name, std::vector<std::string>& log) : VObject(name, "test", 0), mLog(log) {}

    // Each override writes the object's name and the call to the shared log, so tests can compare
    // the exact sequence of effects.
    void Reset() override { Write("reset"); }
    void SetAsset(const TString& asset, const TString& state, const TString& fallback) override {
        Write(std::string("asset ") + asset.c_str() + " " + state.c_str() + " " + fallback.c_str());
    }
    void SetAssetState(const TString& state, const TString& fallback) override {
        Write(std::string("state ") + state.c_str() + " " + fallback.c_str());
    }

private:
    void Write(const std::string& what) { mLog.push_back(std::string(GetName().c_str()) + " " + what); }
    std::vector<std::string>& mLog;
};

// A spider that logs each call in order. Visit reports every sprite it is given and returns true.
class RecordingSpider : public VUpgradeSpider {
public:
    explicit RecordingSpider(std::vector<std::string>& log) : mLog(log) {}
    bool Visit(const std::shared_ptr<VSprite>& sprite) override {
        mLog.push_back(std::string("visit ") + sprite->GetName().c_str());
        return true;
    }
    void SetUpgrade(const std::shared_ptr<VUpgrade>& upgrade) override {
        mLog.push_back(std::string("upgrade ") + upgrade->GetName().c_str());
    }
    void SetRecursive(bool recursive) override { mLog.push_back(recursive ? "recursive" : "flat"); }

private:
    std::vector<std::string>& mLog;
};

// Two mixers, the first given from level 1, the second needing the first
// and offered on levels 2 to 3; a press offered from level 4 and given from
// level 5; a hidden aesthetic upgrade offered from level 9.
const char kCatalogue[] = R"(<upgrades>
  <upgradetype type="Station">
    <upgrade name="kMixer1"><cost>100</cost><enabled>1</enabled></upgrade>
    <upgrade name="kMixer2"><cost>250</cost><minlevel>2</minlevel><maxlevel>3</maxlevel><requires>kmixer1</requires></upgrade>
    <upgrade name="kPress1"><cost>80</cost><minlevel>4</minlevel><enabled>5</enabled></upgrade>
  </upgradetype>
  <upgradetype type="aesthetic">
    <upgrade name="kBackground1" hidden="true"><cost>40</cost><minlevel>9</minlevel></upgrade>
  </upgradetype>
</upgrades>)";

// Catalogue indexes follow file order: kMixer1 is 0, kMixer2 1, kPress1 2 and kBackground1 3. That
// is why StoredByte(1) is the second mixer's byte and StoredByte(2) the press's.
class UpgradeManagerTest : public LevelTestBase {
protected:
    void SetUp() override {
        LevelTestBase::SetUp();
        AddFile(kCataloguePath, kCatalogue);
    }

    VUpgradeManager& Upgrades() { return *VUpgradeManager::Get(); }

    // A level of the first location.
    std::shared_ptr<ZqLevel> Level(int number, const std::string& extra = "") {
        std::string name = "levels/upgradelevel" + std::to_string(mFiles.size()) + ".xml";
        AddFile(name, "<level><location>grytviken</location>" + extra + "</level>");
        return ZqLevel::Create(number, name.c_str());
    }

    // Sets the level up as the level screen does, the story at storyLevel.
    void SetUp(int number, int storyLevel, const std::string& extra = "") {
        Upgrades().SetupForLevel(Level(number, extra), kCataloguePath, -1, storyLevel, true, nullptr);
    }

    int State(const char* name, const char* category = "station") {
        std::shared_ptr<VUpgrade> upgrade = Upgrades().GetUpgrade(name, category);
        // -1, outside every state, marks an upgrade the catalogue lacks.
        return upgrade ? upgrade->GetState() : -1;
    }

    // The stored byte of the upgrade's index.
    int StoredByte(int index) {
        std::vector<uint8_t> bytes = Stored(kBlock);
        // -1 marks an index past the end of the stored block.
        return static_cast<size_t>(index) < bytes.size() ? bytes[static_cast<size_t>(index)] : -1;
    }
};

TEST_F(UpgradeManagerTest, TheCatalogueFileGivesCategoriesNamesIndexesAndFields) {
    // Names and categories are lowercased, and tags match in any case. An upgrade outside an
    // upgradetype takes the category last set, none before the first. Only upgrade elements
    // directly under upgrades or upgradetype count, across each upgrades root of the file.
    AddFile("grammar.xml", R"(<upgrades>
      <upgrade name="Loose"/>
      <upgrade><cost>1</cost></upgrade>
      <upgradetype type="GamePlay">
        <UPGRADE name="kSpeed1" hidden="TRUE"><cost>12.5</cost><minlevel>2</minlevel><maxlevel>x</maxlevel>
          <requires>kSlow1</requires><requires>kslow2</requires>
          <object name="Counter" asset="top" state="gold" effect="FALSE" recursive="false"/>
          <object name="Counter" state="silver"/>
          <object/>
          <title>Quick feet</title><title>Quicker feet</title></UPGRADE>
        <upgrade name=""/>
        <shelf><upgrade name="nested"/></shelf>
      </upgradetype>
      <upgrade name="kAfter"/>
      <other><upgrade name="ghost"/></other>
    </upgrades>
    <upgrades><upgrade name="kSecondFile"/><upgrade name="kafter"><cost>3</cost></upgrade></upgrades>)");
    Upgrades().LoadCatalogue("grammar.xml");

    const struct {
        const char* category;
        const char* name;
        int index;
    } present[] = {{"", "loose", 0}, {"gameplay", "kspeed1", 1}, {"gameplay", "ksecondfile", 3},
                   {"gameplay", "kafter", 4}};
    for (const auto& entry : present) {
        std::shared_ptr<VUpgrade> upgrade = Upgrades().GetUpgrade(entry.name, entry.category);
        ASSERT_NE(upgrade, nullptr) << entry.name;
        EXPECT_EQ(upgrade->GetIndex(), entry.index) << entry.name;
        EXPECT_STREQ(upgrade->GetCategory().c_str(), entry.category) << entry.name;
        EXPECT_EQ(upgrade->GetState(), VUpgrade::kLocked) << entry.name;
    }
    // Categories are looked up in any case, and gameplay holds kspeed1, ksecondfile and kafter.
    EXPECT_EQ(Upgrades().GetCategory("GAMEPLAY").size(), 3u);
    EXPECT_EQ(Upgrades().GetCategory("").size(), 1u);
    for (const char* absent : {"nested", "ghost", ""}) EXPECT_EQ(Upgrades().GetUpgrade(absent, "gameplay"), nullptr);
    // The later upgrade of a name replaces the earlier one.
    EXPECT_EQ(Upgrades().GetUpgrade("kAfter", "gameplay")->GetCost(), 3.0f);

    // Lookups ignore the case of both name and category.
    const VUpgrade& speed = *Upgrades().GetUpgrade("KSPEED1", "GamePlay");
    EXPECT_TRUE(speed.IsHidden());
    EXPECT_EQ(speed.GetCost(), 12.5f);
    EXPECT_EQ(speed.GetMinLevel(), 2);
    // A level that is no number is left as it was, and the catalogue is damaged.
    EXPECT_EQ(speed.GetMaxLevel(), VUpgrade::kNever);
    EXPECT_TRUE(Upgrades().IsCatalogueDamaged());
    // With no enabled element the upgrade is never given. Prerequisites keep the spelling they
    // were written with.
    EXPECT_EQ(speed.GetEnabled(), VUpgrade::kNever);
    EXPECT_EQ(speed.GetRequires(), (std::set<TString>{"kSlow1", "kslow2"}));
    // A repeated property keeps its last text, and an absent one reads empty.
    EXPECT_STREQ(speed.GetProperty("title").c_str(), "Quicker feet");
    EXPECT_STREQ(speed.GetProperty("subtitle").c_str(), "");
    // Effects are keyed by object name, so the second Counter replaces the first: its asset is
    // empty, its state silver, and both flags default to true. The nameless object sits under the
    // empty key.
    ASSERT_EQ(speed.GetEffects().size(), 2u);
    const VUpgradeEffect& counter = speed.GetEffects().at("Counter");
    EXPECT_STREQ(counter.asset.c_str(), "");
    EXPECT_STREQ(counter.state.c_str(), "silver");
    EXPECT_TRUE(counter.effect);
    EXPECT_TRUE(counter.recursive);
    EXPECT_EQ(speed.GetEffects().count(""), 1u);
}

TEST_F(UpgradeManagerTest, EffectFlagsAreFalseOnlyWhenSpelledSo) {
    // Only the lowercase word false turns a flag off; FALSE and no leave it on.
    AddFile("flags.xml", R"(<upgrades><upgrade name="a">
        <object name="one" effect="false" recursive="false"/><object name="two" effect="FALSE" recursive="no"/>
      </upgrade></upgrades>)");
    Upgrades().LoadCatalogue("flags.xml");
    const auto& effects = Upgrades().GetUpgrade("a", "")->GetEffects();
    EXPECT_FALSE(effects.at("one").effect);
    EXPECT_FALSE(effects.at("one").recursive);
    EXPECT_TRUE(effects.at("two").effect);
    EXPECT_TRUE(effects.at("two").recursive);
}

TEST_F(UpgradeManagerTest, LevelSetUpGivesOffersOrLocks) {
    StartPlayer();
    // The cases run in order on one player, so a byte saved by one case is seen by the next. Bytes
    // not yet saved read 0xFF.
    const struct {
        const char* what;
        int level;
        int story;
        int mixer1, mixer2, press1;
        int pressByte;
    } cases[] = {
        {"level 1", 1, 1, VUpgrade::kBought, VUpgrade::kLocked, VUpgrade::kLocked, 0xFF},
        {"level 2: the second mixer is offered", 2, 2, VUpgrade::kBought, VUpgrade::kAvailable, VUpgrade::kLocked,
         0xFF},
        {"level 4, press enabled at 5: offered", 4, 4, VUpgrade::kBought, VUpgrade::kLocked, VUpgrade::kAvailable,
         0xFF},
        {"replaying level 5 with the story at 4", 5, 4, VUpgrade::kBought, VUpgrade::kLocked, VUpgrade::kAvailable,
         0xFF},
        {"level 5 of the story at 5: given and saved", 5, 5, VUpgrade::kBought, VUpgrade::kLocked, VUpgrade::kBought,
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The story level, not the level number, decides what is given. At level 5 with the story
        // at 4, the press (enabled at 5) is only offered; with the story at 5 it is given and
        // saved. The second mixer is offered only inside its levels 2 to 3.
        SetUp(c.level, c.story);
        EXPECT_EQ(State("kMixer1"), c.mixer1);
        EXPECT_EQ(State("kMixer2"), c.mixer2);
        EXPECT_EQ(State("kPress1"), c.press1);
        // The first mixer, enabled at 1, is given at every set-up here, and its byte is 1.
        EXPECT_EQ(StoredByte(0), 1);
        EXPECT_EQ(StoredByte(2), c.pressByte);
        EXPECT_EQ(State("kBackground1", "aesthetic"), VUpgrade::kLocked);
    }
}

TEST_F(UpgradeManagerTest, APreviewRevertsToWhereItStartedAndABuyEndsIt) {
    StartPlayer();
    SetUp(2, 2);
    std::vector<std::string> log;
    auto spider = std::make_shared<RecordingSpider>(log);

    // Preview ignores case, and a previewed upgrade counts as owned. Both the preview and the
    // revert hand the spider the upgrade under its lowercased name.
    Upgrades().PreviewUpgrade("KMIXER2", "Station", spider);
    EXPECT_EQ(State("kMixer2"), VUpgrade::kPreview);
    EXPECT_TRUE(Upgrades().IsUpgradeOwned("kMixer2", "station"));
    Upgrades().RevertPreviews("", "", spider);
    EXPECT_EQ(State("kMixer2"), VUpgrade::kAvailable);
    EXPECT_EQ(log, (std::vector<std::string>{"upgrade kmixer2", "upgrade kmixer2"}));

    Upgrades().PreviewUpgrade("kMixer2", "station", nullptr);
    // Granting during a preview keeps the bought state through a later revert. The previous state
    // is the one the preview started from.
    EXPECT_TRUE(Upgrades().GrantUpgrade("kMixer2", "station", true, nullptr));
    Upgrades().RevertPreviews("kmixer2", "station", nullptr);
    EXPECT_EQ(State("kMixer2"), VUpgrade::kBought);
    EXPECT_EQ(Upgrades().GetUpgrade("kMixer2", "station")->GetPreviousState(), VUpgrade::kAvailable);
    // Granted with saving, the second mixer's byte 1 is written as 1.
    EXPECT_EQ(StoredByte(1), 1);

    // Locked and bought upgrades are not previewed; a revert of another
    // name or category leaves a preview alone.
    Upgrades().PreviewUpgrade("kPress1", "station", nullptr);
    Upgrades().PreviewUpgrade("kMixer1", "station", nullptr);
    EXPECT_EQ(State("kPress1"), VUpgrade::kLocked);
    EXPECT_EQ(State("kMixer1"), VUpgrade::kBought);
    // MakeAvailable opens the hidden background so it can be previewed.
    Upgrades().MakeAvailable("kBackground1", "aesthetic");
    Upgrades().PreviewUpgrade("kBackground1", "aesthetic", nullptr);
    // An empty name or category in a revert matches any, while a given one must match, so neither
    // of these two calls reaches the aesthetic preview.
    Upgrades().RevertPreviews("kBackground1", "station", nullptr);
    Upgrades().RevertPreviews("kMixer2", "", nullptr);
    EXPECT_EQ(State("kBackground1", "aesthetic"), VUpgrade::kPreview);
    Upgrades().RevertPreviews("", "aesthetic", nullptr);
    EXPECT_EQ(State("kBackground1", "aesthetic"), VUpgrade::kAvailable);
}

TEST_F(UpgradeManagerTest, ABoughtUpgradeOutsideItsLevelWindowIsNotOwned) {
    // A block of 75 bytes, all 0xFF except byte 1, so the second mixer is stored as bought.
    std::vector<uint8_t> bytes(75, 0xFF);
    bytes[1] = 1;
    StartPlayerWith(kBlock, bytes);
    SetUp(3, 3);
    // Level 3 lies in the mixer's window of levels 2 to 3 and level 4 lies past it. There the
    // upgrade stops counting as owned, though its byte stays 1.
    EXPECT_TRUE(Upgrades().IsUpgradeOwned("kMixer2", "station"));
    SetUp(4, 4);
    EXPECT_FALSE(Upgrades().IsUpgradeOwned("kMixer2", "station"));
    EXPECT_EQ(StoredByte(1), 1);
}

TEST_F(UpgradeManagerTest, OpenUpgradesAreThoseNeitherHiddenNorOwned) {
    StartPlayer();
    SetUp(1, 1);
    // At level 1 the first mixer is owned, leaving the second mixer and the press open. The only
    // aesthetic upgrade is hidden until RevealUpgrade.
    EXPECT_EQ(Upgrades().CountOpenUpgrades("Station"), 2);
    EXPECT_EQ(Upgrades().CountOpenUpgrades("aesthetic"), 0);
    Upgrades().RevealUpgrade("kBackground1", "aesthetic");
    EXPECT_EQ(Upgrades().CountOpenUpgrades("aesthetic"), 1);
    // Granting the press leaves one open station upgrade, and an unknown category counts none.
    Upgrades().GrantUpgrade("kPress1", "station", false, nullptr);
    EXPECT_EQ(Upgrades().CountOpenUpgrades("station"), 1);
    EXPECT_EQ(Upgrades().CountOpenUpgrades("gameplay"), 0);
}

TEST_F(UpgradeManagerTest, AnActiveUpgradeIsPurchasableWithItsPrerequisitesOwned) {
    AddFile("active.xml", R"(<upgrades><upgradetype type="station">
        <upgrade name="base"/><upgrade name="top"><requires>base</requires></upgrade>
      </upgradetype></upgrades>)");
    Upgrades().LoadCatalogue("active.xml");
    Upgrades().MakeAvailable("top", "station");
    // top is available, but its prerequisite base is not owned yet.
    EXPECT_FALSE(Upgrades().IsUpgradeActive("top", "station"));
    Upgrades().GrantUpgrade("base", "station", false, nullptr);
    EXPECT_TRUE(Upgrades().IsUpgradeActive("top", "station"));
    // An owned upgrade is no longer active, base now and top after its grant, and neither is a
    // missing name.
    EXPECT_FALSE(Upgrades().IsUpgradeActive("base", "station"));
    Upgrades().GrantUpgrade("top", "station", false, nullptr);
    EXPECT_FALSE(Upgrades().IsUpgradeActive("top", "station"));
    EXPECT_FALSE(Upgrades().IsUpgradeActive("missing", "station"));
}

TEST_F(UpgradeManagerTest, OwningShowsEachEffectOnItsBoundObject) {
    // decor lies outside any upgradetype, so its category is empty. nowhere has no sprite, and
    // plain binds to a sprite that is not a recording object.
    AddFile("effects.xml", R"(<upgrades><upgrade name="decor">
        <object name="sign" asset="board" state="gold"/>
        <object name="wall" state="blue" recursive="false"/>
        <object name="floor" effect="false"/>
        <object name="lamp" asset="bulb"/>
        <object name="plain" state="red"/>
        <object name="nowhere" state="red"/>
      </upgrade></upgrades>)");
    Upgrades().LoadCatalogue("effects.xml");
    Upgrades().MakeAvailable("decor", "");
    std::vector<std::string> log;
    auto sprites = VSpriteManager::Create();
    for (const char* name : {"floor", "lamp", "sign", "wall"}) sprites->AddSprite(RecordingObject::Create(name, log));
    sprites->AddSprite(VSprite::Create("plain", 0));
    // Applying effects while decor is only available touches no object.
    Upgrades().ApplyUpgradeEffects(*sprites);
    EXPECT_TRUE(log.empty());

    auto spider = std::make_shared<RecordingSpider>(log);
    // Preview walks the effects in name order. An effect flagged false resets its object and stops
    // there. Asset with state calls SetAsset, a state alone calls SetAssetState, each with
    // fallback "default", and lamp's lone asset calls neither. Then the spider is set recursive or
    // flat and visits the sprite; plain and nowhere leave no line.
    Upgrades().PreviewUpgrade("decor", "", spider);
    EXPECT_EQ(log, (std::vector<std::string>{"upgrade decor", "floor reset", "recursive", "visit lamp",
                                             "sign asset board gold default", "recursive", "visit sign",
                                             "wall state blue default", "flat", "visit wall"}));
    log.clear();
    // Reverting resets each recording object an effect names, in name order, and returns decor to
    // available.
    Upgrades().RevertPreviews("", "", nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"floor reset", "lamp reset", "sign reset", "wall reset"}));
    EXPECT_EQ(State("decor", ""), VUpgrade::kAvailable);
}

TEST_F(UpgradeManagerTest, EndlessModeNeitherReadsNorWritesTheBlock) {
    // The block marks the second mixer bought, but endless mode ignores it, so the mixer stays
    // locked.
    std::vector<uint8_t> bytes(75, 0xFF);
    bytes[1] = 1;
    StartPlayerWith(kBlock, bytes);
    Upgrades().SetEndlessMode(true);
    // In endless mode the press is still given at level 5, yet a saving grant leaves the stored
    // block exactly as it was.
    Upgrades().SetupForLevel(Level(5), kCataloguePath, -1, 5, false, nullptr);
    EXPECT_EQ(State("kPress1"), VUpgrade::kBought);
    EXPECT_EQ(State("kMixer2"), VUpgrade::kLocked);
    Upgrades().GrantUpgrade("kMixer2", "station", true, nullptr);
    EXPECT_EQ(Stored(kBlock), bytes);
}

TEST_F(UpgradeManagerTest, SavingChangesTheUpgradesOwnByteOnly) {
    StartPlayer();
    SetUp(2, 2);
    // After the level 2 set-up, the block holds 75 bytes.
    std::vector<uint8_t> before = Stored(kBlock);
    ASSERT_EQ(before.size(), 75u);
    // A saving grant rewrites only the second mixer's byte 1.
    Upgrades().GrantUpgrade("kMixer2", "station", true, nullptr);
    std::vector<uint8_t> expected = before;
    expected[1] = 1;
    EXPECT_EQ(Stored(kBlock), expected);
    // Not saved, and unknown names: nothing.
    Upgrades().GrantUpgrade("kPress1", "station", false, nullptr);
    EXPECT_FALSE(Upgrades().GrantUpgrade("kPress9", "station", true, nullptr));
    EXPECT_EQ(Stored(kBlock), expected);
}

// A level's set-up saves the grants it makes in one write: the file holds
// them all, and the backup that write kept is the player's file as it was
// before the set-up, never one holding part of the grants.
TEST_F(UpgradeManagerTest, ALevelsSetUpSavesItsGrantsInOneWrite) {
    StartPlayer();
    SetUp(5, 5);
    ASSERT_EQ(State("kMixer1"), VUpgrade::kBought);
    ASSERT_EQ(State("kPress1"), VUpgrade::kBought);
    std::vector<uint8_t> bytes(75);
    {
        // A fresh TPrefs reads the file as written and shows both grants of the set-up: bytes 0
        // and 2 are 1 and the rest are 0xFF.
        TPrefs saved(false);
        ASSERT_EQ(saved.GetData(0, kBlock, bytes.data(), 75), 0);
    }
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 4), (std::vector<uint8_t>{1, 0xFF, 1, 0xFF}));
    const std::filesystem::path file = mFolder.temp / "user/prefs.dat";
    // Copying the backup prefs.dat.1 over the file and reading it shows the player's name but no
    // upgrade block, so the backup predates every grant.
    std::filesystem::copy_file(file.string() + ".1", file, std::filesystem::copy_options::overwrite_existing);
    TPrefs backup(false);
    EXPECT_EQ(backup.GetString(0, "name", ""), "Ada");
    EXPECT_EQ(backup.GetData(0, kBlock, nullptr, 0), -1) << "the set-up wrote the file more than once";
}

TEST_F(UpgradeManagerTest, UpgradesBeyondTheBlockAreNeverSaved) {
    std::string xml = "<upgrades>";
    // Eighty loose upgrades, indexes 0 to 79, against a block of 75 bytes, indexes 0 to 74.
    for (int i = 0; i < 80; ++i) xml += "<upgrade name=\"u" + std::to_string(i) + "\"/>";
    AddFile("many.xml", xml + "</upgrades>");
    StartPlayer();
    Upgrades().SetupForLevel(Level(1), "many.xml", -1, 1, true, nullptr);
    std::vector<uint8_t> before = Stored(kBlock);
    // All three grants succeed, yet only u74's byte changes. u75 and u79 lie past the block, and
    // the block keeps its 75 bytes.
    for (const char* name : {"u74", "u75", "u79"}) EXPECT_TRUE(Upgrades().GrantUpgrade(name, "", true, nullptr));
    std::vector<uint8_t> after = Stored(kBlock);
    ASSERT_EQ(after.size(), 75u);
    EXPECT_EQ(after[74], 1);
    after[74] = before[74];
    EXPECT_EQ(after, before);
}

TEST_F(UpgradeManagerTest, AShortBlockOwnsOnlyWhatItHolds) {
    AddFile("short.xml", R"(<upgrades><upgrade name="first"/><upgrade name="second"/>
        <upgrade name="third"/></upgrades>)");
    // A stored block of two bytes: the first upgrade is not owned, the second is owned, and the
    // third lies past the end, so it is not owned.
    StartPlayerWith(kBlock, {0, 1});
    Upgrades().SetupForLevel(Level(1), "short.xml", -1, 1, true, nullptr);
    EXPECT_FALSE(Upgrades().IsUpgradeOwned("first", ""));
    EXPECT_TRUE(Upgrades().IsUpgradeOwned("second", ""));
    EXPECT_FALSE(Upgrades().IsUpgradeOwned("third", ""));
    // Saving the third grows the block to 75 bytes. The two held bytes stay, byte 2 becomes 1, and
    // the new bytes are 0xFF.
    Upgrades().GrantUpgrade("third", "", true, nullptr);
    std::vector<uint8_t> stored = Stored(kBlock);
    ASSERT_EQ(stored.size(), 75u);
    EXPECT_EQ(std::vector<uint8_t>(stored.begin(), stored.begin() + 4), (std::vector<uint8_t>{0, 1, 1, 0xFF}));
}

TEST_F(UpgradeManagerTest, TheLevelsOwnUpgradesLastForTheLevel) {
    StartPlayer();
    // The level file grants the second mixer, named in any case, plus an unknown name that is
    // skipped.
    const std::string grants = R"(<upgrade category="Station" name="KMIXER2"/><upgrade category="station" name="none"/>)";
    SetUp(1, 1, grants);
    EXPECT_TRUE(Upgrades().IsUpgradeOwned("kMixer2", "station"));
    // The mixer is owned for the level, but its byte stays 0xFF, so the level's grant is not
    // saved.
    EXPECT_EQ(StoredByte(1), 0xFF);
    // Setting the same level up again, this time with the fifth argument false, leaves the mixer
    // unowned.
    Upgrades().SetupForLevel(Level(1, grants), kCataloguePath, -1, 1, false, nullptr);
    EXPECT_FALSE(Upgrades().IsUpgradeOwned("kMixer2", "station"));
}

TEST_F(UpgradeManagerTest, AMissingOrMalformedCatalogueIsLoggedAndChangesNoBlock) {
    StartPlayer();
    // A sound set-up comes first, so each failure is seen to drop the catalogue it replaced.
    SetUp(5, 5);
    std::vector<uint8_t> before = Stored(kBlock);
    const std::pair<const char*, const char*> cases[] = {
        {"locations/nowhere/upgrades.xml", "VUpgradeManager: cannot read locations/nowhere/upgrades.xml"},
        {"broken.xml", "VUpgradeManager: no \"upgrades\" element in broken.xml"},
        {"cut.xml", "VUpgradeManager: cut.xml is cut short or malformed; not read"},
    };
    AddFile("broken.xml", "<upgrade name=\"kMixer1\"><enabled>1</enabled></upgrade>");
    // cut.xml ends just before the press's name, inside an open element.
    AddFile("cut.xml", std::string(kCatalogue).substr(0, std::string(kCatalogue).find("kPress1")));
    // Each failed load empties the catalogue and its ownership, but leaves the player's block as
    // the sound set-up saved it.
    for (const auto& [path, logged] : cases) {
        Upgrades().SetupForLevel(Level(5), path, -1, 5, true, nullptr);
        EXPECT_TRUE(mLog.Contains(logged)) << path;
        EXPECT_TRUE(Upgrades().IsCatalogueDamaged()) << path;
        EXPECT_TRUE(Upgrades().GetCategory("station").empty()) << path;
        EXPECT_FALSE(Upgrades().IsUpgradeOwned("kMixer1", "station")) << path;
        EXPECT_EQ(Stored(kBlock), before) << path;
    }
}

TEST_F(UpgradeManagerTest, ADamagedUpgradeOrPrerequisiteIsLoggedNamingTheFileAndWhatIsWrong) {
    const std::string upgrades = "<upgrade name=\"kMixer1\"><cost>100</cost><enabled>1</enabled></upgrade>";
    // Messages name an upgrade lowercased, but a missing prerequisite as written. Negative or
    // non-finite costs and levels are damage, duplicates are found whatever their case, and a
    // self-requirement and a two-step loop are both circles.
    const std::pair<std::string, const char*> cases[] = {
        {"<upgrade name=\"kMixer2\"><cost>-250</cost></upgrade>", "upgrade kmixer2: cost \"-250\""},
        {"<upgrade name=\"kMixer2\"><cost>nan</cost></upgrade>", "upgrade kmixer2: cost \"nan\""},
        {"<upgrade name=\"kMixer2\"><minlevel>-1</minlevel></upgrade>", "upgrade kmixer2: minlevel \"-1\""},
        {"<upgrade name=\"kMixer2\"><maxlevel>inf</maxlevel></upgrade>", "upgrade kmixer2: maxlevel \"inf\""},
        {"<upgrade name=\"kMixer2\"><enabled>soon</enabled></upgrade>", "upgrade kmixer2: enabled \"soon\""},
        {"<upgrade name=\"kMixer2\"><requires>kMixer9</requires></upgrade>",
         "kmixer2 requires kMixer9, which is not there"},
        {"<upgrade name=\"kMixer2\"><requires>kmixer2</requires></upgrade>",
         "the prerequisites of kmixer2 lead in a circle"},
        {"<upgrade name=\"kMixer1\"><cost>5</cost></upgrade>", "upgrade kmixer1 is there twice"},
        {"<upgrade name=\"kMixer2\"/><upgrade name=\"KMIXER1\"/>", "upgrade kmixer1 is there twice"},
        {"<upgrade name=\"kMixer2\"><requires>kmixer3</requires></upgrade>"
         "<upgrade name=\"kMixer3\"><requires>kMixer2</requires></upgrade>",
         "the prerequisites of kmixer2 lead in a circle"},
    };
    for (const auto& [extra, logged] : cases) {
        // Each case gets a fresh file name, numbered by mFiles.size().
        std::string path = "damaged" + std::to_string(mFiles.size()) + ".xml";
        AddFile(path, "<upgrades><upgradetype type=\"station\">" + upgrades + extra + "</upgradetype></upgrades>");
        EXPECT_FALSE(Upgrades().LoadCatalogue(path.c_str())) << logged;
        EXPECT_TRUE(Upgrades().IsCatalogueDamaged()) << logged;
        EXPECT_TRUE(mLog.Contains("VUpgradeManager: " + path + " is damaged: " + logged)) << mLog.Text();
    }
    // Prerequisites in a chain, one shared by three, and names in any case
    // are sound.
    AddFile("sound.xml", "<upgrades><upgradetype type=\"station\">" + upgrades +
                             "<upgrade name=\"a\"><requires>kmixer1</requires></upgrade>"
                             "<upgrade name=\"b\"><requires>a</requires><requires>KMIXER1</requires></upgrade>"
                             "<upgrade name=\"c\"><requires>kMixer1</requires></upgrade>"
                             "</upgradetype></upgrades>");
    EXPECT_TRUE(Upgrades().LoadCatalogue("sound.xml"));
    EXPECT_FALSE(Upgrades().IsCatalogueDamaged());
    EXPECT_TRUE(Upgrades().LoadCatalogue(kCataloguePath));
}

// The manager enters the registry as the ownership the named values ask,
// which never makes it.
TEST_F(UpgradeManagerTest, ValueModifiersFollowOwnership) {
    // mixer_speed is 10, with a 0.5 modifier tied to the second mixer.
    AddFile("values.xml", R"(<values><value name="mixer_speed" value="10">
        <modify value="0.5" upgrade="kMixer2" category="station"/></value></values>)");
    StartPlayer();
    // Before any set-up, no ownership is registered.
    EXPECT_EQ(VRegistry<VUpgradeOwnership>::GetIfLiving(VUpgradeOwnership::kEntry), nullptr);
    SetUp(2, 2);
    // After the set-up, the upgrade manager itself is the registered ownership.
    EXPECT_EQ(VRegistry<VUpgradeOwnership>::GetIfLiving(VUpgradeOwnership::kEntry),
              std::static_pointer_cast<VUpgradeOwnership>(VUpgradeManager::GetIfCreated()));
    // At level 2 the second mixer is only offered, so the value stays 10.
    EXPECT_FLOAT_EQ(VValueManager::Get()->GetReal("mixer_speed", 0.0f), 10.0f);
    Upgrades().GrantUpgrade("kMixer2", "station", false, nullptr);
    // Owned, the value rises by half of itself: 10 becomes 15.
    EXPECT_FLOAT_EQ(VValueManager::Get()->GetReal("mixer_speed", 0.0f), 15.0f);
    ReleaseManagerSingleton<VUpgradeManager>();
    // Releasing the manager drops the ownership, and the value reads 10 again.
    EXPECT_FLOAT_EQ(VValueManager::Get()->GetReal("mixer_speed", 0.0f), 10.0f);
}

}  // namespace
