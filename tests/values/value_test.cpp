// Named values: the file's forms, modifiers, limits, saved values per user,
// the conversions to integers and the script functions.
#include <cfloat>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include <zlib.h>

#include "game/managers/registry.h"
#include "game/values/queuedplot.h"
#include "game/values/upgradeownership.h"
#include "game/values/valueconditions.h"
#include "game/values/valuemanager.h"
#include "tests/saves/savestesting.h"

namespace {

// Answers yes only for "kMixer1" in "station" and for step "story_1"; SetValueConditions installs
// it in place of the default conditions.
class AnsweringConditions : public VValueConditions {
public:
    bool IsUpgradeOwned(const TString& upgrade, const TString& category) const override {
        return upgrade == "kMixer1" && category == "station";
    }
    bool IsStepQueued(const TString& step) const override { return step == "story_1"; }
};

// The plot as it enters the registry, with "story_1" queued.
class QueuedStory : public VQueuedPlot {
public:
    bool IsStepQueued(const TString& name) const override { return name == "story_1"; }
};

// The upgrade catalogue as it enters the registry, owning "kMixer1" of the
// stations.
class OwnedMixer : public VUpgradeOwnership {
public:
    bool IsUpgradeOwned(const TString& name, const TString& category) const override {
        return name == "kMixer1" && category == "station";
    }
};

// Besides the values that are read, the file holds an unnamed and an empty-named value, a
// non-"value" element, unreadable numbers and a duplicate name, each of which the tests show
// declares nothing or is replaced.
const char kValues[] = R"(<values>
  <value name="price" value="100">
    <modify value="0.5"/>
    <modify byval="bonus"/>
  </value>
  <value name="bonus" value="0.1"/>
  <value name="worth" value="12.75" saved="true"/>
  <value name="capped" value="5" min="0" max="10"/>
  <value name="falling" value="-0.5"/>
  <value name="speed" value="10">
    <modify value="1" upgrade="kMixer1" category="station"/>
    <modify value="1" upgrade="kMixer1" category="other"/>
    <modify value="0.5" plot="story_1"/>
    <modify value="0.5" plot="story_2"/>
  </value>
  <value value="3"/>
  <value name="" value="3"/>
  <other name="ignored" value="1"/>
  <value name="garbled" value="abc" min="" max="x"/>
  <value name="dup" value="1"/>
  <value name="dup" value="2"/>
</values>)";

class ValueTest : public PlayerStoreTest {
protected:
    // The manager handle is dropped before the singleton is released, and the conditions are
    // cleared so the next test uses the defaults.
    void TearDown() override {
        mManager.reset();
        ReleaseManagerSingleton<VValueManager>();
        SetValueConditions(nullptr);
        PlayerStoreTest::TearDown();
    }
    VValueManager& Manager() {
        // The singleton is fetched on each call and a reference is kept so it lives until TearDown
        // or an explicit reset.
        mManager = VValueManager::Get();
        return *mManager;
    }
    void Load(const std::string& xml) {
        AddFile("values.xml", xml);
        LoadManagedValues();
    }

    // The file's "speed" with no manager entered as Hook, with the one given
    // living, then with it gone: the default conditions ask the entry only
    // while its manager lives, and the log tells the missing entry once.
    template <class Hook>
    void ExpectSpeedFollowsTheEntry(const std::shared_ptr<Hook>& hook, float livingSpeed) {
        using Entries = VRegistry<Hook>;
        const struct {
            const char* what;
            typename Entries::Source get;
            typename Entries::Source living;
            float speed;
        } kCases[] = {
            {"none entered", nullptr, nullptr, 10.0f},
            {"a living one", [hook] { return hook; }, [hook] { return hook; }, livingSpeed},
            {"one gone", [hook] { return hook; }, [] { return std::shared_ptr<Hook>(); }, 10.0f},
        };
        Load(kValues);
        for (const auto& c : kCases) {
            SCOPED_TRACE(c.what);
            // Each case enters its sources and then reads twice: the same speed both times, while
            // the missing entry is logged once over all reads.
            Entries::Enter(Hook::kEntry, c.get, c.living);
            EXPECT_FLOAT_EQ(Manager().GetReal("speed", 0.0f), c.speed);
            EXPECT_FLOAT_EQ(Manager().GetReal("speed", 0.0f), c.speed);
        }
        EXPECT_EQ(mLog.Count(std::string("No manager entered the game as \"") + Hook::kEntry + "\""), 1u);
        // The entry is cleared so later tests start with none.
        Entries::Enter(Hook::kEntry, nullptr);
    }

    std::shared_ptr<VValueManager> mManager;
};

TEST_F(ValueTest, ReadsFollowTheFileAndItsModifiers) {
    AnsweringConditions conditions;
    // The conditions are installed before Load, so modifiers with upgrade or plot attributes are
    // answered by them.
    SetValueConditions(&conditions);
    Load(kValues);
    VValueManager& values = Manager();
    const struct {
        const char* name;
        float expected;
    } kCases[] = {
        {"price", 160.0f},    // 100 + 0.5 * 100 + 0.1 * 100
        {"bonus", 0.1f},      //
        {"capped", 5.0f},     //
        {"speed", 25.0f},     // 10 + 1 * 10 (owned in its category) + 0.5 * 10 (queued step)
        {"garbled", 0.0f},    // unreadable numbers are 0
        {"dup", 2.0f},        // the later declaration replaces the earlier
        {"ignored", 42.0f},   // only "value" elements declare
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(values.GetReal(c.name, 42.0f), c.expected);
    }
    // An empty name declares nothing; garbled's empty min leaves -FLT_MAX, and its max "x" reads
    // as 0.
    EXPECT_EQ(values.Find(""), nullptr);
    EXPECT_FLOAT_EQ(values.GetMin("garbled"), -FLT_MAX);
    EXPECT_FLOAT_EQ(values.GetMax("garbled"), 0.0f);
}

TEST_F(ValueTest, UndeclaredNamesAreMadeFromTheFirstDefault) {
    Load(kValues);
    VValueManager& values = Manager();
    // An undeclared name reports FLT_MIN, the smallest positive float, as its minimum, not the
    // lowest float.
    EXPECT_FLOAT_EQ(values.GetMin("fresh"), FLT_MIN);
    EXPECT_FLOAT_EQ(values.GetMax("fresh"), FLT_MAX);
    EXPECT_EQ(values.Find("fresh"), nullptr);
    // The first read with a default creates the value at 5, so a later default of 9 is ignored.
    EXPECT_FLOAT_EQ(values.GetReal("fresh", 5.0f), 5.0f);
    EXPECT_FLOAT_EQ(values.GetReal("fresh", 9.0f), 5.0f);
    EXPECT_EQ(values.GetInt("fresh", 1), 5);
    // 5 + 2 = 7 from the value just created; "other" is created from its default 10 and becomes 10
    // - 2 = 8.
    EXPECT_FLOAT_EQ(values.AddToValue("fresh", 2.0f, 0.0f, false), 7.0f);
    EXPECT_FLOAT_EQ(values.SubtractFromValue("other", 2.0f, 10.0f, false), 8.0f);
    EXPECT_FLOAT_EQ(values.ScaleWithinLimits("unset", 3.0f, false), 3.0f);
    EXPECT_FLOAT_EQ(values.OffsetWithinLimits("unset2", 3.0f, false), 3.0f);
}

TEST_F(ValueTest, LimitsClampReadsAndSetsButNotTheCurrentValue) {
    Load(kValues);
    VValueManager& values = Manager();
    // The stored current is 5 + 7 = 12 without clamping, while reads are clamped to max 10.
    EXPECT_FLOAT_EQ(values.AddToValue("capped", 7.0f, 0.0f, false), 12.0f);
    EXPECT_FLOAT_EQ(values.GetReal("capped", 0.0f), 10.0f);
    EXPECT_FLOAT_EQ(values.Find("capped")->GetCurrent(), 12.0f);

    const struct {
        float set;
        float expected;
    } kSets[] = {{0.0f, 0.0f}, {-3.0f, 0.0f}, {4.5f, 4.5f}, {10.0f, 10.0f}, {11.0f, 10.0f}, {NAN, 0.0f}};
    for (const auto& c : kSets) {
        SCOPED_TRACE(c.set);
        values.SetValue("capped", c.set, false);
        EXPECT_FLOAT_EQ(values.Find("capped")->GetCurrent(), c.expected);
    }
    values.SetValue("capped", 8.0f, false);
    // From 8: scaled by 2 gives 16, which is held at 10 when the flag is true and stored as 16
    // when it is false; then 16 - 20 = -4 is held at 0.
    EXPECT_FLOAT_EQ(values.ScaleWithinLimits("capped", 2.0f, true), 10.0f);
    EXPECT_FLOAT_EQ(values.ScaleWithinLimits("capped", 2.0f, false), 16.0f);
    EXPECT_FLOAT_EQ(values.OffsetWithinLimits("capped", -20.0f, true), 0.0f);
}

TEST_F(ValueTest, IntegerReadsFloorWithDefinedLimits) {
    Load(kValues);
    VValueManager& values = Manager();
    // -0.5 floors to -1; as unsigned, anything below 0 becomes 0.
    EXPECT_EQ(values.GetInt("falling", 0), -1);
    EXPECT_EQ(values.GetUint("falling", 0), 0u);
    const struct {
        float current;
        int asInt;
        unsigned asUint;
    } kCases[] = {
        {2.9f, 2, 2u},
        {NAN, std::numeric_limits<int>::min(), 0u},  // not above the lowest float: the limit
        {INFINITY, std::numeric_limits<int>::max(), std::numeric_limits<unsigned>::max()},
        {-INFINITY, std::numeric_limits<int>::min(), 0u},
        {1e20f, std::numeric_limits<int>::max(), std::numeric_limits<unsigned>::max()},
        {-1e20f, std::numeric_limits<int>::min(), 0u},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.current);
        // "free" is undeclared, so each SetValue creates or overwrites it with the case's value.
        values.SetValue("free", c.current, false);
        EXPECT_EQ(values.GetInt("free", 0), c.asInt);
        EXPECT_EQ(values.GetUint("free", 0), c.asUint);
    }
    // A limit that is not a number lets NaN through to the conversions.
    Load(R"(<values><value name="odd" value="1" min="nan"/></values>)");
    EXPECT_EQ(values.GetInt("odd", 0), 0);
    EXPECT_EQ(values.GetUint("odd", 0), 0u);
}

TEST_F(ValueTest, ByValueRingsCountTheirOwnCurrentValueAndLogOnce) {
    Load(R"(<values>
      <value name="self" value="10"><modify byval="self"/></value>
      <value name="a" value="2"><modify byval="b"/></value>
      <value name="b" value="3" max="4"><modify byval="a"/></value>
    </values>)");
    VValueManager& values = Manager();
    // self: 10 + 10 * 10.
    EXPECT_FLOAT_EQ(values.GetReal("self", 0.0f), 110.0f);
    // A second read gives 110 again: the ring reads the current value instead of feeding back its
    // own result.
    EXPECT_FLOAT_EQ(values.GetReal("self", 0.0f), 110.0f);
    // a: b reads 3 + a's current 2 * 3 = 9, limited to 4; a = 2 + 4 * 2.
    EXPECT_FLOAT_EQ(values.GetReal("a", 0.0f), 10.0f);
    EXPECT_EQ(mLog.Count("\"self\" is modified by itself"), 1u);
    EXPECT_EQ(mLog.Count("\"a\" is modified by itself"), 1u);
}

TEST_F(ValueTest, SavedValuesAreStoredTruncatedForTheCurrentUser) {
    OpenStoreWithUser();
    Load(kValues);
    VValueManager& values = Manager();
    // Nothing stored yet: the initial value truncated.
    EXPECT_FLOAT_EQ(values.GetReal("worth", 0.0f), 12.0f);
    values.SetValue("worth", 12.75f, false);
    values.Find("worth")->Save();
    // The stored form is the truncated integer text.
    EXPECT_EQ(Prefs().GetString(0, "worth", ""), TString("12"));

    // The true flag saves at once, so 40.9 is stored as 40 and read back as 40 after the reload.
    values.SetValue("worth", 40.9f, true);
    LoadManagedValues();
    EXPECT_FLOAT_EQ(values.GetReal("worth", 0.0f), 40.0f);

    values.SetValue("undeclared", 3.0f, true);
    values.SetValue("price", 3.0f, true);
    values.SaveAll();
    // Neither the undeclared value nor "price", which lacks saved="true", is stored, even with the
    // flag set and SaveAll.
    EXPECT_EQ(Prefs().GetData(0, "undeclared", nullptr, 0), -1);
    EXPECT_EQ(Prefs().GetData(0, "price", nullptr, 0), -1);

    values.SetValue("worth", -1e30f, true);
    // A saved value below the int range is stored as INT_MIN.
    EXPECT_EQ(Prefs().GetInt(0, "worth", 0), std::numeric_limits<int>::min());
}

TEST_F(ValueTest, WithoutUserSavedValuesNeitherReadNorWrite) {
    OpenStore();
    Prefs().SetInt(TPrefs::kGlobal, "worth", 99, false);
    Load(kValues);
    VValueManager& values = Manager();
    values.SetValue("worth", 50.0f, true);
    // Without a user the save is skipped, so the global entry keeps 99.
    EXPECT_EQ(Prefs().GetInt(TPrefs::kGlobal, "worth", 0), 99);
    LoadManagedValues();
    // With no user store to read, the reload gives the file's 12.75 untruncated.
    EXPECT_FLOAT_EQ(values.GetReal("worth", 0.0f), 12.75f);
}

TEST_F(ValueTest, MissingOrBrokenFileLeavesNoValuesAndLogsOneLineNamingIt) {
    const struct {
        const char* xml;
        const char* logged;  // nullptr: no error line
    } cases[] = {
        {"", "ERROR: VValueManager::Load: cannot read values.xml"},
        {"<values><value name=", "ERROR: VValueManager::Load: values.xml is cut short or malformed"},
        {"\x01\x02ZXML", "ERROR: VValueManager::Load: values.xml declares no values"},
        {"<valuez><value name=\"price\" value=\"1\"/></valuez>", "ERROR: VValueManager::Load: values.xml declares no values"},
        {"<values><value name=\"x\" value=\"1\">", "ERROR: VValueManager::Load: values.xml is cut short or malformed"},
        {"<values><value name=\"x\" value=\"1\"/></values>", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        size_t before = mLog.Count("ERROR: VValueManager::Load:");
        ClearVirtualFiles();
        mFiles.clear();
        // An empty text stands for no file at all, the case logged as unreadable.
        if (*c.xml) AddFile("values.xml", c.xml);
        LoadManagedValues();
        // price falls back to the default 3, so no values survive from an earlier load or from a
        // failed one.
        EXPECT_FLOAT_EQ(Manager().GetReal("price", 3.0f), 3.0f);
        EXPECT_EQ(mLog.Count("ERROR: VValueManager::Load:"), before + (c.logged ? 1u : 0u));
        if (c.logged) {
            EXPECT_TRUE(mLog.Contains(c.logged));
        }
    }
}

TEST_F(ValueTest, ANumberThatDoesNotReadIsTakenAsBeforeAndLogsOneLineNamingFileValueAndText) {
    const struct {
        const char* attributes;
        const char* logged;  // nullptr: no line
        float read;          // NAN: not compared
    } cases[] = {
        {"value=\"abc\"", "values.xml: the value \"v\" has value=\"abc\", which is no finite number", 0.0f},
        {"value=\"nan\"", "values.xml: the value \"v\" has value=\"nan\", which is no finite number", NAN},
        {"value=\"1e999\"", "values.xml: the value \"v\" has value=\"1e999\", which is no finite number", FLT_MAX},
        {"value=\"4x\"", "values.xml: the value \"v\" has value=\"4x\", which is no finite number", 4.0f},
        {"value=\"2\" min=\"-inf\"", "values.xml: the value \"v\" has min=\"-inf\", which is no finite number", 2.0f},
        {"value=\"2\" max=\"low\"", "values.xml: the value \"v\" has max=\"low\", which is no finite number", 0.0f},  // capped at 0
        {"value=\" 2.5 \" min=\"-1e3\" max=\"\"", nullptr, 2.5f},
        {"", nullptr, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attributes);
        size_t before = mLog.Count("ERROR: VValueManager::Load:");
        Load(std::string("<values><value name=\"v\" ") + c.attributes + "/></values>");
        EXPECT_EQ(mLog.Count("ERROR: VValueManager::Load:"), before + (c.logged ? 1u : 0u));
        if (c.logged) {
            EXPECT_TRUE(mLog.Contains(c.logged));
        }
        if (!std::isnan(c.read)) {
            EXPECT_FLOAT_EQ(Manager().GetReal("v", -1.0f), c.read);
        }
    }
}

TEST_F(ValueTest, ScriptFunctionsReadAndWriteAndAnswerFalseOnceReleased) {
    OpenStoreWithUser();
    Load(kValues);
    Manager();
    EXPECT_EQ(Eval("GetManagedInt('falling', 0)"), "-1");
    // The default 7.9 is floored to 7, and -3 as unsigned becomes 0.
    EXPECT_EQ(Eval("GetManagedInt('newint', 7.9)"), "7");
    EXPECT_EQ(Eval("GetManagedUint('newuint', -3)"), "0");
    EXPECT_EQ(Eval("GetManagedReal('price', 0)"), "160");
    EXPECT_EQ(Run("SetManagedValue('worth', 30.5, true)"), "");
    // A saved value set from the script is stored truncated, 30.5 as 30.
    EXPECT_EQ(Prefs().GetInt(0, "worth", 0), 30);
    EXPECT_EQ(Run("SetManagedValue('nowhere', 1, true)"), "");
    EXPECT_EQ(Prefs().GetData(0, "nowhere", nullptr, 0), -1);

    mManager.reset();
    ReleaseManagerSingleton<VValueManager>();
    // After the release, reads answer false and writes do nothing; neither brings the manager
    // back.
    EXPECT_EQ(Eval("GetManagedReal('price', 0)"), "false");
    EXPECT_EQ(Run("SetManagedValue('price', 1, false)"), "");
    EXPECT_EQ(VValueManager::GetIfCreated(), nullptr);
}

// The default conditions ask the plot that entered the registry, only while
// it lives; without an entry no step is queued and the log tells it once.
TEST_F(ValueTest, PlotModifiersAskTheEnteredPlotWhileItLives) {
    ExpectSpeedFollowsTheEntry<VQueuedPlot>(std::make_shared<QueuedStory>(), 15.0f);  // 10 + 0.5 * 10
}

// The same for the upgrade catalogue: without an entry nothing is owned.
TEST_F(ValueTest, UpgradeModifiersAskTheEnteredCatalogueWhileItLives) {
    ExpectSpeedFollowsTheEntry<VUpgradeOwnership>(std::make_shared<OwnedMixer>(), 20.0f);  // 10 + 1 * 10
}

TEST_F(ValueTest, CompressedFileReadsLikePlain) {
    std::string plain = kValues;
    // compressBound gives the largest size compress can need; compress lowers packedLength to the
    // real size, and the string is then cut to it.
    uLongf packedLength = compressBound(plain.size());
    std::string packed(packedLength, '\0');
    ASSERT_EQ(compress(reinterpret_cast<Bytef*>(packed.data()), &packedLength,
                       reinterpret_cast<const Bytef*>(plain.data()), plain.size()),
              Z_OK);
    packed.resize(packedLength);
    std::string file = "ZXML";
    // After "ZXML" come two 32-bit lengths, low byte first: the packed size, then the plain size,
    // followed by the zlib stream.
    for (uint32_t length : {static_cast<uint32_t>(packed.size()), static_cast<uint32_t>(plain.size())}) {
        for (int i = 0; i < 4; ++i) file += static_cast<char>((length >> (8 * i)) & 0xFF);
    }
    Load(file + packed);
    EXPECT_FLOAT_EQ(Manager().GetReal("price", 1.0f), 160.0f);
}

}  // namespace
