// The tips of the story's first location after its first level, as a
// player meets them level after level: each new machine the first time it
// stands on the floor, each new kind of order the first time a customer
// orders it. A tip shows over the level, points at what it speaks of (lit
// while the rest of the floor is dimmed), holds the clock and the
// customers' patience while it shows, goes with its Next, and does not show
// again when the level is played once more. The player returns at the third
// level; each level is passed with the developer console's cheat, replayed
// from the end dialog and left for the next.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/windows/windowmanager.h"
#include "game/chocolates/chocolate.h"
#include "game/chocolates/chocolatelayer.h"
#include "game/level/chocolatespec.h"
#include "game/floor/customer.h"
#include "game/level/level.h"
#include "game/machines/station.h"
#include "game/objects/spritebutton.h"
#include "game/progression/tutorials/tutorial.h"
#include "game/progression/tutorials/tutorialstep.h"
#include "game/levelscreen/shopwindow.h"
#include "game/sprites/textsprite.h"
#include "game/texts/timertext.h"
#include "game/transitions/transitionmanager.h"
#include "graphics/text/textlayout.h"
#include "tests/playthrough/playthrough.h"
#include "tests/startup/gamescreentesting.h"

namespace {

struct TipsOfALevel {
    int level;
    // The machines whose tips the floor shows as the level opens, in order,
    // each with the station it stands on.
    std::vector<std::pair<const char*, const char*>> machines;
    // The kinds of order the level's customers bring for the first time:
    // their tips come on this level.
    std::vector<const char*> orders;
};

// The kinds of order that have a tip, each with the station that makes it
// when the tip points at one too. Other kinds of the floor's orders (the
// dark chocolate, the bar, the first topping) are no news.
const std::map<std::string, const char*> kTaughtKinds = {
    {"layers", nullptr},          {"two_items", nullptr},        {"sauce", "station11"},
    {"drink", "station13"},       {"shape_1", "station09"},      {"shape_2", "station09"},
    {"chocolate_2", "station07"}, {"ingredient_1", "station08"}, {"ingredient_2", "station08"},
};

// A player who comes in at the third level meets the bin there and the
// press's round truffles; the later levels bring a machine or two each,
// the fourth the first orders of two layers, the sixth white chocolate, the
// seventh the fruit layer and the tenth the spice layer and fixed orders of
// two things, a sauce and a drink (unless a customer asked for one before).
const TipsOfALevel kTipsByLevel[] = {
    {3, {{"disposal", "station15"}}, {"shape_1"}},
    {4, {{"ingredient", "station08"}, {"display", "station17"}}, {"layers"}},
    {5, {{"topping", "station10"}}, {}},
    {6, {{"sauce", "station11"}}, {"chocolate_2"}},
    {7, {{"delivery", "station14"}}, {"ingredient_1"}},
    {8, {{"infusion", "station12"}, {"drink", "station13"}}, {}},
    {9, {{"conveyor", "station18"}}, {}},
    {10, {}, {"two_items", "sauce", "drink", "ingredient_2"}},
};

// Game time for the tips of a level's orders to come: two thirds of a
// first-location day, enough for every kind the level asks to show up.
const uint32_t kOrdersTime = 180000;

class TipsPlayTest : public PlayThrough {
protected:
    // The developer console's cheat that passes the level, typed, then the
    // end dialog's button of that name.
    void PassTheLevelAnd(const char* button) {
        // Ctrl+C reaches the console only while the level screen has the keys.
        ASSERT_TRUE(RunUntil([] { return TWindowManager::GetInstance()->GetFocus() == Shop(); }, 5000))
            << "the level screen never took the keys; " << Situation();
        PressKey(SDLK_c, KMOD_LCTRL);
        ASSERT_TRUE(RunUntilShown("console_edit")) << Situation();
        Type("cheat 1");
        PressKey(SDLK_RETURN);
        ASSERT_TRUE(RunUntilShown("endlevel", 10000)) << "the level does not end; " << Situation();
        ASSERT_TRUE(RunUntil([] { return !RTransitionManager::Get()->IsBusy(); }, 5000))
            << "the end dialog stays in its transition";
        ASSERT_TRUE(ClickWindow(button));
    }

    static std::string TipName() { return Tutorial() ? Tutorial()->GetName().c_str() : "none"; }

    // The tip's words lie whole on its panel, clear of its Next.
    void ExpectTheWordsOnThePanel(const std::shared_ptr<VTutorialStep>& step) {
        std::shared_ptr<VTextSprite> text = step->GetText();
        ASSERT_NE(text, nullptr);
        std::string words = text->GetText().c_str();
        EXPECT_EQ(words.find("###"), std::string::npos) << "no words for the tip's label";
        TTextLayout* layout = text->GetLayout();
        ASSERT_NE(layout, nullptr);
        // The words stand inside the text's margins from the panel's corner.
        TRect panel = ScreenRect(step, 0);
        TRect lines = layout->GetExtents(1.0f);
        TRect withMargins = text->GetTextBounds();
        TRect letters =
            lines.Moved(panel.left + lines.left - withMargins.left, panel.top + lines.top - withMargins.top);
        EXPECT_TRUE(Inside(panel, letters)) << "\"" << words << "\" " << Describe(letters) << " runs off its panel "
                                            << Describe(panel);
        TRect next = ScreenRect(step->GetButton(), 0);
        EXPECT_FALSE(Overlap(letters, next)) << "\"" << words << "\" " << Describe(letters) << " runs under its Next "
                                             << Describe(next);
    }

    // What the tip points at stands lit and clear of the tip's panel and of
    // its No more tips.
    void ExpectPointedAt(const std::shared_ptr<VSprite>& sprite, const std::string& what) {
        EXPECT_TRUE(Lit(sprite)) << "the tip does not point at " << what;
        if (!sprite) return;
        TRect shown = ScreenRect(sprite, -1);
        std::shared_ptr<VTutorialStep> step = WaitingTip();
        ASSERT_NE(step, nullptr);
        EXPECT_FALSE(Overlap(shown, ScreenRect(step, 0)))
            << "the tip's panel " << Describe(ScreenRect(step, 0)) << " covers " << what << " " << Describe(shown);
        const std::shared_ptr<VButton>& skip = Tutorial()->GetSkipObject();
        ASSERT_NE(skip, nullptr);
        EXPECT_FALSE(skip->IsVisible() && Overlap(shown, ScreenRect(skip, 0)))
            << "the tip's No more tips " << Describe(ScreenRect(skip, 0)) << " covers " << what << " "
            << Describe(shown);
    }

    // The level's clock and every customer's patience stay while the tip
    // shows; its panel stands over the level with its words.
    void ExpectHeldByTheTip() {
        std::shared_ptr<VTutorialStep> step = WaitingTip();
        ASSERT_NE(step, nullptr);
        EXPECT_TRUE(step->IsVisible()) << "the tip's panel is hidden";
        ExpectTheWordsOnThePanel(step);
        RTimer* timer = Shop()->GetLevelTimer();
        int64_t elapsed = timer->GetElapsedTime();
        std::map<VCustomer*, float> patience;
        for (const std::shared_ptr<VCustomer>& customer : Shop()->GetActiveCustomers()) {
            patience[customer.get()] = customer->GetPatience();
        }
        // Game time going by is the check: nothing it would move moves.
        RunFor(1500, kWaitPass);
        EXPECT_EQ(timer->GetElapsedTime(), elapsed) << "the clock runs while the tip shows";
        for (const std::shared_ptr<VCustomer>& customer : Shop()->GetActiveCustomers()) {
            auto before = patience.find(customer.get());
            if (before != patience.end()) {
                EXPECT_EQ(customer->GetPatience(), before->second) << "a customer's patience runs while the tip shows";
            }
        }
        EXPECT_EQ(WaitingTip(), step) << "the tip went by itself";
    }

    // The machines' tips as the level opens, one after the other, each
    // pointing at its station, and then none; the clock runs again.
    void MeetTheMachineTips(const TipsOfALevel& tips) {
        for (const auto& [kind, station] : tips.machines) {
            SCOPED_TRACE(kind);
            ASSERT_TRUE(RunUntil([] { return WaitingTip() != nullptr; }, 5000)) << "no tip shows; " << Situation();
            ASSERT_EQ(TipName(), std::string("tip_") + kind) << Situation();
            ExpectPointedAt(Station(station), station);
            EXPECT_FALSE(Lit(Station("station07"))) << "the tip lights the mixer, standing since the first day";
            ExpectHeldByTheTip();
            ReadOnPastTheTip();
            if (HasFatalFailure()) return;
        }
        ExpectNoTipFor(2000);
        RTimer* timer = Shop()->GetLevelTimer();
        int64_t elapsed = timer->GetElapsedTime();
        // A second of game time is the check: the clock moves over it.
        RunFor(1000, kWaitPass);
        EXPECT_GT(timer->GetElapsedTime(), elapsed) << "the clock stays held after the tips";
    }

    void ExpectNoTipFor(uint32_t time) {
        EXPECT_FALSE(RunUntil([] { return Tutorial() != nullptr; }, time)) << TipName() << " shows; " << Situation();
    }

    // The kinds of the customer's order: two things, a chocolate of more
    // than one layer, a sauce, a drink, and each chocolate's type, shape
    // and ingredient.
    static std::set<std::string> KindsOf(const VCustomer& customer) {
        std::vector<std::shared_ptr<VCarriable>> items(customer.GetOrder().begin(), customer.GetOrder().end());
        if (customer.GetCurrentItem()) items.push_back(customer.GetCurrentItem());
        std::set<std::string> kinds;
        if (items.size() > 1) kinds.insert("two_items");
        for (const std::shared_ptr<VCarriable>& item : items) {
            auto chocolate = std::dynamic_pointer_cast<VChocolate>(item);
            if (chocolate && chocolate->CountLayers() > 1) kinds.insert("layers");
            if (!chocolate) {
                kinds.insert(item->GetName().c_str());
                continue;
            }
            kinds.insert("chocolate_" + std::to_string(chocolate->GetChocolateType()));
            kinds.insert("shape_" + std::to_string(chocolate->GetShape()));
            if (std::shared_ptr<VChocolateLayer> ingredient = chocolate->GetSlot(kIngredientLayer)) {
                kinds.insert("ingredient_" + std::to_string(ingredient->GetOption()));
            }
        }
        return kinds;
    }

    // The airship's own tip, which its first order brings: read on.
    bool ReadOnPastTheAirshipsTip() {
        if (TipName() != "tutorial_zepplin") return false;
        EXPECT_TRUE(RunUntil([] { return WaitingTip() != nullptr; }, 5000)) << Situation();
        ReadOnPastTheTip();
        return true;
    }

    static std::shared_ptr<VCustomer> ArrivedCustomer() {
        for (const std::shared_ptr<VCustomer>& customer : Shop()->GetActiveCustomers()) {
            if (customer->GetStation() && customer->GetState() == VCustomer::kArrived) return customer;
        }
        return nullptr;
    }

    // Customers visited as they come, until orders of the kinds have shown.
    // A tip comes for each kind that has one the first time an order of it
    // shows (when shown is true), pointing at the customer who ordered it
    // and at the station that makes it; on a replay none comes.
    void MeetTheOrders(const std::vector<const char*>& wanted, bool shown) {
        std::set<std::string> pending(wanted.begin(), wanted.end());
        uint32_t start = mTimer.Milliseconds();
        while (!pending.empty() && mTimer.Milliseconds() - start < kOrdersTime && !HasFailure()) {
            std::shared_ptr<VCustomer> customer;
            ASSERT_TRUE(RunUntil([&] { return (customer = ArrivedCustomer()) || Tutorial(); }, kOrdersTime))
                << "no customer comes; " << Situation();
            if (ReadOnPastTheAirshipsTip()) continue;
            ASSERT_EQ(Tutorial(), nullptr) << TipName() << " shows before the order; " << Situation();
            ASSERT_TRUE(ClickSprite(customer, "the customer"));
            // The airship's tip may come while the customer thinks.
            auto ordered = [&] { return customer->GetState() >= VCustomer::kWaiting; };
            auto orderedOrTip = [&] { return ordered() || Tutorial(); };
            while (RunUntil(orderedOrTip, 20000) && !ordered() && ReadOnPastTheAirshipsTip()) {
            }
            ASSERT_TRUE(ordered()) << "the customer gave no order; " << Situation();
            std::set<std::string> kinds = KindsOf(*customer);
            for (std::set<std::string> met; shown && RunUntil([] { return WaitingTip() != nullptr; }, 500);) {
                if (ReadOnPastTheAirshipsTip()) continue;
                const std::string prefix = "tip_order_";
                ASSERT_EQ(TipName().rfind(prefix, 0), 0u) << TipName() << " shows for an order";
                std::string kind = TipName().substr(prefix.size());
                EXPECT_TRUE(kinds.count(kind) && kTaughtKinds.count(kind) && !mTaught.count(kind) && !met.count(kind))
                    << TipName() << " for an order of " << testing::PrintToString(kinds);
                ExpectPointedAt(customer, "the customer and the order");
                auto made = kTaughtKinds.find(kind);
                if (made != kTaughtKinds.end() && made->second) ExpectPointedAt(Station(made->second), made->second);
                met.insert(kind);
                mTaught.insert(kind);
                ExpectHeldByTheTip();
                ReadOnPastTheTip();
            }
            if (!ReadOnPastTheAirshipsTip()) ExpectNoTipFor(500);
            for (const std::string& kind : kinds) {
                EXPECT_FALSE(shown && kTaughtKinds.count(kind) && !mTaught.count(kind))
                    << "an order of " << kind << " brought no tip";
                pending.erase(kind);
            }
        }
        for (const std::string& kind : pending) ADD_FAILURE() << "no order of " << kind << " came";
    }

    // The kinds whose tips have shown so far.
    std::set<std::string> mTaught;
};

TEST_F(TipsPlayTest, EachNewMachineAndKindOfOrderIsTaughtTheFirstTimeItComesAndNotOnAReplay) {
    SaveReturningPlayer(kTipsByLevel[0].level, 0, false);
    StartGame();
    ASSERT_TRUE(RunUntilShown("play")) << Situation() << Log();
    ASSERT_TRUE(ClickWindow("play"));
    for (const TipsOfALevel& tips : kTipsByLevel) {
        SCOPED_TRACE("level " + std::to_string(tips.level));
        PlayLevelFromTheMap(tips.level);
        ASSERT_FALSE(HasFatalFailure());
        for (bool replay : {false, true}) {
            SCOPED_TRACE(replay ? "replayed" : "first played");
            EnterTheLevel();
            ASSERT_FALSE(HasFatalFailure());
            if (replay) {
                ExpectNoTipFor(1500);
            } else {
                MeetTheMachineTips(tips);
            }
            MeetTheOrders(tips.orders, !replay);
            PassTheLevelAnd(replay ? "next" : "replay");
            ASSERT_FALSE(HasFatalFailure());
        }
    }
    ExpectNoScriptError();
}

}  // namespace
