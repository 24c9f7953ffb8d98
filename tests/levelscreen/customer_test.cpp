/*
 * Checks a single customer against the fixture's scripted level: how a kind's decay value becomes
 * a patience rate, how patience picks the mood, face and cloud, and when patience drains or an
 * idle animation is scheduled. It also covers the four-customer idle limit held in a count shared
 * by all customers, arrival at a station with its thought bubble, pointer events passed on to that
 * station, and reloading a description over existing children. Tick advances the fixture's clock,
 * Update runs one frame, and host.scripted supplies, in order, the values that the customer's
 * random draws return.
 */
#include "game/floor/customer.h"

#include <gtest/gtest.h>

#include "foundation/xml/xmlnode.h"
#include "game/level/customerdata.h"
#include "game/machines/station.h"
#include "game/sprites/alphaeffect.h"
#include "tests/levelscreen/customertesting.h"

namespace {

TEST_F(CustomerTest, DecayIsARateBelowOneElseTheTimeAFullPatienceLasts) {
    // One kind definition and the decay rate it must produce.
    struct Case {
        const char* decay;
        float rate;
    };
    // A decay below one is used as the rate itself; one or more is divided into 100, so "50000"
    // gives 100 / 50000 = 0.002 and "1" gives 100. A kind with no decay gets 0.001. In every case
    // tip and order delay keep their defaults of 100 and 5000.
    for (const Case& c : {Case{"0.5", 0.5f}, Case{"50000", 0.002f}, Case{"nil", 0.001f}, Case{"1", 100.0f}}) {
        SCOPED_TRACE(c.decay);
        // Redefining "kind" on each pass replaces the previous case's table, so the same name can
        // be reused.
        Define(std::string("kind = { decay = ") + c.decay + " }");
        auto customer = VCustomer::Create(nullptr);
        customer->Load(Describe("kind"));
        EXPECT_FLOAT_EQ(customer->GetDecayRate(), c.rate);
        EXPECT_FLOAT_EQ(customer->GetTip(), 100.0f);
        EXPECT_EQ(customer->GetOrderDelay(), 5000);
    }
}

TEST_F(CustomerTest, ADefinitionReplacesWhatItGives) {
    auto customer = Made();
    ASSERT_NE(customer, nullptr);
    TString name = customer->GetName();
    // A fresh definition with nothing set still replaces the decay and tip, with 0.002 and 40, but
    // not the name.
    auto unset = VCustomerData::Create();
    customer->SetDefinition(unset);
    EXPECT_FLOAT_EQ(customer->GetDecayRate(), 0.002f);
    EXPECT_FLOAT_EQ(customer->GetTip(), 40.0f);
    EXPECT_EQ(customer->GetName(), name);
    EXPECT_EQ(customer->GetDefinition(), unset);

    TXmlNode document;
    document.ParseString("<customer><name>Erik</name><decay>2.0</decay><tip>0</tip></customer>");
    auto given = VCustomerData::Create();
    // Reads name, decay and tip from the element, in the same form a level file uses.
    given->Read(document.FindChild("customer"));
    customer->SetDefinition(given);
    // Taken as it is, not as the time a full patience lasts.
    EXPECT_FLOAT_EQ(customer->GetDecayRate(), 2.0f);
    EXPECT_FLOAT_EQ(customer->GetTip(), 0.0f);
    EXPECT_STREQ(customer->GetName().c_str(), "Erik");
}

TEST_F(CustomerTest, PatienceGivesTheMoodAndItsLooks) {
    auto customer = Made();
    struct Case {
        float patience;
        int mood;
        const char* face;
        const char* cloud;
    };
    // Moods are bands of patience: above 80 is 1, down to 80 is 2, down to 60 is 3, down to 40 is
    // 4, and 20 or less is 5. Mood 2 keeps the happy face but shows the content cloud, so the face
    // has one look fewer than the cloud.
    for (const Case& c :
         {Case{100, 1, "happy", "happy"}, Case{80.01f, 1, "happy", "happy"}, Case{80, 2, "happy", "content"},
          Case{60, 3, "neutral", "neutral"}, Case{40.5f, 3, "neutral", "neutral"}, Case{40, 4, "annoyed", "annoyed"},
          Case{20, 5, "angry", "angry"}, Case{0.5f, 5, "angry", "angry"}}) {
        SCOPED_TRACE(c.patience);
        // UpdateMood has to follow SetPatience, because setting patience alone does not recompute
        // the mood.
        customer->SetPatience(c.patience);
        customer->UpdateMood();
        EXPECT_EQ(customer->GetMood(), c.mood);
        EXPECT_STREQ(customer->GetStaticChildren().at("static_face")->GetCurrentState().c_str(), c.face);
        EXPECT_STREQ(VThoughtBubble::MoodState(customer->GetMood()), c.cloud);
    }
}

TEST_F(CustomerTest, RunningOutOfPatienceAngersOnlyAWaitingCustomer) {
    auto customer = Made();
    struct Case {
        int state;
        int after;
    };
    // Only customers that have not yet been served react to zero patience; a served customer or
    // one whose money is on the counter keeps its state.
    for (const Case& c :
         // Angry, it leaves at once: with nothing bought, it is done.
         {Case{VCustomer::kArrived, VCustomer::kDone}, Case{VCustomer::kWaiting, VCustomer::kDone},
          Case{VCustomer::kServed, VCustomer::kServed}, Case{VCustomer::kMoneyPlaced, VCustomer::kMoneyPlaced}}) {
        SCOPED_TRACE(c.state);
        customer->SetState(c.state);
        customer->SetPatience(0);
        int mood = customer->GetMood();
        customer->UpdateMood();
        EXPECT_EQ(customer->GetState(), c.after);
        // Even at zero patience the mood is left as it was, because the state change takes its
        // place.
        EXPECT_EQ(customer->GetMood(), mood);
    }
}

TEST_F(CustomerTest, PatienceDrainsWhileWaitingAndNotWhilePaused) {
    // These four values multiply the decay rate and set the idle cooldown as base plus a drawn
    // variation.
    SetValue("patience_decay_modifier", 2.0f);
    SetValue("level_customer_decay", 0.5f);
    SetValue("customer_idle_cooldown_base", 1000);
    SetValue("customer_idle_cooldown_var", 200);
    auto customer = Made();
    customer->SetState(VCustomer::kArrived);
    host.scripted = {150};
    Tick(100);
    // true pauses the update: patience is left alone, but the idle cooldown is still drawn.
    customer->Update(true);
    EXPECT_FLOAT_EQ(customer->GetPatience(), 100.0f);
    // The idle animation is scheduled even so: 1000 + 150 - 100.
    EXPECT_EQ(customer->GetIdleCooldown(), 1050);
    Tick(100);
    customer->Update(false);
    // 100 ms x 0.002 x 2 x 0.5.
    EXPECT_NEAR(customer->GetPatience(), 99.8f, 1e-4);
    EXPECT_EQ(customer->GetIdleCooldown(), 950);

    // After the money is placed, neither patience nor the idle cooldown moves.
    customer->SetState(VCustomer::kMoneyPlaced);
    Tick(100);
    customer->Update(false);
    EXPECT_NEAR(customer->GetPatience(), 99.8f, 1e-4);
    EXPECT_EQ(customer->GetIdleCooldown(), 950);
}

TEST_F(CustomerTest, AnIdleAnimationPlaysOnceAndShowsTheStaticsAgain) {
    SetValue("customer_idle_cooldown_base", 50);
    auto customer = Made();
    customer->SetState(VCustomer::kArrived);
    // With no variation set, the first update draws a cooldown equal to the base of 50.
    customer->Update(false);
    EXPECT_EQ(customer->GetIdleCooldown(), 50);
    Tick(50);
    // The fixture's queued tasks are run before the next update so the idle can start once the
    // cooldown has run out.
    host.tasks.RunAll(0);
    customer->Update(false);
    ASSERT_TRUE(customer->IsIdlePlaying());
    EXPECT_EQ(customer->GetPlayingIdle(), customer->GetIdleChildren().at("idle_happy"));
    EXPECT_TRUE(customer->GetPlayingIdle()->IsVisible());
    EXPECT_FALSE(customer->GetStaticChildren().at("static_body")->IsVisible());
    EXPECT_EQ(VCustomer::GetIdleCount(), 1);
    // The cooldown waits while the animation plays.
    EXPECT_EQ(customer->GetIdleCooldown(), 50);
    // At most ten frames of 16 ms, enough for the idle to finish, and the loop stops as soon as it
    // does.
    for (int frame = 0; frame < 10 && customer->IsIdlePlaying(); ++frame) {
        Tick(16);
        customer->Update(false);
    }
    EXPECT_FALSE(customer->IsIdlePlaying());
    // Finishing releases the shared idle slot, hides the idle sheet and shows the statics again.
    EXPECT_EQ(VCustomer::GetIdleCount(), 0);
    EXPECT_FALSE(customer->GetIdleChildren().at("idle_happy")->IsVisible());
    EXPECT_TRUE(customer->GetStaticChildren().at("static_body")->IsVisible());
}

TEST_F(CustomerTest, AnAngryCustomerPlaysTheAngryIdle) {
    auto customer = Made();
    // Patience 30 lands in mood 4, and StartIdle then picks "idle_angry" instead of "idle_happy".
    customer->SetPatience(30);
    customer->UpdateMood();
    customer->StartIdle();
    EXPECT_EQ(customer->GetPlayingIdle(), customer->GetIdleChildren().at("idle_angry"));
    // Stopping frees the shared slot again, so later tests start with a count of zero.
    customer->StopIdle();
}

TEST_F(CustomerTest, AtMostFourCustomersIdleAtOnce) {
    SetValue("customer_idle_cooldown_base", 100);
    std::vector<std::shared_ptr<VCustomer>> idling;
    // Fills every shared slot, kMaxIdling of them, with customers started directly.
    for (int i = 0; i < VCustomer::kMaxIdling; ++i) {
        idling.push_back(Made());
        idling.back()->StartIdle();
        ASSERT_TRUE(idling.back()->IsIdlePlaying());
    }
    auto fifth = Made();
    fifth->SetState(VCustomer::kArrived);
    fifth->Update(false);
    Tick(100);
    // Once its 100 ms cooldown runs out there is no free slot, so the fifth customer does not play
    // its idle and its cooldown starts again at 100.
    fifth->Update(false);
    EXPECT_FALSE(fifth->IsIdlePlaying());
    EXPECT_EQ(fifth->GetIdleCooldown(), 100);
    EXPECT_EQ(VCustomer::GetIdleCount(), 4);

    // A customer destroyed while idling gives its place back.
    idling.pop_back();
    EXPECT_EQ(VCustomer::GetIdleCount(), 3);
    fifth->StartIdle();
    EXPECT_TRUE(fifth->IsIdlePlaying());
    // Releasing every customer brings the shared count back to zero for the tests that follow.
    idling.clear();
    fifth.reset();
    EXPECT_EQ(VCustomer::GetIdleCount(), 0);
}

TEST_F(CustomerTest, StaticsShowTheMenuWhileOrdering) {
    auto customer = Made();
    // In the ordering state the face and body show "menu" whatever the mood is.
    customer->SetState(VCustomer::kOrdering);
    customer->SetMood(1);
    EXPECT_STREQ(customer->GetStaticChildren().at("static_face")->GetCurrentState().c_str(), "menu");
    EXPECT_STREQ(customer->GetStaticChildren().at("static_body")->GetCurrentState().c_str(), "menu");
    // OnResume moves an ordering customer to waiting, puts the mood's face back and fires the
    // "customer_order" tutorial.
    EXPECT_TRUE(customer->OnResume());
    EXPECT_EQ(customer->GetState(), VCustomer::kWaiting);
    EXPECT_STREQ(customer->GetStaticChildren().at("static_face")->GetCurrentState().c_str(), "happy");
    ASSERT_FALSE(tutorials->fired.empty());
    EXPECT_EQ(tutorials->fired.back().first, "customer_order");
}

TEST_F(CustomerTest, ArrivalPlacesTheCustomerAtItsStationWithTheMenuInItsBubble) {
    auto customer = Made();
    // Arriving with no station changes nothing and fires no tutorial.
    customer->Arrive(nullptr, 100);
    EXPECT_EQ(customer->GetState(), VCustomer::kNotArrived);
    EXPECT_TRUE(tutorials->fired.empty());

    auto station = VStation::Create(1, VStation::kPlainStation);
    // The second argument becomes the starting patience.
    customer->Arrive(station, 50);
    EXPECT_EQ(customer->GetState(), VCustomer::kArrived);
    EXPECT_FLOAT_EQ(customer->GetPatience(), 50);
    EXPECT_EQ(customer->GetStation(), station);
    EXPECT_EQ(station->GetCustomer(), customer);
    // The alpha starts at zero and the fade-in effect raises it.
    EXPECT_FLOAT_EQ(customer->GetAlpha(), 0.0f);  // fading in
    std::shared_ptr<VThoughtBubble> bubble = customer->GetBubble();
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(bubble->GetOwner(), customer);
    EXPECT_FLOAT_EQ(bubble->GetPosition().y, -20);
    ASSERT_EQ(bubble->GetItemCount(), 1);
    // The menu sprite belongs to the first cloud, opened at frame 1, and that cloud starts in the
    // happy state.
    EXPECT_EQ(customer->GetMenuSprite()->GetOwner(), bubble->GetCloud(0));
    EXPECT_EQ(customer->GetMenuSprite()->GetCurrentFrame(), 1);
    EXPECT_STREQ(bubble->GetCloud(0)->GetCurrentState().c_str(), "happy");
    ASSERT_EQ(tutorials->fired.size(), 1u);
    EXPECT_EQ(tutorials->fired[0].first, "customer_arrival");
    // The arrival tutorial carries the customer's name.
    EXPECT_EQ(tutorials->fired[0].second, customer->GetName().c_str());

    // A second arrival shows one menu, not two.
    customer->Arrive(station, 100);
    EXPECT_EQ(bubble->GetItemCount(), 1);
    // Detaching the bubble releases it and clears its items.
    customer->DetachBubble();
    EXPECT_EQ(bubble->GetOwner(), nullptr);
    EXPECT_EQ(bubble->GetItemCount(), 0);
}

TEST_F(CustomerTest, PointerEventsGoToTheStationWhileItExists) {
    EventLog log;
    auto customer = Made();
    auto station = VStation::Create(1, VStation::kPlainStation);
    station->AddListener(std::make_shared<LoggingListener>("station", log));
    // The station is updated before the arrival so it is ready to report enter and click to its
    // listener.
    station->Update(false);
    customer->Arrive(station, 100);
    customer->OnMouseEnter();
    customer->OnClick();
    EXPECT_EQ(log, (EventLog{"station enter", "station click"}));

    // Destroying the station leaves the customer with a null station, so later clicks and leaves
    // are reported to no one.
    station.reset();
    EXPECT_EQ(customer->GetStation(), nullptr);
    customer->OnClick();
    customer->OnMouseLeave();
    EXPECT_EQ(log.size(), 2u);
}

// Hit by the bounds of what it draws: the recording back end draws no
// pixels to test alpha against.
class BoundsHitCustomer : public VCustomer {
public:
    // A customer of the vendor's kind, made as the vendor makes them.
    static std::shared_ptr<BoundsHitCustomer> Create(const std::shared_ptr<VCustomerVendor>& vendor, const char* kind) {
        // Assembled in the same steps the vendor uses: the new object is adopted, the vendor's
        // customer of that kind is copied onto it, and it is reset.
        auto customer = std::make_shared<BoundsHitCustomer>(vendor);
        Adopt(customer);
        vendor->CreateCustomer(kind)->CopyTo(std::shared_ptr<VCustomer>(customer));
        customer->Reset();
        return customer;
    }
    using VCustomer::VCustomer;
    std::shared_ptr<VSprite> PickSprite(const TDrawState& state, const TPoint& point, int, int depth) override {
        // Replaces whatever the caller gives as the third argument with -1.
        return VCustomer::PickSprite(state, point, -1, depth);
    }
};

// The pointer over the customer, their face or their bubble is over the
// counter they stand at: a click there is a click on the counter.
TEST_F(CustomerTest, AClickOnTheCustomerOrTheirBubbleIsAClickOnTheirCounter) {
    // The test's own subclass keeps the "walker" kind's art but is hit by bounds, so points can be
    // chosen from the drawn rectangles.
    auto customer = BoundsHitCustomer::Create(vendor, "walker");
    auto station = VStation::Create(1, VStation::kPlainStation);
    EventLog log;
    station->AddListener(std::make_shared<LoggingListener>("station", log));
    station->Update(false);
    customer->Arrive(station, 100);
    customer->SetPosition(TVec2(200, 300));
    manager->AddSprite(customer);
    // A single frame lays out the customer, its statics and its bubble before their bounds are
    // read.
    Frame(customer);

    // The face and bubble bounds are measured in the customer's composed draw state so they come
    // out in screen space, as the customer's own bounds do.
    TDrawState placed = TDrawState::Compose(customer->GetDrawState(), Identity());
    const struct {
        const char* what;
        std::shared_ptr<VSprite> part;
        TRect bounds;
    } places[] = {
        {"the customer", customer, customer->GetBounds(Identity(), 0)},
        {"their face", customer->GetStaticChildren().at("static_face"),
         customer->GetStaticChildren().at("static_face")->GetBounds(placed, 0)},
        {"their bubble", customer->GetBubble(), customer->GetBubble()->GetBounds(placed, -1)},
    };
    for (const auto& place : places) {
        SCOPED_TRACE(place.what);
        log.clear();
        // The centre of each place's bounds: integer halves of the summed edges.
        TPoint point((place.bounds.left + place.bounds.right) / 2, (place.bounds.top + place.bounds.bottom) / 2);
        // What lies on top there is the place or a part of it.
        std::shared_ptr<VSprite> top = customer->PickSprite(Identity(), point, 1, -1);
        while (top && top != place.part) top = top->GetOwner();
        ASSERT_TRUE(top == place.part);
        manager->OnMouseMove(point);
        manager->Update();
        EXPECT_TRUE(station->IsHovered());
        EXPECT_TRUE(manager->OnMouseDown(point));
        EXPECT_TRUE(manager->OnMouseUp(point));
        EXPECT_EQ(log, (EventLog{"station enter", "station click"}));
        // A point far away, (700, 50), ends the hover, so each place begins with the station not
        // hovered.
        manager->OnMouseMove(TPoint(700, 50));
        manager->Update();
        EXPECT_FALSE(station->IsHovered());
    }
}

TEST_F(CustomerTest, ResetShowsTheStaticsAndHidesTheIdles) {
    auto customer = Made();
    // After Made, which resets the customer, every idle sheet is hidden and every static is shown.
    for (const auto& [name, child] : customer->GetIdleChildren()) EXPECT_FALSE(child->IsVisible()) << name.c_str();
    for (const auto& [name, child] : customer->GetStaticChildren()) EXPECT_TRUE(child->IsVisible()) << name.c_str();
    EXPECT_EQ(customer->GetMood(), 1);
    EXPECT_STREQ(customer->GetCurrentAsset()->GetName().c_str(), "base");
    EXPECT_FALSE(customer->HasOutstandingOrder());
}

TEST_F(CustomerTest, LoadingAgainReusesTheChildrenByNameAndSkipsWhatIsNoTable) {
    auto customer = VCustomer::Create(nullptr);
    // The "walker" substyle of "posse" fills in the full set of statics and idles first.
    customer->Load(Describe("posse")->GetSubStyle("walker"));
    std::shared_ptr<VObject> body = customer->GetStaticChildren().at("static_body");
    std::shared_ptr<VObject> happy = customer->GetIdleChildren().at("idle_happy");
    // Tables are kept; "hat.png" and 3 are not tables, so they make no children. Names missing
    // from the new description lose their children.
    Define(R"( again = { static_body = { }, static_hat = "hat.png", idle_happy = { }, idle_extra = 3 } )");
    customer->Load(Describe("again"));
    // Only static_body is left; the same object is reused, not rebuilt.
    EXPECT_EQ(customer->GetStaticChildren().size(), 1u);
    EXPECT_EQ(customer->GetStaticChildren().at("static_body"), body);
    EXPECT_EQ(customer->GetIdleChildren().size(), 1u);
    EXPECT_EQ(customer->GetIdleChildren().at("idle_happy"), happy);
    // The face and the angry idle are gone from the sprite too.
    EXPECT_EQ(customer->GetChildList().size(), 2u);
    // The reused child still belongs to this customer after the reload.
    EXPECT_EQ(body->GetOwner(), customer);
}

}  // namespace
