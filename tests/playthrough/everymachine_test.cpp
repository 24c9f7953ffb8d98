// The floor that owns every machine, played as a player plays it: every
// machine over ten seeds of the game's draws, the belt, a gift, the airship,
// each wrong move refused, a held chocolate going off, a whole day at the
// last level of each location, and damaged content told.
#include "core/app/tasklist.h"
#include "scriptedsprites/animationhost.h"
#include "tests/playthrough/playthroughtesting.h"

#include "game/transitions/transitionmanager.h"

namespace {

// A case played once for each seed of the game's draws. The first seed
// compares every frame with a whole redraw; the others play the same moves
// on other draws, where the comparison would find nothing new, unseen.
class SeededPlayTest : public PlayThroughTest, public testing::WithParamInterface<unsigned> {
protected:
    SeededPlayTest() {
        mSeed = GetParam();
        mCheckFrames = mSeed == 1;
        mDrawFrames = mCheckFrames;
    }
};

// The last level of the first location on a floor that owns every machine:
// bought in the shop before the level with "Buy all", then an order through
// each machine, the shelf, the bin, the belt and the airship, and two
// buckets in the hands at once at the ingredient machine, which takes the
// one that fits the order. The day ends there: the whole day is played by
// the location's case of a whole day on the floor.
TEST_P(SeededPlayTest, EveryMachineOfTheLastGrytvikenLevelServesAfterBuyAll) {
    mTipsGoBy = true;
    mUntilEveryMachinePlayed = true;
    ReachTheLastGrytvikenLevelOwningEveryMachine();
    ASSERT_FALSE(HasFatalFailure());
    std::shared_ptr<VCustomer> first = Station("station01")->GetCustomer();
    ASSERT_TRUE(Click(first, "the customer"));
    ExpectTheOrder(first);
    // The first who orders a chocolate gets it from the shelf.
    OrderOf(first) ? ServeFromTheShelf(first) : ServeByHand(first);
    ASSERT_FALSE(HasFatalFailure());
    ThrowABucketAway();
    ASSERT_FALSE(HasFatalFailure());
    ServeTheDay();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(mShelved && mBinned) << "the shelf or the bin went unused";
    EXPECT_TRUE(mDelivered) << "no airship order came in the level";
    EXPECT_TRUE(mGifted) << "no gift went along the belt";
    EXPECT_TRUE(mTwoInHand) << "no customer waited for the ingredient machine";
    for (const char* machine : kOrderedMachines) {
        EXPECT_TRUE(mUsed.count(machine)) << "no order went through the " << machine << "; used: "
                                          << testing::PrintToString(mUsed);
    }
    EXPECT_TRUE(mUsed.count("sauce") || mUsed.count("machine_sauce_2"))
        << "no order went through a sauce machine; used: " << testing::PrintToString(mUsed);
    ExpectNoScriptError();
}

INSTANTIATE_TEST_SUITE_P(EachSeed, SeededPlayTest, testing::Range(1u, 11u),
                         [](const testing::TestParamInfo<unsigned>& info) {
                             return "seed" + std::to_string(info.param);
                         });

// Mid-screen the counters leave a few pixels of the belt in view: a click a
// few pixels below them, where a player aims at the belt, puts the held
// chocolate on it.
TEST_F(PlayThroughTest, AClickAFewPixelsBelowWhatShowsOfTheBeltPutsTheChocolateOnIt) {
    mTipsGoBy = true;
    ReachTheLastGrytvikenLevelOwningEveryMachine();
    ASSERT_FALSE(HasFatalFailure());
    Make({{"mixer", 0}, {"press", 0}});
    ASSERT_FALSE(HasFatalFailure());
    std::shared_ptr<VCarriable> made = HeldItem();
    auto belt = std::dynamic_pointer_cast<VConveyor>(Station("station18"));
    ASSERT_NE(belt, nullptr);
    TPoint lowest;
    ASSERT_TRUE(LowestDrawn(belt, lowest)) << "the belt shows nothing down its middle";
    ASSERT_TRUE(ReadOnPastAComingTip());
    const TPoint low(lowest.x, lowest.y + 3);
    ClickAt(ToWindow(low));
    EXPECT_TRUE(Await([&] { return !Holds(made) && !belt->GetBelt().empty(); }, kWork))
        << "the click at " << low.x << "," << low.y << ", 3 pixels below the belt's lowest at " << lowest.y
        << ", put nothing on it; " << Situation();
    ExpectNoScriptError();
}

// A chocolate put on the belt rides in view: no counter front is drawn over
// it on its way. The customer who takes it thanks for it where it took it,
// naming the patience it gained.
TEST_F(PlayThroughTest, AGiftRidesTheBeltInViewAndTheCustomerWhoTakesItThanksForIt) {
    mTipsGoBy = true;
    ReachTheLastGrytvikenLevelOwningEveryMachine();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(WaitingForAChocolate(), nullptr) << "no customer waits; " << Situation();
    Make({{"mixer", 0}, {"press", 0}});
    ASSERT_FALSE(HasFatalFailure());
    std::shared_ptr<VCarriable> gift = HeldItem();
    auto belt = std::dynamic_pointer_cast<VConveyor>(Station("station18"));
    ASSERT_NE(belt, nullptr);
    ASSERT_TRUE(ReadOnPastAComingTip());
    ASSERT_TRUE(ClickSpriteWhereDrawn(belt, "the belt"));
    ASSERT_TRUE(Await([&] { return !Holds(gift) && !belt->GetBelt().empty(); }, kWork))
        << "the click on the belt put nothing on it; " << Situation();
    // Each pass of the ride: the counters the gift passes are drawn before it.
    std::set<std::string> passed;
    std::string covered;
    std::map<VCustomer*, float> patience;
    std::shared_ptr<VCustomer> taker;
    auto ride = [&] {
        const TRect drawn = ScreenRect(gift, -1);
        for (int number = 1; !belt->GetBelt().empty() && number <= 6; ++number) {
            std::shared_ptr<VStation> counter = Station(TString::Format("station%02i", number).c_str());
            if (!counter || !Overlap(CounterRect(counter), drawn)) continue;
            passed.insert(counter->GetName().c_str());
            if (covered.empty() && !VSprite::IsDrawnBefore(*counter, *gift->GetRoot())) {
                covered = std::string(counter->GetName().c_str()) + " " + Describe(CounterRect(counter)) +
                          " over the gift " + Describe(drawn);
            }
        }
        for (const std::shared_ptr<VCustomer>& customer : Shop()->GetActiveCustomers()) {
            auto [kept, first] = patience.emplace(customer.get(), customer->GetPatience());
            if (!first && customer->GetPatience() > kept->second) taker = customer;
            kept->second = customer->GetPatience();
        }
        return belt->GetBelt().empty();
    };
    ASSERT_TRUE(Await(ride, 60000)) << "the gift stays on the belt; " << Situation();
    EXPECT_FALSE(passed.empty()) << "the gift passed no counter";
    EXPECT_EQ(covered, "") << "a counter front is drawn over the riding gift";
    ASSERT_NE(taker, nullptr) << "the gift left the belt with no customer taking it";
    // The thanks rise over the taker's counter, the patience gained in them.
    const TRect counter = CounterRect(taker->GetStation());
    const std::string gained =
        "+" + std::to_string(VValueManager::Get()->GetInt("complimentary_patience_bonus", 0));
    auto thanked = [&] {
        RActiveTextLayer* layer = Shop()->GetTextLayer();
        for (size_t index = 0; layer && index < layer->GetTextCount(); ++index) {
            auto* thanks = dynamic_cast<VGiftText*>(layer->GetText(index));
            TTextLayout* layout = thanks ? thanks->GetLayout() : nullptr;
            if (!layout || thanks->GetAlpha() <= 0.5f) continue;
            std::string words = layout->GetText().c_str();
            if (thanks->GetX() >= counter.left && thanks->GetX() < counter.right &&
                thanks->GetY() < counter.bottom && words.find(gained) != std::string::npos) {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(RunUntil(thanked, 1000)) << "no thanks with " << gained << " rise over the counter "
                                         << Describe(counter) << "; " << Situation();
    ExpectNoScriptError();
}

// A day that ends while the player aims at the belt with a chocolate in
// hand ends the day: the press, due as the day ends and before its end
// dialog shows, is held back, and the dialog stands with nothing pressed on
// it.
class DayEndsOnTheBeltTest : public PlayThroughTest {
protected:
    // The day ends just as the pointer resting on the belt is about to press.
    bool StillWanted() const override {
        std::shared_ptr<VStation> belt = mAiming && Shop() ? Station("station18") : nullptr;
        if (belt && !Shop()->HasLevelEnded() && Shop()->GetSpriteManager()->GetHovered() == belt) {
            Shop()->EndLevel();
        }
        const bool wanted = PlayThroughTest::StillWanted();
        const bool ended = belt && Shop()->HasLevelEnded();
        mAskedAfterTheEnd |= ended;
        mPressedAfterTheEnd |= ended && wanted;
        return wanted;
    }

    bool mAiming = false;
    mutable bool mAskedAfterTheEnd = false;
    mutable bool mPressedAfterTheEnd = false;
};

TEST_F(DayEndsOnTheBeltTest, TheAimAtTheBeltIsHeldBackOnceTheDayIsOver) {
    mTipsGoBy = true;
    ReachTheLastGrytvikenLevelOwningEveryMachine();
    ASSERT_FALSE(HasFatalFailure());
    Make({{"mixer", 0}, {"press", 0}});
    ASSERT_FALSE(HasFatalFailure());
    std::shared_ptr<VCarriable> made = HeldItem();
    ASSERT_NE(made, nullptr);
    mAiming = true;
    PutOnTheBelt(made);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(mAskedAfterTheEnd) << "the aim at the belt pressed without a look at the screen; " << Situation();
    EXPECT_TRUE(RunUntilShown("endlevel")) << Situation();
    EXPECT_FALSE(mPressedAfterTheEnd) << "the press aimed at the belt came onto the end panel";
    EXPECT_FALSE(RunUntil([this] { return FindWindow("endlevel") == nullptr; }, 2000))
        << "the end panel went; " << Situation();
    ExpectNoScriptError();
}

// The airship's order shows in a bubble that stands on the delivery bench,
// clear of the display shelf beside it and of the chocolatier standing at
// the shelf.
TEST_F(PlayThroughTest, TheAirshipsOrderStandsOnTheBenchClearOfTheShelfAndTheChocolatierThere) {
    mTipsGoBy = true;
    ReachTheLastGrytvikenLevelOwningEveryMachine();
    ASSERT_FALSE(HasFatalFailure());
    auto delivery = std::dynamic_pointer_cast<VDelivery>(FindMachine("delivery"));
    ASSERT_NE(delivery, nullptr);
    std::shared_ptr<VThoughtBubble> bubble = delivery->GetBubble();
    ASSERT_NE(bubble, nullptr);
    ASSERT_TRUE(Await([&] { return delivery->GetOrder() && bubble->IsVisible(); }, 60000))
        << "no airship order came; " << Situation();
    std::shared_ptr<VDisplay> shelf = Shelf();
    ASSERT_TRUE(Click(shelf, "the shelf"));
    auto atTheShelf = [] {
        std::shared_ptr<VPlayer> player = Player();
        const std::shared_ptr<ZonePoint>& point = player->GetDestination();
        return !player->IsWalking() && point && point->GetName() == TString("shelf");
    };
    ASSERT_TRUE(Await(atTheShelf, kWork)) << "the chocolatier did not go to the shelf; " << Situation();
    ASSERT_TRUE(Await([] { return RestsAt("shelf"); }, kWork))
        << "the chocolatier did not come to rest at the shelf; " << Situation();
    ASSERT_TRUE(delivery->GetOrder() && bubble->IsVisible()) << "the order went meanwhile; " << Situation();
    const TRect cloud = ScreenRect(bubble, -1);
    const TRect bench = ScreenRect(delivery, 0);
    for (const auto& [what, rect] : {std::pair{"the shelf", ScreenRect(shelf, -1)},
                                     std::pair{"the chocolatier at the shelf", ScreenRect(Player(), -1)}}) {
        EXPECT_FALSE(Overlap(cloud, rect)) << "the bubble " << Describe(cloud) << " covers " << what << " "
                                           << Describe(rect);
    }
    EXPECT_TRUE(cloud.left < bench.right && bench.left < cloud.right && cloud.bottom >= bench.top &&
                cloud.bottom <= bench.top + 8)
        << "the bubble " << Describe(cloud) << " does not stand on the bench " << Describe(bench);
    ExpectNoScriptError();
}

// A two-place shelf holding one chocolate takes a second: the player puts
// it down without taking the first back into a free hand.
TEST_F(PlayThroughTest, AShelfHoldingOneChocolateTakesASecondBesideIt) {
    mTipsGoBy = true;
    ReachTheLastGrytvikenLevelOwningEveryMachine();
    ASSERT_FALSE(HasFatalFailure());
    std::shared_ptr<VDisplay> shelf = Shelf();
    ASSERT_NE(shelf, nullptr);
    ASSERT_EQ(shelf->GetCapacity(), 2) << "the shelf has one place";
    std::vector<std::shared_ptr<VCarriable>> made;
    for (int bar = 0; bar < 2; ++bar) {
        Make({{"mixer", bar}, {"press", 0}});
        ASSERT_FALSE(HasFatalFailure());
        made.push_back(HeldItem());
        Shelve(made.back());
        ASSERT_FALSE(HasFatalFailure());
    }
    // A while on the floor, the time a wrong hand-back would take to show.
    RunFor(1000);
    EXPECT_EQ(shelf->GetCount(), 2) << "the player holds " << Named(HeldItem()) << "; " << Situation();
    for (const std::shared_ptr<VCarriable>& bar : made) {
        EXPECT_FALSE(Holds(bar)) << Named(bar) << " went back into the hands";
    }
    ExpectNoScriptError();
}

// With a shaped chocolate in each hand and nobody waiting for either, a
// topping button still sets the topping machine to work on one of them,
// and the other stays in hand.
TEST_F(PlayThroughTest, WithTwoShapedChocolatesInHandTheToppingMachineTakesOne) {
    mTipsGoBy = true;
    ReachTheLastGrytvikenLevelOwningEveryMachine();
    ASSERT_FALSE(HasFatalFailure());
    for (int bar = 0; bar < 2; ++bar) {
        Make({{"mixer", bar}, {"press", 0}});
        ASSERT_FALSE(HasFatalFailure());
    }
    const std::shared_ptr<VCarriable> made[] = {Player()->GetLeftHand(), Player()->GetRightHand()};
    ASSERT_TRUE(made[0] && made[1] && made[0] != made[1]) << "the player does not hold both bars";
    std::shared_ptr<VMachine> topping = FindMachine("decorator");
    ChooseOption(topping, 0);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_NE(topping->GetItem(), nullptr);
    EXPECT_NE(Holds(made[0]), Holds(made[1])) << "the player holds " << Named(HeldItem())
                                              << " and the machine works on " << Named(topping->GetItem());
    ExpectNoScriptError();
}

// The last level of a location and the episode that opens it, if any.
struct LastLevelOfALocation {
    const char* location;
    int level;
    const char* episode;
};

const LastLevelOfALocation kLastLevels[] = {
    {"grytviken", 10, kFarewell}, {"namche", 20, nullptr},   {"krakatoa", 30, nullptr},
    {"kamchatka", 40, nullptr},   {"iquitos", 50, nullptr},   {"gaberoun", 60, nullptr},
};

void PrintTo(const LastLevelOfALocation& last, std::ostream* out) { *out << last.location << " " << last.level; }

class LastLevelPlayTest : public PlayThroughTest, public testing::WithParamInterface<LastLevelOfALocation> {};

// A returning player's file holds the levels before the location's last
// one passed, savings to spend there and every tip read on the way. The
// level is played from the map with every machine bought, for its whole
// day: customers come, are served where the floor can make their orders and
// leave, served or angry; the airship takes an order away, the shelf holds
// one and the belt carries a gift. Every frame shows what a whole redraw
// shows.
TEST_P(LastLevelPlayTest, AWholeDayOnTheFloor) {
    const LastLevelOfALocation& last = GetParam();
    mPass = kDayPass;
    mWaitPass = kDayWaitPass;
    mTipsGoBy = true;
    mPatienceRunsOut = true;
    ReachTheUpgradeShop(last.level, kSavings, true);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(Shop()->GetLevel()->GetLocation(), TString(last.location));
    BuyEveryMachineInTheShop();
    ASSERT_FALSE(HasFatalFailure());
    if (last.episode) PassTheEpisode(last.episode);
    ASSERT_FALSE(HasFatalFailure());
    ServeTheDay();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(RunUntilShown("endlevel", 150000)) << "the level did not end; " << Situation();
    std::shared_ptr<VValueManager> values = VValueManager::Get();
    int served = values->GetInt("served_this_level", 0);
    int angry = values->GetInt("angry_this_level", 0);
    EXPECT_GT(served, 0);
    EXPECT_TRUE(Shop()->GetActiveCustomers().empty()) << "customers stay after the day";
    size_t came = Shop()->GetLevel()->GetCustomers().size() - Shop()->GetPendingCustomers().size();
    EXPECT_EQ(static_cast<size_t>(served + angry), came) << served << " served and " << angry << " angry";
    EXPECT_TRUE(mDelivered) << "no airship order came in the level";
    EXPECT_TRUE(mShelved) << "the shelf went unused";
    EXPECT_TRUE(mGifted) << "no gift went along the belt";
    ExpectNoScriptError();
}

INSTANTIATE_TEST_SUITE_P(EachLocation, LastLevelPlayTest, testing::ValuesIn(kLastLevels),
                         [](const testing::TestParamInfo<LastLevelOfALocation>& info) {
                             return std::string(info.param.location);
                         });

// Wrong moves on the floor that owns every machine, each refused where it
// was made: the refusing customer, machine, belt, bin or counter shakes, the
// refusal sounds, the tip of what it wants shows, and the hands keep what
// they hold, which then goes into the bin. A move made with empty hands
// holds nothing first.
TEST_F(PlayThroughTest, EveryWrongMoveIsRefusedVisiblyAndAudiblyWithTheTipOfWhatIsWanted) {
    mTipsGoBy = true;
    ReachTheLastGrytvikenLevelOwningEveryMachine();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(VTutorialManager::Get()->AreTutorialsShown());
    auto belt = std::dynamic_pointer_cast<VConveyor>(Station("station18"));
    std::shared_ptr<VMachine> ingredient = FindMachine("ingredient");
    std::shared_ptr<VMachine> decorator = FindMachine("decorator");
    std::shared_ptr<VMachine> infuser = FindMachine("infuser");
    std::shared_ptr<VStation> bin = Station("station15");
    ASSERT_TRUE(belt && ingredient && decorator && infuser && bin);
    std::shared_ptr<VCustomer> customer;
    std::shared_ptr<VStation> counter;
    auto clickBelt = [&] { return ReadOnPastAComingTip() && ClickSpriteWhereItLights(belt, "the belt"); };
    auto clickButton = [&](const std::shared_ptr<VMachine>& machine) {
        return [&, machine] { return Click(OptionButton(machine, 0), machine->GetName().c_str()); };
    };
    const struct {
        const char* what;
        std::function<void()> hold;
        std::function<bool()> click;
        std::function<std::shared_ptr<VSprite>()> refuser;
        const char* tip;
    } moves[] = {
        {"a chocolate the customer did not order",
         [&] {
             customer = WaitingForAChocolate();
             ASSERT_NE(customer, nullptr) << "no customer waits for a chocolate; " << Situation();
             Make({{"mixer", (OrderOf(customer)->GetChocolateType() + 1) % 3}, {"press", 0}});
         },
         [&] { return Click(customer, "the customer"); }, [&] { return customer; }, "refused_customer"},
        {"a bucket on the belt", [&] { Make({{"mixer", 0}}); }, clickBelt, [&] { return belt; }, "refused_belt"},
        {"a bottle on the belt", [&] { TakeBottle({"sauce", "machine_sauce_2"}); }, clickBelt, [&] { return belt; },
         "refused_belt"},
        {"a finished bar in the ingredient machine", [&] { Make({{"mixer", 0}, {"press", 0}}); },
         clickButton(ingredient), [&] { return ingredient; }, "refused_ingredient"},
        {"a bucket not yet pressed in the decorator", [&] { Make({{"mixer", 0}}); }, clickButton(decorator),
         [&] { return decorator; }, "refused_topping"},
        {"a finished bar in the infuser", [&] { Make({{"mixer", 0}, {"press", 0}}); }, clickButton(infuser),
         [&] { return infuser; }, "refused_infuser_finished"},
        {"empty hands at the bin", nullptr, [&] { return Click(bin, "the bin"); }, [&] { return bin; },
         "refused_bin_empty"},
        {"empty hands at an empty counter", nullptr, [&] { return Click(counter, "an empty counter"); },
         [&] { return counter = AnEmptyCounter(); }, "refused_counter_empty"},
        {"a finished bar at an empty counter", [&] { Make({{"mixer", 0}, {"press", 0}}); },
         [&] { return Click(counter, "an empty counter"); }, [&] { return counter = AnEmptyCounter(); },
         "refused_counter_held"},
        {"a bucket at an empty counter", [&] { Make({{"mixer", 0}}); },
         [&] { return Click(counter, "an empty counter"); }, [&] { return counter = AnEmptyCounter(); },
         "refused_counter_bucket"},
        {"a bucket in hand at the mixer", [&] { Make({{"mixer", 0}}); },
         [&] { return Click(FindMachine("mixer"), "the mixer"); }, [&] { return FindMachine("mixer"); },
         "refused_mixer_held"},
    };
    for (const auto& move : moves) {
        SCOPED_TRACE(move.what);
        if (move.hold) move.hold();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(HeldItem() != nullptr, move.hold != nullptr) << "the hands do not hold what the move needs";
        ExpectRefused(move.click, move.refuser(), move.tip);
        ASSERT_FALSE(HasFatalFailure());
        while (HeldItem() && !HasFatalFailure()) ThrowAway(HeldItem());
    }
    ExpectNoScriptError();
}

// How much two pictures of one place differ: the mean change of a pixel's
// channel, 0 to 1; 1 when they cannot be compared.
double PixelChange(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    if (a.empty() || a.size() != b.size()) return 1.0;
    double change = 0;
    for (size_t index = 0; index < a.size(); ++index) {
        for (int shift = 0; shift < 24; shift += 8) {
            int before = static_cast<int>((a[index] >> shift) & 0xFF);
            int after = static_cast<int>((b[index] >> shift) & 0xFF);
            change += std::abs(after - before);
        }
    }
    return change / (static_cast<double>(a.size()) * 3 * 255);
}

// A bar held on a floor where chocolates go off: the player stands still
// with it while it goes off, and sees it change as it does: duller past
// half its freshness, more so past a quarter, and blinking at the last,
// before it leaves the hands with words over them that say it went off.
TEST_F(PlayThroughTest, AHeldChocolateShowsEachStageOfGoingOffBeforeItVanishes) {
    mTipsGoBy = true;
    ReachTheLastGrytvikenLevelOwningEveryMachine();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(RunUntil([] { return Station("station01") && Station("station01")->GetCustomer(); }, kWork))
        << "the day does not begin; " << Situation();
    Make({{"mixer", 0}, {"press", 0}});
    ASSERT_FALSE(HasFatalFailure());
    auto bar = std::dynamic_pointer_cast<VChocolate>(HeldItem());
    ASSERT_NE(bar, nullptr);
    // The bar goes off over two minutes of game time, waited on in a whole
    // day's passes.
    mWaitPass = kDayWaitPass;
    // What the screen shows of the bar once its freshness is down to the
    // given value, with no tip over the floor.
    auto seenAt = [&](float freshness) {
        EXPECT_TRUE(Await([&] { return bar->GetFreshness() <= freshness; }, 150000))
            << "the freshness stays at " << bar->GetFreshness();
        EXPECT_TRUE(Holds(bar)) << "the bar left the hands at freshness " << bar->GetFreshness();
        EXPECT_TRUE(RunUntil([&] { return !WaitingTip() && !Tutorial(); }, kWork)) << Situation();
        EXPECT_TRUE(RunUntilDrawn(kWork)) << "the screen never caught up with the game; " << Situation();
        return ScreenPixels(ScreenRect(bar, -1));
    };
    // Once the player has turned to face the room.
    std::vector<uint32_t> fresh = seenAt(90.0f);
    std::vector<uint32_t> dull = seenAt(45.0f);
    std::vector<uint32_t> darker = seenAt(22.0f);
    std::vector<uint32_t> blinkOne = seenAt(8.0f);
    // Half a blink of game time is the check: the bar looks otherwise then.
    RunFor(350);
    std::vector<uint32_t> blinkTwo = ScreenPixels(ScreenRect(bar, -1));
    // Each change shows at the floor's own size: a mean step of 3 percent
    // of every channel over the bar's picture, about half of which the
    // piece fills. A dull colour over the image alone changed a dark bar by
    // 1.3 percent.
    const double kSeen = 0.03;
    EXPECT_GT(PixelChange(fresh, dull), kSeen) << "no change past half the freshness";
    EXPECT_GT(PixelChange(dull, darker), kSeen) << "no change past a quarter";
    EXPECT_GT(PixelChange(blinkOne, blinkTwo), kSeen) << "no blink at the last";
    EXPECT_TRUE(Await([&] { return !Holds(bar); }, kWork)) << "the gone-off bar stays in the hands";
    const std::string words = Localised("chocolate_gone_off").c_str();
    const TRect chocolatier = ScreenRect(Player(), -1);
    std::string marks;
    auto saidOverHim = [&] {
        RActiveTextLayer* layer = Shop()->GetTextLayer();
        for (size_t index = 0; layer && index < layer->GetTextCount(); ++index) {
            auto* mark = dynamic_cast<VLossText*>(layer->GetText(index));
            if (!mark || std::string(mark->GetLayout()->GetText().c_str()).find(words) == std::string::npos) continue;
            marks += "(" + std::to_string(mark->GetX()) + "," + std::to_string(mark->GetY()) + ") ";
            if (mark->GetX() >= chocolatier.left && mark->GetX() < chocolatier.right &&
                mark->GetY() >= chocolatier.top - 60 && mark->GetY() < chocolatier.bottom) {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(RunUntil(saidOverHim, 1000)) << "nothing says over the chocolatier " << Describe(chocolatier)
                                             << " that the bar went off; marks of it: " << marks;
    ExpectNoScriptError();
}

// A damaged level file or catalogue: the globe of the first level tells the
// player once which file is damaged, Return goes back to the map, and no
// result of the level is kept. The whole files again, the level opens.
TEST_F(PlayThroughTest, ADamagedLevelOrCatalogueIsToldNamingItsFileAndTheMapComesBack) {
    const std::string levelFile = "levels/level01.xml";
    const std::string catalogueFile = "locations/grytviken/upgrades.xml";
    const std::string level = ShippedText(levelFile);
    const std::string catalogue = ShippedText(catalogueFile);
    const std::filesystem::path assets = mTemp / "assets";
    const std::filesystem::path levelPath = ReplaceableAsset(assets, levelFile);
    const std::filesystem::path cataloguePath = ReplaceableAsset(assets, catalogueFile);
    auto replaced = [](std::string text, const std::string& from, const std::string& to) {
        return text.replace(text.find(from), from.size(), to);
    };
    const struct {
        const char* what;
        const std::string& file;
        std::string level;
        std::string catalogue;
    } cases[] = {
        {"a level cut in its first customer", levelFile, level.substr(0, level.find("<customer>") + 20), catalogue},
        {"a catalogue cut in half", catalogueFile, level, catalogue.substr(0, catalogue.size() / 2)},
        {"negative minutes", levelFile, replaced(level, "<minutes>", "<minutes>-"), catalogue},
        {"a goal that is no number", levelFile, replaced(level, "<goal>", "<goal>nan"), catalogue},
        {"a location out of its folder", levelFile, replaced(level, "<location>", "<location>../../"), catalogue},
        {"a customer of no type the location has", levelFile, replaced(level, "<type>", "<type>nobody"), catalogue},
    };
    StartGame();
    NameTheFirstPlayer("Ada");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(ClickWindow("play"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteText(levelPath, c.level);
        WriteText(cataloguePath, c.catalogue);
        PlayLevelFromTheMap(1);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(RunUntilShown("notice")) << "nothing told; " << Situation() << Log();
        EXPECT_NE(TextOf("message").find("The game's file " + c.file + " is damaged"), std::string::npos)
            << TextOf("message");
        EXPECT_NE(Log().find(c.file), std::string::npos);
        ASSERT_TRUE(RunUntil([] { return !RTransitionManager::Get()->IsBusy(); }, 5000))
            << "the notice stays in its transition";
        PressKey(SDLK_RETURN);
        ASSERT_TRUE(RunUntilShown("world_map")) << "the map did not come back; " << Situation();
        EXPECT_EQ(Shop(), nullptr);
        // A while on the map, the time a second notice would take to come.
        RunFor(1000);
        EXPECT_EQ(FindWindow("notice"), nullptr) << "told twice";
        EXPECT_EQ(VLevelManager::Get()->GetLevelStatus(1), VLevelManager::kNotCompleted);
        EXPECT_EQ(VLevelManager::Get()->GetHighestComplete(), 0);
        EXPECT_EQ(VLevelManager::Get()->GetCurrentLevel(), 1);
    }
    WriteText(levelPath, level);
    WriteText(cataloguePath, catalogue);
    PlayLevelFromTheMap(1);
    ASSERT_FALSE(HasFatalFailure());
    PassTheEpisode(kEpisode);
    EXPECT_EQ(FindWindow("notice"), nullptr);
    ExpectNoScriptError();
}

// The first level's file at the most a level file may hold: a thousand
// customers over 29 minutes.
std::string LevelAtTheLimit(std::string level) {
    level.replace(level.find("<minutes>2<"), 11, "<minutes>29<");
    std::string more;
    for (int customer = 4; customer < VLevel::kMaxCustomers; ++customer) {
        more += "<customer><type>sailor</type><start>" + std::to_string(customer / 10) + "</start></customer>";
    }
    return level.insert(level.rfind("</level>"), more);
}

// The first level at the limit opens as soon as one with four customers:
// its customers are made as they come, so what the level holds while its
// clock waits to start does not grow with the customers still to come.
TEST_F(PlayThroughTest, ALevelAtTheLimitOfItsFileOpensAsOneOfAFewCustomers) {
    const std::string levelFile = "levels/level01.xml";
    WriteText(ReplaceableAsset(mTemp / "assets", levelFile), LevelAtTheLimit(ShippedText(levelFile)));
    StartGame();
    NameTheFirstPlayer("Ada");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(ClickWindow("play"));
    PlayLevelFromTheMap(1);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(Shop()->GetLevel()->GetCustomers().size(), size_t(VLevel::kMaxCustomers));
    ASSERT_TRUE(Shop()->IsStartPending());
    EXPECT_LT(GetAnimationHost()->GetTaskList().Count(), size_t(VLevel::kMaxCustomers))
        << "tasks for customers still to come";
    EnterTheLevel();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(RunUntil([] { return !Shop()->GetActiveCustomers().empty(); }, 5000)) << Situation();
    ExpectNoScriptError();
}

}  // namespace
