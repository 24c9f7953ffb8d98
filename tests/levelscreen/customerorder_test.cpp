// A customer's order, service and money on a current level screen: what it
// orders (a definition's items, or chocolates of the level's vendor with now
// and then a sauce, a drink or a second item), what it accepts from the
// player's hands, the money it leaves and its collection, and the statistics
// each ending counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "foundation/xml/xmlnode.h"
#include "game/level/chocolatespec.h"
#include "game/floor/player.h"
#include "game/level/customerdata.h"
#include "game/machines/station.h"
#include "game/floor/floatingtexts.h"
#include "game/floor/refusal.h"
#include "tests/chocolates/chocolatetesting.h"
#include "tests/levelscreen/customertesting.h"
#include "tests/levelscreen/shoptesting.h"

namespace {

// The upgrade catalogue written in SetUp and loaded again whenever a test releases the upgrade
// manager.
const char kCataloguePath[] = "locations/test/upgrades.xml";
// One bar of milk chocolate, and the same with an ingredient on it.
const char kMilkBar[] = R"(<order type="chocolate" shape="bar" mix="1" layers="1"/>)";
// Two layers with the option-2 ingredient, which never matches kMilkBar's single layer.
const char kMilkBarWithNuts[] =
    R"(<order type="chocolate" shape="bar" mix="1" layers="2"><layer type="ingredient" option="2"/></order>)";

class CustomerOrderTest : public ShopScreenTest<CustomerTest> {
protected:
    void SetUp() override {
        // The images have to exist before the catalogue that points to them is defined and loaded.
        ShopScreenTest<CustomerTest>::SetUp();
        WriteImage("choc/layer.png", 8, 8);
        WriteImage("choc/bucket.png", 8, 8);
        WriteImage("choc/icon.png", 4, 4);
        Define(kChocolateCatalogue);
        WriteAsset(kCataloguePath, StationCatalogue({"kSauce1", "kDrink1"}));
        VUpgradeManager::Get()->LoadCatalogue(kCataloguePath);
        chocolates = VChocolateVendor::Create();
        std::unique_ptr<TLuaTable> table(script.GetGlobalTable("catalogue"));
        chocolates->Load(table.get());
        // With one layer at most, every ordered chocolate is a plain bar or truffle, and with
        // layer_price 50 that bar costs 50.
        chocolates->SetMaxLayers(1);
        screen->SetChocolateVendor(chocolates);
        // Level 1 is below it: one item, and no draw for a second.
        SetValue("multi_order_min_level", 5);
        SetValue("layer_price", 50);
        Define(R"( counter = { name = "station01", stationType = 1, stationID = 1, x = 200, y = 100,
                               money = { 10, -20 } } )");
        station = VStation::Create(1, VStation::kPlainStation);
        station->Load(Describe("counter"));
        screen->AddStation("station01", station);
    }
    void TearDown() override {
        // Station and vendor are dropped before the upgrade manager singleton is released, and the
        // layer tints are cleared so no tint carries into the next test.
        station.reset();
        chocolates.reset();
        VChocolate::ClearLayerTints();
        ReleaseManagerSingleton<VUpgradeManager>();
        ShopScreenTest<CustomerTest>::TearDown();
    }

    void Own(const std::vector<const char*>& upgrades) {
        for (const char* upgrade : upgrades) {
            ASSERT_TRUE(VUpgradeManager::Get()->GrantUpgrade(upgrade, "station", false, nullptr)) << upgrade;
        }
        // Makes the vendor recompute what it can make now that the upgrades are granted.
        chocolates->UpdateAvailability();
    }

    // Orders read from "order" elements.
    static std::shared_ptr<VCustomerData> Definition(const std::string& orders) {
        TXmlNode document;
        document.ParseString(("<customer>" + orders + "</customer>").c_str());
        auto definition = VCustomerData::Create();
        definition->Read(document.FindChild("customer"));
        return definition;
    }

    // A chocolate made from the order element, as a machine would finish it.
    std::shared_ptr<VChocolate> Chocolate(const char* order) {
        TXmlNode document;
        document.ParseString(order);
        VChocolateSpec spec = VChocolateSpec::Init(0);
        spec.Read(*document.FindChild("order"));
        // Built by the fixture's vendor, so its layers can be compared with those the customer
        // ordered.
        return chocolates->CreateOrderChocolate(spec);
    }
    // A customer at the counter that has ordered and shows its order.
    std::shared_ptr<VCustomer> Waiting(const std::string& orders) {
        std::shared_ptr<VCustomer> customer = Made();
        customer->SetDefinition(Definition(orders));
        customer->Arrive(station, 100);
        customer->SetState(VCustomer::kOrdering);
        // OnResume finishes the ordering state, so the customer is waiting and its order is
        // showing.
        customer->OnResume();
        return customer;
    }

    std::shared_ptr<VPlayer> Holding(const std::vector<std::shared_ptr<VCarriable>>& items) {
        auto player = VPlayer::Create(nullptr, "player", 0);
        player->SetManager(manager);
        // Items are picked up in the order given: the first goes to the right hand and the second
        // to the left.
        for (const auto& item : items) EXPECT_TRUE(player->PickUp(item));
        return player;
    }

    // The customer's state once the time has passed.
    int StateAfter(const std::shared_ptr<VCustomer>& customer, uint32_t milliseconds) {
        Tick(milliseconds);
        customer->Update(false);
        return customer->GetState();
    }

    static std::vector<std::string> Names(const std::shared_ptr<VCustomer>& customer) {
        std::vector<std::string> names;
        // The item being wanted now comes first, then the rest of the order in serving order.
        if (customer->GetCurrentItem()) names.push_back(VCustomer::ItemName(customer->GetCurrentItem()).c_str());
        for (const auto& item : customer->GetOrder()) names.push_back(VCustomer::ItemName(item).c_str());
        return names;
    }

    std::shared_ptr<VChocolateVendor> chocolates;
    std::shared_ptr<VStation> station;
};

// Orders

TEST_F(CustomerOrderTest, ADefinitionsOrdersComeInTheirOrderWhateverTheChances) {
    SetValue("multi_order_min_level", 0);
    SetValue("multi_order_chance", 100);
    // Two items and chance 100 would usually add a second item by chance, but a definition's
    // orders are used as they are and no draw is made.
    Own({"kSauce1", "kDrink1", "kPress1", "kMixer1"});
    auto customer = Made();
    customer->SetDefinition(Definition(std::string(kMilkBar) + R"(<order type="sauce"/><order type="drink"/>)"));
    customer->GenerateOrder();
    ASSERT_EQ(customer->GetOrder().size(), 3u);
    EXPECT_EQ(host.draws, 0);
    customer->ShowOrder();
    EXPECT_EQ(Names(customer), (std::vector<std::string>{"chocolate", "sauce", "drink"}));
    auto sauce = customer->GetOrder().front();
    EXPECT_STREQ(sauce->GetName().c_str(), "sauce");
    EXPECT_STREQ(sauce->GetCurrentAsset()->GetName().c_str(), "sauce");
    auto drink = customer->GetOrder().back();
    EXPECT_STREQ(drink->GetCurrentAsset()->GetName().c_str(), "drink");
    ASSERT_EQ(customer->GetBubble()->GetItemCount(), 3);
    // The milk bar cannot be made: only dark chocolate is.
    EXPECT_TRUE(customer->GetBubble()->IsUnavailable(0));
    EXPECT_FALSE(customer->GetBubble()->IsUnavailable(1));
    EXPECT_FALSE(customer->GetBubble()->IsUnavailable(2));
}

TEST_F(CustomerOrderTest, ASecondItemComesByChanceFromTheLevelsPastTheMinimum) {
    Own({"kPress1", "kMixer1"});
    struct Case {
        int level;
        int minimum;
        float chance;
        uint32_t draw;
        size_t items;
        int draws;
    };
    // Each chocolate draws its shape and its chocolate.
    // A location's tenth level draws as its ninth does, and more likely.
    for (const Case& c : {Case{12, 3, 10, 0, 1, 2}, Case{12, 0, 10, 29, 2, 5}, Case{12, 0, 10, 30, 1, 3},
                          Case{11, 0, 10, 19, 2, 5}, Case{11, 0, 10, 20, 1, 3}, Case{19, 5, 10, 49, 2, 5},
                          Case{20, 5, 10, 49, 2, 5}, Case{20, 5, 10, 59, 2, 5}, Case{20, 5, 10, 60, 1, 3},
                          Case{10, 5, 10, 59, 2, 5}}) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " minimum " << c.minimum << " draw " << c.draw);
        SetValue("current_level", static_cast<float>(c.level));
        SetValue("multi_order_min_level", static_cast<float>(c.minimum));
        SetValue("multi_order_chance", c.chance);
        // Where a level lies in its location is (level - 1) % 10 + 1, so level 12 is second. Below
        // the minimum no second-item draw happens, and a 0 goes to the shape draw instead.
        host.scripted = {c.minimum > (c.level - 1) % 10 + 1 ? 0 : c.draw};
        host.draws = 0;
        auto customer = Made();
        customer->GenerateOrder();
        // Two draws mean one chocolate with no second-item draw; three are that draw plus one
        // chocolate, and five are the draw plus two chocolates. At level 12 with chance 10, a draw
        // of 29 brings a second item and 30 does not.
        EXPECT_EQ(customer->GetOrder().size(), c.items);
        EXPECT_EQ(host.draws, c.draws);
    }
}

TEST_F(CustomerOrderTest, AFirstChocolateThatCannotBeMadeBringsASecondThatIsWantedFirst) {
    Own({"kPress1", "kMixer1"});
    // A truffle on the shelf draws the shape half the time; truffles are not made.
    auto shown = VChocolate::Create(chocolates);
    shown->MakeLayer(1, kChocolateLayer, 0);
    // A truffle displayed on the shelf is what lets the display influence change the shape drawn.
    chocolates->AddDisplayed(shown);
    SetValue("display_influence_shape", 50);
    SetValue("display_influence_mix", 0);
    // The truffle: the shelf's shape, then dark; the bar: the shape made, then dark.
    host.scripted = {0, 0, 100, 0, 100, 0, 100, 0};
    auto customer = Made();
    customer->Arrive(station, 100);
    customer->GenerateOrder();
    // The bar that can be made is put before the truffle that cannot be made.
    ASSERT_EQ(customer->GetOrder().size(), 2u);
    auto bar = std::dynamic_pointer_cast<VChocolate>(customer->GetOrder().front());
    auto truffle = std::dynamic_pointer_cast<VChocolate>(customer->GetOrder().back());
    ASSERT_TRUE(bar && truffle);
    EXPECT_EQ(bar->GetShape(), 0);
    EXPECT_EQ(truffle->GetShape(), 1);
    customer->ShowOrder();
    EXPECT_EQ(customer->GetCurrentItem(), bar);
    // The clouds follow the order of serving: the bar, then the truffle that cannot be had.
    ASSERT_EQ(customer->GetBubble()->GetItemCount(), 2);
    EXPECT_FALSE(customer->GetBubble()->IsUnavailable(0));
    EXPECT_TRUE(customer->GetBubble()->IsUnavailable(1));
}

TEST_F(CustomerOrderTest, SaucesAndDrinksComeOneTimeInSixWhenAnyIsMade) {
    struct Case {
        const char* name;
        std::vector<const char*> owned;
        std::vector<uint32_t> draws;
        const char* item;
        bool unavailable;
    };
    const Case cases[] = {
        {"a drink", {"kDrink1"}, {6, 0}, "drink", false},
        // Without the sauce upgrade a sauce is still ordered, and shown as not to be had.
        {"a sauce nobody makes", {"kDrink1"}, {12, 1}, "sauce", true},
        {"a sauce", {"kSauce1"}, {0}, "sauce", false},
        {"a chocolate", {"kSauce1", "kDrink1", "kPress1", "kMixer1"}, {1, 0, 0}, "chocolate", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The upgrade manager is rebuilt for each case so one case's upgrades don't carry into the
        // next.
        ReleaseManagerSingleton<VUpgradeManager>();
        VUpgradeManager::Get()->LoadCatalogue(kCataloguePath);
        Own(c.owned);
        host.scripted.assign(c.draws.begin(), c.draws.end());
        auto customer = Made();
        customer->Arrive(station, 100);
        customer->GenerateOrder();
        customer->ShowOrder();
        EXPECT_EQ(Names(customer), std::vector<std::string>{c.item});
        ASSERT_EQ(customer->GetBubble()->GetItemCount(), 1);
        EXPECT_EQ(customer->GetBubble()->IsUnavailable(0), c.unavailable);
        // Every scripted draw is used, which pins down exactly how many draws each kind of order
        // makes.
        EXPECT_TRUE(host.scripted.empty());
        // Frees the counter so the next case's customer can arrive at it.
        station->DetachCustomer();
    }
}

TEST_F(CustomerOrderTest, WithoutAVendorNothingIsOrderedAndWithoutABubbleTheOrderIsStillWanted) {
    // With no chocolate vendor a generated order stays empty.
    screen->SetChocolateVendor(nullptr);
    auto customer = Made();
    customer->GenerateOrder();
    EXPECT_FALSE(customer->HasOutstandingOrder());

    // Made with no owner, so no bubble is ever attached and there is no art to show a sauce.
    auto plain = VCustomer::Create(nullptr);
    plain->SetDefinition(Definition(R"(<order type="chocolate"/><order type="sauce"/>)"));
    plain->GenerateOrder();
    // Neither the chocolate without a vendor nor the sauce without its art.
    EXPECT_FALSE(plain->HasOutstandingOrder());

    // A customer without a bubble still wants what it ordered.
    screen->SetChocolateVendor(chocolates);
    plain->SetDefinition(Definition(kMilkBar));
    plain->GenerateOrder();
    plain->ShowOrder();
    ASSERT_NE(plain->GetCurrentItem(), nullptr);
    // The bar is still wanted and accepted even though nothing shows it.
    EXPECT_TRUE(plain->OfferItem(Chocolate(kMilkBar)));
}

// Taking the order

TEST_F(CustomerOrderTest, TakingTheOrderThinksThenShowsTheOrder) {
    auto customer = Made();
    customer->SetDefinition(Definition(kMilkBar));
    customer->Arrive(station, 100);
    // Clears earlier sounds so only the menu sound is left to compare.
    Played();
    customer->Interact(nullptr);
    EXPECT_EQ(customer->GetState(), VCustomer::kOrdering);
    EXPECT_TRUE(customer->IsSuspended());
    EXPECT_EQ(Played(), std::vector<std::string>{"audio/sfx/menu.ogg"});
    EXPECT_EQ(screen->GetLastComboKind(), ShopWindow::kMenuCombo);
    EXPECT_EQ(customer->GetBubble()->GetServedCount(), 1);
    // The order is still being thought over after 250 ms and shows by 350 ms.
    EXPECT_EQ(StateAfter(customer, 250), VCustomer::kOrdering);
    EXPECT_EQ(StateAfter(customer, 100), VCustomer::kWaiting);
    EXPECT_EQ(Names(customer), std::vector<std::string>{"chocolate"});

    // A customer that does not think at all still orders.
    Define(R"( quick = { orderDelay = 0 } )");
    auto quick = Made();
    quick->Load(Describe("quick"));
    // orderDelay 0 lets the next update, 1 ms later, end the thinking.
    quick->SetDefinition(Definition(kMilkBar));
    quick->SetState(VCustomer::kArrived);
    quick->Interact(nullptr);
    EXPECT_EQ(StateAfter(quick, 1), VCustomer::kWaiting);
}

// Serving

TEST_F(CustomerOrderTest, OneItemIsServedEachTimeTheRightHandsFirst) {
    struct Case {
        const char* name;
        bool rightInRight;  // hand 2
        bool rightInLeft;   // hand 1
        bool rightKept;
        bool leftKept;
    };
    // Each case puts the right bar or the nut bar in each hand. Two bars are ordered, so serving
    // one moves the second into the current item and leaves the order list empty.
    for (const Case& c : {Case{"the left hand's", false, true, true, false},
                          Case{"the right hand's only", true, true, false, true},
                          Case{"neither", false, false, true, true}}) {
        SCOPED_TRACE(c.name);
        auto customer = Waiting(std::string(kMilkBar) + kMilkBar);
        std::shared_ptr<VCarriable> right = c.rightInRight ? Chocolate(kMilkBar) : Chocolate(kMilkBarWithNuts);
        std::shared_ptr<VCarriable> left = c.rightInLeft ? Chocolate(kMilkBar) : Chocolate(kMilkBarWithNuts);
        auto player = Holding({right, left});
        customer->Interact(player);
        EXPECT_EQ(player->GetRightHand() == right, c.rightKept);
        EXPECT_EQ(player->GetLeftHand() == left, c.leftKept);
        // The order list is emptied by any successful serve, whichever hand it came from.
        EXPECT_EQ(customer->GetOrder().empty(), c.rightInLeft || c.rightInRight);
        EXPECT_EQ(customer->GetState(), VCustomer::kWaiting);
        station->DetachCustomer();
    }
}

TEST_F(CustomerOrderTest, AChocolateIsTakenWithTheSameLayersOnly) {
    auto customer = Waiting(kMilkBar);
    EXPECT_FALSE(customer->OfferItem(nullptr));
    EXPECT_FALSE(customer->OfferItem(Chocolate(kMilkBarWithNuts)));
    // Named as a sauce, but a chocolate is wanted.
    auto sauce = VCarriable::Create(1);
    sauce->SetName("chocolate");
    EXPECT_FALSE(customer->OfferItem(sauce));
    EXPECT_FLOAT_EQ(customer->GetMoneyOwed(), 0);
    EXPECT_TRUE(customer->HasOutstandingOrder());
    EXPECT_EQ(Played(), std::vector<std::string>());

    SetValue("order_patience_bonus", 30);
    customer->SetPatience(90);
    // A match adds order_patience_bonus, so 90 + 30 = 120, and owes 50 for the bar's single layer.
    EXPECT_TRUE(customer->OfferItem(Chocolate(kMilkBar)));
    EXPECT_FLOAT_EQ(customer->GetMoneyOwed(), 50);
    // More than full patience is kept.
    EXPECT_FLOAT_EQ(customer->GetPatience(), 120);
    EXPECT_FALSE(customer->HasOutstandingOrder());
    EXPECT_EQ(Played(), std::vector<std::string>{"audio/sfx/customer_leaves.ogg"});
    EXPECT_EQ(State("OrderCompleted"), "1");
    EXPECT_EQ(screen->GetLastComboKind(), ShopWindow::kServiceCombo);
    // With nothing left outstanding, the same chocolate is refused a second time.
    EXPECT_FALSE(customer->OfferItem(Chocolate(kMilkBar)));
}

// Empty hands while she still chooses are answered with her choosing: the
// counter keeps a player who brings something until her order shows.
TEST_F(CustomerOrderTest, AWaitingCustomerOfferedNothingSheWantsRefusesWithTheTipOfHerBubble) {
    const struct {
        const char* what;
        const char* held;
        bool choosing;
        bool refused;
        const char* tipLabel;
    } cases[] = {
        {"what she ordered", kMilkBar, false, false, nullptr},
        {"another chocolate", kMilkBarWithNuts, false, true, "refused_customer"},
        {"empty hands", nullptr, false, true, "refused_customer_empty"},
        {"empty hands while she chooses", nullptr, true, true, "refused_customer_choosing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto customer = Waiting(kMilkBar);
        // Going back to ordering after the order is shown leaves her choosing again.
        if (c.choosing) customer->SetState(VCustomer::kOrdering);
        customer->SetManager(manager);
        auto player = Holding(c.held ? std::vector<std::shared_ptr<VCarriable>>{Chocolate(c.held)}
                                     : std::vector<std::shared_ptr<VCarriable>>{});
        // The layer and the sound list are cleared so each case counts only its own tip and
        // refusal sound.
        layer->Clear();
        Played();
        const float rest = customer->GetPosition().x;
        customer->Interact(player);
        std::vector<std::string> played = Played();
        EXPECT_EQ(std::count(played.begin(), played.end(), "audio/sfx/refuse.ogg"), c.refused ? 1 : 0);
        EXPECT_EQ(layer->GetTextCount(), c.refused ? 1u : 0u);
        auto* tip = dynamic_cast<VTipText*>(layer->GetText(0));
        EXPECT_TRUE(!c.refused || (tip && tip->GetLabel() == TString(c.tipLabel)));
        bool swung = false;
        // Ten frames in which a refusal has to swing the customer at least one unit from where she
        // stood.
        for (int frame = 0; frame < 10; ++frame) {
            Frame(customer);
            swung |= std::fabs(customer->GetPosition().x - rest) >= 1.0f;
        }
        EXPECT_EQ(swung, c.refused);
        // A refusal leaves the order outstanding; a served order does not.
        EXPECT_EQ(customer->HasOutstandingOrder(), c.refused);
        station->DetachCustomer();
    }
}

// Two wrong moves in a row, at a machine and then at a customer: only the
// later tip shows, where the two would lie over each other unread.
TEST_F(CustomerOrderTest, ARefusalsTipTakesThePlaceOfTheTipOfAnEarlierOne) {
    auto customer = Waiting(kMilkBar);
    customer->SetManager(manager);
    auto machine = VSprite::Create("mixer", 0);
    machine->SetManager(manager);
    layer->Clear();
    // The machine's refusal tip is shown first, then replaced by the customer's tip.
    Refuse(machine, "refused_mixer");
    customer->Interact(Holding({}));
    ASSERT_EQ(layer->GetTextCount(), 1u);
    auto* tip = dynamic_cast<VTipText*>(layer->GetText(0));
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->GetLabel(), TString("refused_customer_empty"));
    station->DetachCustomer();
}

TEST_F(CustomerOrderTest, SaucesAndDrinksAreChargedAtTheirPrices) {
    SetValue("sauce_price", 20);
    SetValue("drink_price", 35);
    auto customer = Waiting(R"(<order type="sauce"/><order type="drink"/>)");
    auto drink = VCarriable::Create(1);
    drink->SetName("drink");
    // The sauce is first in the order, so the drink is refused until the sauce has been served.
    EXPECT_FALSE(customer->OfferItem(drink));
    auto sauce = VCarriable::Create(1);
    sauce->SetName("sauce");
    EXPECT_TRUE(customer->OfferItem(sauce));
    EXPECT_TRUE(customer->OfferItem(drink));
    // 20 for the sauce and 35 for the drink.
    EXPECT_FLOAT_EQ(customer->GetMoneyOwed(), 55);
    EXPECT_FLOAT_EQ(Value("num_sauce_sold"), 1);
}

TEST_F(CustomerOrderTest, AGiftPleasesAWaitingCustomerOnly) {
    SetValue("complimentary_patience_bonus", 15);
    auto customer = Made();
    auto gift = VCarriable::Create(1);
    struct Case {
        int state;
        bool taken;
    };
    // Only the arrived, ordering and waiting states accept a gift.
    for (const Case& c : {Case{VCustomer::kNotArrived, false}, Case{VCustomer::kArrived, true},
                          Case{VCustomer::kOrdering, true}, Case{VCustomer::kWaiting, true},
                          Case{VCustomer::kServed, false}, Case{VCustomer::kMoneyPlaced, false}}) {
        SCOPED_TRACE(c.state);
        customer->SetState(c.state);
        customer->SetPatience(50);
        EXPECT_EQ(customer->OfferComplimentary(gift), c.taken);
        // An accepted gift adds complimentary_patience_bonus, 50 + 15 = 65.
        EXPECT_FLOAT_EQ(customer->GetPatience(), c.taken ? 65 : 50);
        EXPECT_EQ(Played(), c.taken ? std::vector<std::string>{"audio/sfx/chomp.ogg"} : std::vector<std::string>());
    }
    customer->SetState(VCustomer::kWaiting);
    EXPECT_FALSE(customer->OfferComplimentary(nullptr));
}

// Leaving and paying

TEST_F(CustomerOrderTest, TheLastItemLeavesCoinsForWhatIsOwed) {
    struct Case {
        float price;
        size_t coins;
    };
    // One coin for each full 8 owed, up to five: 7.9 gives none, 39.9 gives four, and 40 or any
    // larger amount gives five.
    for (const Case& c : {Case{7.9f, 0}, Case{8, 1}, Case{39.9f, 4}, Case{40, 5}, Case{1e9f, 5}}) {
        SCOPED_TRACE(c.price);
        SetValue("layer_price", c.price);
        auto customer = Waiting(kMilkBar);
        customer->Interact(Holding({Chocolate(kMilkBar)}));
        EXPECT_EQ(customer->GetState(), VCustomer::kMoneyPlaced);
        std::shared_ptr<VObject> money = customer->GetMoneySprite();
        // The money is handed to the station and placed at the counter's money offset.
        EXPECT_EQ(money->GetOwner(), station);
        EXPECT_EQ(money->GetPosition(), TVec2(10, -20));
        EXPECT_STREQ(money->GetCurrentState().c_str(), "dollar");
        EXPECT_EQ(money->GetChildList().size(), c.coins);
        for (size_t index = 0; index < money->GetChildList().size(); ++index) {
            // Coins stack upward by one unit each, starting at -1.
            EXPECT_FLOAT_EQ(money->GetChildList()[index]->GetPosition().y, -1.0f - static_cast<float>(index));
        }
        EXPECT_NE(customer->GetFadeOut(), nullptr);
        station->DetachCustomer();
    }
    // The story's running count takes them when the day ends.
    EXPECT_FLOAT_EQ(Value("num_served"), 0);
    EXPECT_FLOAT_EQ(Value("served_this_level"), 5);
    EXPECT_FLOAT_EQ(Value("served_to_bank"), 5);
}

TEST_F(CustomerOrderTest, CollectingBooksThePaymentWithThePatienceTipOnce) {
    // No patience bonus, so the tip is worked out from the 50 set just below.
    SetValue("order_patience_bonus", 0);
    auto customer = Waiting(kMilkBar);
    customer->SetPatience(50);
    customer->Interact(Holding({Chocolate(kMilkBar)}));
    Played();
    layer->Clear();
    customer->Interact(nullptr);
    EXPECT_EQ(customer->GetState(), VCustomer::kDone);
    // 50 for the bar, and half of the tip of 40.
    EXPECT_FLOAT_EQ(Value("current_level_total"), 70);
    EXPECT_EQ(Played(), std::vector<std::string>{"audio/sfx/score_board.ogg"});
    ASSERT_GE(layer->GetTextCount(), 1u);
    auto* text = static_cast<VFloatingText*>(layer->GetText(0));
    // Over the money on the counter.
    EXPECT_EQ(text->GetX(), 210);
    EXPECT_EQ(text->GetY(), 30);
    EXPECT_NE(customer->GetMoneyFade(), nullptr);
    // A second collection adds nothing and records no second order.
    customer->Interact(nullptr);
    EXPECT_FLOAT_EQ(Value("current_level_total"), 70);
    EXPECT_EQ(Only(*records, {"OrderCompleted"}), std::vector<std::string>{"OrderCompleted=1"});
}

TEST_F(CustomerOrderTest, ACustomerOutOfPatienceLeavesAngryWithTheMoneyOfWhatItGot) {
    // Two bars are ordered and one is served, so running out of patience leaves money for what was
    // got.
    auto customer = Waiting(std::string(kMilkBar) + kMilkBar);
    customer->Interact(Holding({Chocolate(kMilkBar)}));
    ASSERT_EQ(customer->GetState(), VCustomer::kWaiting);
    customer->SetPatience(0);
    customer->UpdateMood();
    EXPECT_EQ(customer->GetState(), VCustomer::kMoneyPlaced);
    EXPECT_FLOAT_EQ(Value("angry_this_level"), 1);
    EXPECT_FLOAT_EQ(Value("num_angry"), 1);
    EXPECT_FLOAT_EQ(Value("served_this_level"), 0);
    EXPECT_EQ(Only(*records, {"TotalCustomersLost"}), std::vector<std::string>{"TotalCustomersLost=1"});
    customer->Interact(nullptr);
    // Only the one bar served, 50, is collected.
    EXPECT_FLOAT_EQ(Value("current_level_total"), 50);

    // Angry with nothing bought: no money, done at once.
    auto empty = Waiting(kMilkBar);
    empty->SetPatience(0);
    empty->UpdateMood();
    EXPECT_EQ(empty->GetState(), VCustomer::kDone);
    // Nothing was bought, so the money sprite is never put on the counter.
    EXPECT_EQ(empty->GetMoneySprite()->GetOwner(), nullptr);
}

TEST_F(CustomerOrderTest, EndlessMoneyLeftTooLongIsLost) {
    screen->SetEndlessMode(true);
    SetValue("endless_money_decay", 1000);
    auto customer = Waiting(kMilkBar);
    customer->Interact(Holding({Chocolate(kMilkBar)}));
    ASSERT_EQ(customer->GetState(), VCustomer::kMoneyPlaced);
    // Money is lost only after more than endless_money_decay: still there at 1000 ms, gone at
    // 1001.
    EXPECT_EQ(StateAfter(customer, 1000), VCustomer::kMoneyPlaced);
    EXPECT_EQ(StateAfter(customer, 1), VCustomer::kDone);
    EXPECT_NE(customer->GetMoneyFade(), nullptr);
    // The placement time is set back to zero once the money is lost.
    EXPECT_EQ(customer->GetMoneyPlacedTime(), 0u);
    customer->Interact(nullptr);
    EXPECT_FLOAT_EQ(Value("current_level_total"), 0);
    // Endless customers count for the level only.
    EXPECT_FLOAT_EQ(Value("served_this_level"), 1);
    EXPECT_FLOAT_EQ(Value("num_served"), 0);
}

TEST_F(CustomerOrderTest, WithoutALevelScreenTheCustomerIsServedAndPaysNothing) {
    SetValue("sauce_price", 20);
    auto customer = Waiting(R"(<order type="sauce"/>)");
    dialog.reset();
    // With no screen, dialog or layer, service goes on but there is nowhere to book the money or
    // the service chain points.
    screen = nullptr;
    layer = nullptr;
    auto sauce = VCarriable::Create(1);
    sauce->SetName("sauce");
    customer->Interact(Holding({sauce}));
    EXPECT_EQ(customer->GetState(), VCustomer::kMoneyPlaced);
    customer->Interact(nullptr);
    EXPECT_EQ(customer->GetState(), VCustomer::kDone);
    EXPECT_FLOAT_EQ(Value("current_level_total"), 0);
    EXPECT_EQ(State("ServiceChainPointsEarned"), "");
}

TEST_F(CustomerOrderTest, ACustomerFromArrivalToItsEnd) {
    SetValue("customer_fade_time", 100);
    SetValue("transition_time", 100);
    Own({"kPress1", "kMixer1"});
    auto customer = Made();
    auto player = Holding({});
    customer->Arrive(station, 100);
    // The player interacts with the counter, and the counter passes the interaction to its
    // customer.
    station->Interact(player, nullptr);
    // Up to 30 frames for the order to be thought over and shown.
    for (int frame = 0; frame < 30 && customer->GetState() != VCustomer::kWaiting; ++frame) Frame(customer);
    ASSERT_EQ(customer->GetState(), VCustomer::kWaiting);
    auto wanted = std::dynamic_pointer_cast<VChocolate>(customer->GetCurrentItem());
    ASSERT_NE(wanted, nullptr);

    // The player brings one made to the order.
    auto made = VChocolate::Create(chocolates);
    ASSERT_NE(wanted->GetSlot(kChocolateLayer), nullptr);
    // The made chocolate copies the wanted shape and the option of the wanted chocolate layer so
    // the layers match.
    made->MakeLayer(wanted->GetShape(), kChocolateLayer, wanted->GetSlot(kChocolateLayer)->GetOption());
    ASSERT_TRUE(player->PickUp(made));
    station->Interact(player, nullptr);
    // Serving empties the player's hand, so both hands are free again.
    EXPECT_EQ(player->CountFreeHands(), 2);
    EXPECT_EQ(customer->GetState(), VCustomer::kMoneyPlaced);
    station->Interact(player, nullptr);
    EXPECT_EQ(customer->GetState(), VCustomer::kDone);
    EXPECT_FALSE(customer->IsFinished());
    // Runs frames and the sprite manager's effects until the customer's fade-out marks it
    // finished, up to 30 frames.
    for (int frame = 0; frame < 30 && !customer->IsFinished(); ++frame) {
        Frame(customer);
        screen->GetSpriteManager()->UpdateEffects();
    }
    EXPECT_TRUE(customer->IsFinished());
    // One more frame after finishing is needed for the customer to stop being visible.
    Frame(customer);
    EXPECT_FALSE(customer->IsVisible());
    // More than the bar's 50 comes from the patience tip collected with it.
    EXPECT_GT(Value("current_level_total"), 50);
    EXPECT_EQ(Only(*records, {"OrderCompleted"}), std::vector<std::string>{"OrderCompleted=1"});
}

}  // namespace
