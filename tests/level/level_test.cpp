// Level definitions: the level file's elements, the script functions a
// level publishes, money texts and the scripted customers of a level.
#include <cfloat>
#include <functional>

#include "foundation/xml/xmlnode.h"
#include "game/level/customerdata.h"
#include "game/level/datafile.h"
#include "game/level/level.h"
#include "tests/level/leveltesting.h"

namespace {

// Fixture for level files: SetUp adds the texts a level and its money need, and Level turns XML
// into a created level.
class LevelTest : public LevelTestBase {
protected:
    void SetUp() override {
        LevelTestBase::SetUp();
        // The name row lets a level turn the label "level_name_07" into "Seventh Heaven". The four
        // currency rows are picked by the size of the amount: 999 prints with the tens row, and
        // 1000 with the thousands row, whose later groups are padded to three digits.
        AddStrings({{"level_name_07", "Seventh Heaven"},
                    {"localizer_currency_tens_format", "$%%d"},
                    {"localizer_currency_thousands_format", "$%%d,%%03d"},
                    {"localizer_currency_millions_format", "$%%d,%%03d,%%03d"},
                    {"localizer_currency_billions_format", "$%%d,%%03d,%%03d,%%03d"}});
    }

    std::shared_ptr<ZqLevel> Level(int number, const std::string& xml) {
        // The name is numbered by the count in mFiles, so levels built one after another in a test
        // can each read their own file.
        std::string name = "levels/test" + std::to_string(mFiles.size()) + ".xml";
        AddFile(name, xml);
        // The caller holds the returned level. Scripts ask the newest level still alive, so
        // keeping or dropping this pointer changes what they see.
        return ZqLevel::Create(number, name.c_str());
    }
};

// A one-layer chocolate bar whose ingredient layer has option 2. The tests read it back as kind 0,
// shape 0 and options[kIngredientLayer] == 2.
const char kOrder[] = "<order type=\"chocolate\" shape=\"bar\" layers=\"1\"><layer type=\"ingredient\" option=\"2\"/></order>";

TEST_F(LevelTest, LevelFilesReadTheirElements) {
    struct Case {
        const char* what;
        std::string xml;
        std::function<void(const ZqLevel&)> check;
    };
    // Each case is parsed as level 4 and checked by its own function, and SCOPED_TRACE names the
    // case in any failure.
    const Case cases[] = {
        {"defaults", "<level><location>grytviken</location></level>",
         [](const ZqLevel& level) {
             // With only a location, every other element keeps its default: three layers, no time,
             // no goal, no decay and no plot.
             EXPECT_EQ(level.GetMaxLayers(), 3);
             EXPECT_EQ(level.GetLockdownMin(), -1.0f);
             EXPECT_EQ(level.GetLockdownMax(), -1.0f);
             // With no lockdown element both bounds are -1, so the range holds only -1 itself. The
             // values -1.001, 0 and 50 all fall outside it.
             EXPECT_TRUE(level.InLockdown(-1.0f));
             for (float value : {-1.001f, 0.0f, 50.0f}) EXPECT_FALSE(level.InLockdown(value)) << value;
             EXPECT_EQ(level.GetMinutes(), 0);
             EXPECT_EQ(level.GetGoal(), 0.0f);
             EXPECT_EQ(level.GetChocolateDecay(), 0);
             EXPECT_EQ(level.GetCustomerDecay(), 0.0f);
             EXPECT_FALSE(level.NeedPlot());
             EXPECT_STREQ(level.GetLocation().c_str(), "grytviken");
         }},
        {"every element",
         "<level><name>level_name_07</name><location>namche</location><minutes>3</minutes><seconds>30</seconds>"
         "<goal>1500.7</goal><mastery>2250</mastery><plot>intro</plot><plot>storm</plot>"
         "<upgrade category=\"station\" name=\"kMixer2\"/><upgrade name=\"kPress1\"/><maxlayers>1</maxlayers>"
         "<lockdown min=\"20\" max=\"40.5\"/><chocolatedecay>2</chocolatedecay><customerdecay>0.25</customerdecay>"
         "<weather>rain</weather></level>",
         [](const ZqLevel& level) {
             // The name element is a label looked up in the string table, so the row added in
             // SetUp gives the shown name.
             EXPECT_STREQ(level.GetName().c_str(), "Seventh Heaven");
             EXPECT_STREQ(level.GetLocation().c_str(), "namche");
             EXPECT_EQ(level.GetMinutes(), 3);
             EXPECT_EQ(level.GetSeconds(), 30);
             // The goal keeps its fraction as a float, while its text drops it: 1500.7 prints
             // through the thousands format as "$1,500".
             EXPECT_FLOAT_EQ(level.GetGoal(), 1500.7f);
             EXPECT_STREQ(level.GetGoalText().c_str(), "$1,500");
             EXPECT_STREQ(level.GetMasteryText().c_str(), "$2,250");
             // Repeated plot and upgrade elements add up in file order, and an upgrade with no
             // category attribute gets the empty category.
             EXPECT_EQ(level.GetPlots(), (std::vector<TString>{"intro", "storm"}));
             EXPECT_TRUE(level.NeedPlot());
             EXPECT_EQ(level.GetUpgrades(), (VLevel::UpgradeList{{"station", "kMixer2"}, {"", "kPress1"}}));
             EXPECT_EQ(level.GetMaxLayers(), 1);
             // Both lockdown bounds are inclusive: 20 and 40.5 lie inside, while 19.99 and 40.51
             // lie just outside.
             for (float value : {20.0f, 30.0f, 40.5f}) EXPECT_TRUE(level.InLockdown(value)) << value;
             for (float value : {-1.0f, 19.99f, 40.51f}) EXPECT_FALSE(level.InLockdown(value)) << value;
             EXPECT_EQ(level.GetChocolateDecay(), 2);
             EXPECT_FLOAT_EQ(level.GetCustomerDecay(), 0.25f);
         }},
        {"customers with orders",
         std::string("<level><customer><type>granny</type><station>station02</station><start>10</start>") + kOrder +
             kOrder + "</customer><customer><type>kid</type></customer></level>",
         [](const ZqLevel& level) {
             // Each customer element gives one customer with its orders in file order. The kid has
             // no order elements, so its list is empty.
             ASSERT_EQ(level.GetCustomers().size(), 2u);
             const VCustomerData& first = *level.GetCustomers()[0];
             EXPECT_STREQ(first.GetType().c_str(), "granny");
             EXPECT_STREQ(first.GetStation().c_str(), "station02");
             EXPECT_EQ(first.GetStart(), 10.0f);
             ASSERT_EQ(first.GetOrders().size(), 2u);
             EXPECT_EQ(first.GetOrders()[1].options[kIngredientLayer], 2);
             EXPECT_STREQ(level.GetCustomers()[1]->GetType().c_str(), "kid");
             EXPECT_TRUE(level.GetCustomers()[1]->GetOrders().empty());
         }},
        {"zeppelin", std::string("<level><zeppelin>") + kOrder + "<cargo/><order type=\"drink\"/></zeppelin></level>",
         [](const ZqLevel& level) {
             // The zeppelin's order elements become airship orders and the cargo element adds
             // none. Two orders come out: the bar with kind 0 and shape 0, and the drink with kind
             // 2.
             ASSERT_EQ(level.GetAirshipOrders().size(), 2u);
             EXPECT_EQ(level.GetAirshipOrders()[0].kind, 0);
             EXPECT_EQ(level.GetAirshipOrders()[0].shape, 0);
             EXPECT_EQ(level.GetAirshipOrders()[1].kind, 2);
         }},
        {"two level elements",
         "<level><goal>100</goal><plot>a</plot><maxlayers>2</maxlayers></level>"
         "<notalevel><goal>7</goal></notalevel><level><goal>200</goal><plot>b</plot></level>",
         [](const ZqLevel& level) {
             // Every level element is read in turn into the same level, and the notalevel root is
             // skipped. The second goal, 200, replaces 100; the first maxlayers stays because the
             // second level sets none; the plots of both add up.
             EXPECT_EQ(level.GetGoal(), 200.0f);
             EXPECT_EQ(level.GetMaxLayers(), 2);
             EXPECT_EQ(level.GetPlots(), (std::vector<TString>{"a", "b"}));
         }},
        {"numbers that do not parse", "<level><minutes>soon</minutes><goal>lots</goal><maxlayers>x</maxlayers></level>",
         [](const ZqLevel& level) {
             // An element that does not parse marks the level damaged and leaves that value at its
             // default, here minutes at 0.
             EXPECT_TRUE(level.IsDamaged());
             EXPECT_EQ(level.GetMinutes(), 0);
             EXPECT_EQ(level.GetGoal(), 0.0f);
             // Reading stopped at the first damaged element.
             EXPECT_EQ(level.GetMaxLayers(), 3);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.check(*Level(4, c.xml));
    }
}

// A file fails in three ways: it is not there, its root is not named level, or it ends before the
// root closes. Each is logged with the file's name, marks the level damaged and keeps the
// defaults.
TEST_F(LevelTest, AMissingOrMalformedFileIsLoggedAndLeavesTheDefaults) {
    struct Case {
        const char* file;
        const char* xml;
        const char* logged;
    };
    const Case cases[] = {
        {"levels/level88.xml", nullptr, "VLevel::Load: cannot read levels/level88.xml"},
        {"levels/broken.xml", "<levle><goal>5</goal></levle>", "VLevel::Load: no \"level\" element in levels/broken.xml"},
        {"levels/cut.xml", "<level><goal>5</goal>", "VLevel::Load: levels/cut.xml is cut short or malformed; not read"},
    };
    for (const Case& c : cases) {
        // With no XML, nothing is registered under the name, which gives the cannot-read case.
        if (c.xml) AddFile(c.file, c.xml);
        auto level = ZqLevel::Create(88, c.file);
        EXPECT_EQ(level->GetGoal(), 0.0f) << c.file;
        EXPECT_EQ(level->GetMaxLayers(), 3) << c.file;
        EXPECT_TRUE(level->IsDamaged()) << c.file;
        EXPECT_TRUE(mLog.Contains(c.logged)) << c.file;
    }
}

// A level of the shipped kind, whole, with one customer.
std::string WholeLevel(const std::string& extra) {
    // The extra text goes just before the closing tag, so an added element is read after the sound
    // ones and replaces or adds to them.
    return "<level><name>level_name_07</name><location>grytviken</location><minutes>4</minutes><seconds>0</seconds>"
           "<goal>2000</goal><mastery>3000</mastery><maxlayers>3</maxlayers><chocolatedecay>120000</chocolatedecay>"
           "<customerdecay>1</customerdecay><lockdown min=\"45\" max=\"50\"/><customer><type>sailor</type>"
           "<start>8</start><order type=\"chocolate\" shape=\"bar\" mix=\"1\" layers=\"1\"/><order type=\"drink\"/>"
           "</customer>" +
           extra + "</level>";
}

std::string Customers(int count) {
    std::string text;
    // Each customer here is minimal, with a start of 50 and no orders, so only their count
    // matters.
    for (int i = 0; i < count; ++i) text += "<customer><type>sailor</type><start>50</start></customer>";
    return text;
}

TEST_F(LevelTest, ADamagedLevelFileIsLoggedNamingTheFileAndWhatIsWrong) {
    const std::string whole = WholeLevel("");
    struct Case {
        std::string xml;
        const char* logged;
    };
    // The first two cases cut the file short: find("<start>") + 3 keeps only "<st", and dropping
    // four characters leaves "</le". WholeLevel already holds one customer, so
    // Customers(kMaxCustomers) gives one customer too many. The last case pads a comment past
    // kMaxDataFileBytes.
    const Case cases[] = {
        {whole.substr(0, whole.find("<start>") + 3), " is cut short or malformed"},
        {whole.substr(0, whole.size() - 4), " is cut short or malformed"},
        {WholeLevel("<minutes>-5</minutes>"), " is damaged: <minutes> \"-5\""},
        {WholeLevel("<seconds>90</seconds>"), " is damaged: <seconds> \"90\""},
        {WholeLevel("<minutes>31</minutes>"), " is damaged: <minutes> \"31\""},
        {WholeLevel("<minutes>2.5</minutes>"), " is damaged: <minutes> \"2.5\""},
        {WholeLevel("<goal>nan</goal>"), " is damaged: <goal> \"nan\""},
        {WholeLevel("<mastery>inf</mastery>"), " is damaged: <mastery> \"inf\""},
        {WholeLevel("<goal>-1</goal>"), " is damaged: <goal> \"-1\""},
        {WholeLevel("<goal>12abc</goal>"), " is damaged: <goal> \"12abc\""},
        {WholeLevel("<customerdecay>-0.5</customerdecay>"), " is damaged: <customerdecay> \"-0.5\""},
        {WholeLevel("<chocolatedecay>nan</chocolatedecay>"), " is damaged: <chocolatedecay> \"nan\""},
        {WholeLevel("<maxlayers>-1</maxlayers>"), " is damaged: <maxlayers> \"-1\""},
        {WholeLevel("<lockdown min=\"-5\" max=\"50\"/>"), " is damaged: <lockdown> \"-5 50\""},
        {WholeLevel("<location>../../etc</location>"), " is damaged: <location> \"../../etc\""},
        {WholeLevel("<location>Grytviken</location>"), " is damaged: <location> \"Grytviken\""},
        {WholeLevel("<location></location>"), " is damaged: <location> \"\""},
        {WholeLevel("<customer><start>-5</start></customer>"), " is damaged: <customer> \"start -5\""},
        {WholeLevel("<customer><end>nan</end></customer>"), " is damaged: <customer> \"end nan\""},
        {WholeLevel("<customer><decay>inf</decay></customer>"), " is damaged: <customer> \"decay inf\""},
        {WholeLevel("<customer><tip>-1</tip></customer>"), " is damaged: <customer> \"tip -1\""},
        {WholeLevel("<customer><order type=\"cake\"/></customer>"), " is damaged: <customer> \"order cake\""},
        {WholeLevel("<zeppelin><order type=\"cake\"/></zeppelin>"), " is damaged: <order> \"cake\""},
        {WholeLevel(Customers(VLevel::kMaxCustomers)), " is damaged: <customer> \"more than 1000\""},
        {WholeLevel("<!--" + std::string(kMaxDataFileBytes, ' ') + "-->"), " is larger than 524288 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged);
        // Counting the load lines before and after shows that each damaged file gives exactly one
        // log line, headed by the file's own name.
        size_t before = mLog.Count("VLevel::Load");
        auto level = Level(7, c.xml);
        EXPECT_TRUE(level->IsDamaged());
        EXPECT_TRUE(mLog.Contains(level->GetFileName().c_str() + std::string(c.logged))) << mLog.Text();
        EXPECT_EQ(mLog.Count("VLevel::Load"), before + 1);
    }
    // The same file whole, and at the limits, is sound.
    for (const std::string& xml : {whole, WholeLevel("<minutes>30</minutes><seconds>59</seconds>"),
                                   WholeLevel(Customers(VLevel::kMaxCustomers - 1))}) {
        auto level = Level(7, xml);
        EXPECT_FALSE(level->IsDamaged()) << mLog.Text();
        EXPECT_FALSE(mLog.Contains(level->GetFileName().c_str())) << mLog.Text();
    }
}

TEST_F(LevelTest, OnlyLevelsAfterTheThirdAskForThePrelevelShop) {
    // Levels 1 and 3 do not ask for the prelevel shop, while 4 and 60 do. Each level is created
    // with no file, so it has no plot.
    for (auto [number, expected] : {std::pair{1, "false"}, {3, "false"}, {4, "true"}, {60, "true"}}) {
        // The level lives in level until the next pass, and the scripts answer only while a level
        // lives.
        auto level = ZqLevel::Create(number, "");
        EXPECT_EQ(Eval("NeedPrelevel()"), expected) << number;
        EXPECT_EQ(Eval("NeedPlot()"), "false") << number;
    }
    auto level = ZqLevel::Create(5, "");
    // SetNeedPrelevel overrides what the number gives: level 5 would otherwise answer true.
    level->SetNeedPrelevel(false);
    EXPECT_EQ(Eval("NeedPrelevel()"), "false");
}

TEST_F(LevelTest, ScriptsAskTheNewestLevelThatLives) {
    // The older level, level 5 with a plot, publishes NeedPlot as true.
    auto older = Level(5, "<level><plot>intro</plot></level>");
    EXPECT_EQ(Eval("NeedPlot()"), "true");
    // Creating a second level moves the scripts to it, and level 2 answers NeedPrelevel with
    // false.
    auto newer = ZqLevel::Create(2, "");
    EXPECT_EQ(Eval("NeedPrelevel()"), "false");
    // The older level goes: the newer level's functions stay.
    older.reset();
    EXPECT_EQ(Eval("NeedPrelevel()"), "false");
    EXPECT_EQ(Eval("NeedPlot()"), "false");
    newer.reset();
    // With no level alive the functions are gone, so evaluating the bare names gives nil.
    EXPECT_EQ(Eval("NeedPrelevel"), "nil");
    EXPECT_EQ(Eval("NeedPlot"), "nil");
}

TEST_F(LevelTest, MoneyTakesTheDigitGroupsOfItsSize) {
    // Each amount picks the format of its size: 999 the tens, 1000 and 999999 the thousands,
    // 1000000 the millions and 2000000000 the billions. -5 still uses the tens format and prints
    // as "$-5".
    const std::pair<int32_t, const char*> cases[] = {
        {999, "$999"},           {1000, "$1,000"},       {999999, "$999,999"},
        {1000000, "$1,000,000"}, {2000000000, "$2,000,000,000"}, {-5, "$-5"},
    };
    for (const auto& [amount, text] : cases) EXPECT_STREQ(FormatMoney(amount).c_str(), text) << amount;
}

TEST_F(LevelTest, MoneyTextsThatAreNoIntegerFormatsAreReplaced) {
    // The tens row now holds a string conversion, and the thousands row one integer where two are
    // needed, so both rows are replaced.
    AddStrings({{"localizer_currency_tens_format", "%s dollars"},
                {"localizer_currency_thousands_format", "$%%d"}});
    // The replacement formats carry no currency sign: 7 prints as "7" and 1234 as "1,234". The
    // millions row is left alone and still prints "$1,000,000".
    EXPECT_STREQ(FormatMoney(7).c_str(), "7");
    EXPECT_STREQ(FormatMoney(1234).c_str(), "1,234");
    EXPECT_TRUE(mLog.Contains("'localizer_currency_tens_format' is not 1 integer conversions"));
    EXPECT_STREQ(FormatMoney(1000000).c_str(), "$1,000,000");
}

// Reads single customer elements: Parsed clears the member document, parses the snippet and hands
// back its customer child.
class CustomerDataTest : public LevelTest {
protected:
    TXmlNode* Parsed(const std::string& xml) {
        mDocument.Clear();
        mDocument.ParseString(xml.c_str());
        return mDocument.FindChild("customer");
    }

    TXmlNode mDocument;
};

TEST_F(CustomerDataTest, UnsetValuesKeepTheirDefaults) {
    auto customer = VCustomerData::Create();
    // Read returns the first value that fails as its name and text, here "decay abc", and still
    // takes the sound values such as the name.
    EXPECT_STREQ(customer->Read(Parsed("<customer><name>Ada</name><decay>abc</decay></customer>")).c_str(),
                 "decay abc");
    EXPECT_STREQ(customer->GetName().c_str(), "Ada");
    // Start and end default to FLT_MAX, and decay and tip to kUnset. The decay that failed stays
    // unset.
    EXPECT_EQ(customer->GetStart(), FLT_MAX);
    EXPECT_EQ(customer->GetEnd(), FLT_MAX);
    EXPECT_EQ(customer->GetDecay(), VCustomerData::kUnset);
    EXPECT_EQ(customer->GetTip(), VCustomerData::kUnset);
}

TEST_F(CustomerDataTest, OrdersAccumulateAndARereadStartsEmpty) {
    auto customer = VCustomerData::Create();
    std::string xml = std::string("<customer><start>5</start><start>25</start><end>75</end><tip>3.5</tip>") + kOrder +
                      "<order type=\"sauce\"/></customer>";
    // A sound customer gives an empty message. Of two start elements the later one, 25, wins, and
    // the chocolate and sauce orders read as kinds 0 and 1.
    EXPECT_STREQ(customer->Read(Parsed(xml)).c_str(), "");
    ASSERT_EQ(customer->GetOrders().size(), 2u);
    EXPECT_EQ(customer->GetOrders()[0].kind, 0);
    EXPECT_EQ(customer->GetOrders()[1].kind, 1);
    EXPECT_EQ(customer->GetStart(), 25.0f);
    EXPECT_EQ(customer->GetEnd(), 75.0f);
    EXPECT_EQ(customer->GetTip(), 3.5f);
    // Reading again starts the order list afresh, so there are two orders, not four.
    customer->Read(Parsed(xml));
    EXPECT_EQ(customer->GetOrders().size(), 2u);
    // A null node empties the orders but leaves the other values, so start is still 25.
    customer->Read(nullptr);
    EXPECT_TRUE(customer->GetOrders().empty());
    EXPECT_EQ(customer->GetStart(), 25.0f);
}

}  // namespace
