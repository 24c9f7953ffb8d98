// The shipped shop floor of the first location, as the build leaves it in
// its assets: the zones, the stations on them, the player with its frame
// sheets, what payments and customers play, show and count, and the
// machines' parts and buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/scripting/script.h"
#include "foundation/files/file.h"
#include "foundation/text/stringtable.h"
#include "foundation/files/virtualfiles.h"
#include "game/chocolates/chocolatevendor.h"
#include "game/floor/background.h"
#include "game/floor/customer.h"
#include "game/floor/customervendor.h"
#include "game/floor/player.h"
#include "game/level/upgrade.h"
#include "game/level/upgrademanager.h"
#include "game/machines/conveyor.h"
#include "game/machines/display.h"
#include "game/machines/disposal.h"
#include "game/machines/machine.h"
#include "game/machines/machinebutton.h"
#include "game/machines/sauce.h"
#include "game/machines/station.h"
#include "graphics/animatedtexture.h"
#include "graphics/image/pngimage.h"
#include "tests/levelscreen/floorscreentesting.h"
#include "tests/levelscreen/shoptesting.h"

namespace {

// Fixture that loads the shipped first location from the assets folder. It loads the zones, then
// the stations and the player from their descriptions, and keeps the zone controller for route and
// point lookups.
class ShopContentTest : public FloorScreenTest {
protected:
    void SetUp() override {
        FloorScreenTest::SetUp();
        ScanFolder(VANDERMOOT_ASSETS, ".");
        DefineShippedLocation();
        screen = CurrentScreen(clock);
        screen->LoadZones();
        screen->LoadStations(Describe("stations"));
        screen->LoadPlayer(Describe("player"));
        zones = screen->GetZoneController();
    }

    // How long the playing sprite shows each frame until it stops, in 4 ms
    // steps (at most 5 s in all).
    std::vector<uint32_t> FrameTimes(VSprite& sprite) {
        // Each entry is how long one frame stayed current. A new entry starts whenever the frame
        // index changes, and each 4 ms tick is credited to the frame shown before it.
        std::vector<uint32_t> times;
        int frame = -1;
        // Stops when the sprite stops or finishes, or at 5 s for an animation that loops. Four
        // frames of 200 ms each give {200, 200, 200, 200}.
        for (uint32_t elapsed = 0; elapsed < 5000 && sprite.IsPlaying(-1) && !sprite.IsFinished(-1); elapsed += 4) {
            if (sprite.GetCurrentFrame() != frame) {
                frame = sprite.GetCurrentFrame();
                times.push_back(0);
            }
            Tick(4);
            times.back() += 4;
        }
        return times;
    }

    std::unique_ptr<ShopWindow> screen;
    std::shared_ptr<ZoneController> zones;
};

// The 800 by 600 screen, used for on-screen checks.
const TRect kScreen(0, 0, 800, 600);

// Edges count as inside, so a rectangle equal to the outer one is enclosed.
bool Encloses(const TRect& outer, const TRect& inner) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

TPoint Rounded(const TVec2& point) {
    // lround rounds halves away from zero: 2.5 becomes 3 and -2.5 becomes -3.
    return TPoint(static_cast<int>(std::lround(point.x)), static_cast<int>(std::lround(point.y)));
}

// The alpha of a pixel of a picture the build made; 0 outside the picture.
int PictureAlpha(const std::string& name, int x, int y) {
    uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int side = 0;
    bool hasAlpha = false;
    EXPECT_TRUE(LoadPng(name.c_str(), pixels, width, height, side, hasAlpha)) << name;
    // A failed load has already been reported by the EXPECT, and then reads as alpha 0.
    if (!pixels) return 0;
    bool inside = x >= 0 && y >= 0 && x < width && y < height;
    // Rows are side pixels apart rather than width, and the alpha is the top byte of each 32-bit
    // pixel.
    int alpha = inside ? static_cast<int>(pixels[static_cast<size_t>(y) * side + x] >> 24) : 0;
    FreePngPixels(pixels);
    return alpha;
}

// Checks the layout of the floor's stations and the points around them.
TEST_F(ShopContentTest, CountersStandInARowWithTheirPointsAndTheIslandInTheMiddle) {
    for (int n = 1; n <= 6; ++n) {
        SCOPED_TRACE(n);
        std::shared_ptr<VStation> counter = screen->FindStationByNumber(n);
        ASSERT_NE(counter, nullptr);
        EXPECT_EQ(counter->GetKind(), 1);
        // The six counters stand 112 apart on y = 250, from x = 120 for counter 1 to x = 680 for
        // counter 6.
        EXPECT_EQ(counter->GetPosition(), TVec2(120 + 112 * (n - 1), 250));
        ASSERT_EQ(counter->GetPlayerPoints().size(), 1u);
        EXPECT_EQ(counter->GetFacing(counter->GetPlayerPoints()[0]->GetName()), 3);
        // Each counter has a customer point named after its number, from "customer01" to
        // "customer06".
        EXPECT_NE(zones->FindPoint("customers", TString::Format("customer%02d", n)), nullptr);
    }
    std::set<int> kinds;
    for (int n = 7; n <= 14; ++n) {
        std::shared_ptr<VStation> place = screen->FindStationByNumber(n);
        ASSERT_NE(place, nullptr) << n;
        EXPECT_EQ(place->GetPlayerPoints().size(), 1u) << n;
        kinds.insert(place->GetKind());
    }
    // Stations 7 to 14 are eight places with eight different kinds, since the set keeps eight
    // values.
    EXPECT_EQ(kinds, (std::set<int>{2, 3, 4, 5, 6, 7, 8, 10}));
    EXPECT_TRUE(screen->IsStation16Active());
    // The island's middle point is blocked for the avatar.
    EXPECT_TRUE(zones->FindPoint("middle_center", "avatar")->IsBlocked());
}

// Checks that the player can walk from the start to every station without crossing the island.
TEST_F(ShopContentTest, EveryStationIsReachedFromTheStartAroundTheIsland) {
    std::shared_ptr<ZonePoint> start = zones->FindPoint("avatar", "start");
    ASSERT_NE(start, nullptr);
    for (int n = 1; n <= 16; ++n) {
        std::shared_ptr<VStation> station = screen->FindStationByNumber(n);
        // Numbers with no station are skipped.
        if (!station) continue;
        SCOPED_TRACE(n);
        std::shared_ptr<ZonePoint> target = station->GetPlayerPoints().at(0);
        zones->FindRoute(start, target);
        ASSERT_FALSE(zones->IsRouteEmpty());
        // The route begins at the start, or at the target when the target is the start itself.
        EXPECT_EQ(zones->GetRoute().front(), target == start ? target : start);
        EXPECT_EQ(zones->GetRoute().back(), target);
        EXPECT_FALSE(zones->IsOnRoute(zones->FindPoint("middle_center", "avatar")));
    }
}

// Checks the player's start position, its walk sheets, its arms and its idles.
TEST_F(ShopContentTest, ThePlayerStartsOnItsPointWithItsSheetsArmsAndIdles) {
    std::shared_ptr<VPlayer> player = screen->GetPlayer();
    EXPECT_EQ(player->GetPosition(), TVec2(400, 330));
    for (const char* walk : {"walkright", "walkfront", "walkback"}) {
        SCOPED_TRACE(walk);
        player->SetAsset(walk, "default", "default");
        auto sheet = std::dynamic_pointer_cast<TAnimatedTexture>(player->GetTexture());
        ASSERT_NE(sheet, nullptr);
        // Every walk sheet has four frames, and its first frame carries the left-hand, right-hand
        // and bucket points.
        EXPECT_EQ(sheet->GetFrameCount(), 4);
        for (const char* point : {"lefthand", "righthand", "bucket"}) {
            EXPECT_TRUE(sheet->GetFramePoint(0, point, nullptr, nullptr)) << point;
        }
        for (const char* arm : {"left_arm", "right_arm"}) {
            std::shared_ptr<VObject> child = player->GetChildObject(arm);
            ASSERT_NE(child, nullptr);
            for (const char* state : {"default", "carry"}) {
                // Each arm must take both the "default" and the "carry" state for every walk, and
                // have a texture in each.
                child->SetAsset(walk, state, "none");
                EXPECT_STREQ(child->GetCurrentState().c_str(), state);
                EXPECT_NE(child->GetTexture(), nullptr);
            }
        }
    }
    EXPECT_EQ(player->GetIdleAnimations().size(), 2u);
    EXPECT_NE(player->GetChildObject("idle_wave")->GetTexture(), nullptr);
    EXPECT_FLOAT_EQ(VValueManager::Get()->GetReal("walkspeed", 0), 5.0f);
}

// An idle plays long enough to be seen: every frame stays a fifth of a
// second or more.
TEST_F(ShopContentTest, ThePlayersIdlesShowEachFrameLongEnoughToBeSeen) {
    std::shared_ptr<VPlayer> player = screen->GetPlayer();
    ASSERT_EQ(player->GetIdleAnimations().size(), 2u);
    for (const std::shared_ptr<VObject>& idle : player->GetIdleAnimations()) {
        SCOPED_TRACE(idle->GetName().c_str());
        // As the player starts an idle.
        idle->DoAnim("", false, true, 0);
        std::vector<uint32_t> shown = FrameTimes(*idle);
        // Four frames of at least 200 ms each make every idle last 800 ms or more.
        ASSERT_EQ(shown.size(), 4u);
        for (uint32_t time : shown) EXPECT_GE(time, 200u);
    }
}

// The carried item hangs from the point of the arm frame named for its hand,
// given from the frame's registration point: the drawn hand lies there.
TEST_F(ShopContentTest, TheHandPointsOfThePlayersArmsLieOnTheDrawnHands) {
    for (const char* side : {"left", "right"}) {
        for (const char* walk : {"walkright", "walkfront", "walkback"}) {
            for (const char* look : {"", "_carry"}) {
                // For example, "shop/player/left_arm_walkright_carry". Each sheet has an .xml
                // description and a .png picture.
                std::string sheet = std::string("shop/player/") + side + "_arm_" + walk + look;
                SCOPED_TRACE(sheet);
                std::shared_ptr<TAnimatedTexture> arm = TAnimatedTexture::Get((sheet + ".xml").c_str());
                ASSERT_NE(arm, nullptr);
                ASSERT_GT(arm->GetFrameCount(), 0);
                for (int index = 0; index < arm->GetFrameCount(); ++index) {
                    const TAnimationFrame& frame = *arm->GetFrame(index);
                    int x = 0;
                    int y = 0;
                    ASSERT_TRUE(arm->GetFramePoint(index, (std::string(side) + "hand").c_str(), &x, &y)) << index;
                    // The point is stored relative to the registration point, so regx and regy are
                    // added to get a position within the frame.
                    TPoint hand(x + frame.regx, y + frame.regy);
                    // The hand must fall inside the frame's own rectangle before its pixel is
                    // read.
                    ASSERT_TRUE(TRect(0, 0, frame.w, frame.h).Contains(hand)) << index;
                    // frame.x and frame.y place the frame inside the packed picture. The hand
                    // pixel must be fully opaque.
                    EXPECT_EQ(PictureAlpha(sheet + ".png", frame.x + hand.x, frame.y + hand.y), 255) << index;
                }
            }
        }
    }
}

// The money a customer leaves lies on their counter, on the screen.
TEST_F(ShopContentTest, TheMoneyLiesOnItsCounterOnTheScreen) {
    for (int n = 1; n <= 6; ++n) {
        SCOPED_TRACE(n);
        std::shared_ptr<VStation> counter = screen->FindStationByNumber(n);
        // Upgrades are applied first, so the counter has its art and bounds before the money is
        // placed.
        counter->ApplyUpgrades();
        ASSERT_NE(counter->GetTexture(), nullptr);
        auto money = VSprite::Create("money", 0);
        counter->AddChild(money);
        money->SetPosition(counter->GetMoneyPosition());
        TPoint at = Rounded(money->GetWorldPosition());
        // The counter is its top and its piece of the counter row behind.
        EXPECT_TRUE(counter->GetBounds(Identity(), -1).Contains(at)) << at.x << "," << at.y;
        EXPECT_TRUE(kScreen.Contains(at)) << at.x << "," << at.y;
        // The money sprite is taken off again, so the next counter starts without it.
        counter->RemoveChild(money);
    }
}

// A player aims at the middle of the press: the frame is drawn there.
TEST_F(ShopContentTest, ThePressFrameIsOpaqueAtItsMiddle) {
    std::shared_ptr<TAnimatedTexture> press = TAnimatedTexture::Get("shop/machines/press_base.xml");
    ASSERT_NE(press, nullptr);
    ASSERT_GT(press->GetFrameCount(), 0);
    for (int index = 0; index < press->GetFrameCount(); ++index) {
        const TAnimationFrame& frame = *press->GetFrame(index);
        // Integer halves find the middle. A frame 41 wide is sampled at column 20.
        EXPECT_EQ(PictureAlpha("shop/machines/press_base.png", frame.x + frame.w / 2, frame.y + frame.h / 2), 255)
            << index;
    }
}

// Counters follow the owned station upgrade, and the mixer and press appear only once their first
// option is owned.
TEST_F(ShopContentTest, CountersShowTheTopOfTheOwnedStationUpgradeAndTheMachinesTheirBodies) {
    std::shared_ptr<VUpgradeManager> upgrades = VUpgradeManager::Get();
    upgrades->LoadCatalogue("locations/grytviken/upgrades.xml");
    // Binds the catalogue's effects to the sprites of this screen, so that grants reach its
    // stations and machines.
    upgrades->ApplyUpgradeEffects(*screen->GetSpriteManager());
    struct Case {
        const char* upgrade;
        const char* state;
    } cases[] = {{nullptr, "default"}, {"kStation1", "upgrade1"}, {"kStation2", "upgrade2"}};
    // Grants add up in order, so the third case owns both kStation1 and kStation2 and expects
    // "upgrade2".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        if (c.upgrade) {
            ASSERT_TRUE(upgrades->GrantUpgrade(c.upgrade, "aesthetic", false, nullptr));
        }
        for (int n = 1; n <= 6; ++n) {
            std::shared_ptr<VStation> counter = screen->FindStationByNumber(n);
            ASSERT_NE(counter->GetCurrentAsset(), nullptr) << n;
            EXPECT_STREQ(counter->GetCurrentState().c_str(), c.state) << n;
        }
    }
    struct Place {
        int station;
        const char* machine;
        const char* firstOption;
    };
    for (const Place& place : {Place{7, "mixer", "kMixer1"}, Place{9, "press", "kPress1"}}) {
        std::shared_ptr<VStation> station = screen->FindStationByNumber(place.station);
        ASSERT_EQ(station->GetMachines().size(), 1u) << place.machine;
        std::shared_ptr<VMachine> machine = station->GetMachine(place.machine);
        ASSERT_NE(machine, nullptr) << place.machine;
        EXPECT_STREQ(machine->GetName().c_str(), place.machine);
        EXPECT_NE(machine->GetAsset("base"), nullptr);
        // A machine shows once one of its options is owned, as level 1 owns the first.
        EXPECT_FALSE(machine->IsVisible());
        ASSERT_TRUE(upgrades->GrantUpgrade(place.firstOption, "station", false, nullptr));
        // This test applies the upgrades by hand, and only then is the machine shown with its base
        // art.
        machine->ApplyUpgrades();
        EXPECT_TRUE(machine->IsVisible());
        EXPECT_EQ(machine->GetCurrentAsset(), machine->GetAsset("base"));
        EXPECT_EQ(machine->GetStation(), station);
    }
    for (const char* sound : {"audio/sfx/pickup_drop.ogg", "audio/sfx/buttonclick.ogg"}) {
        EXPECT_TRUE(FileExists(sound)) << sound;
    }
    // Releases the upgrade manager, so the next test loads its catalogue afresh.
    ReleaseManagerSingleton<VUpgradeManager>();
}

// Checks the mixer's and the press's parts, buttons, sheets, sounds and counts.
TEST_F(ShopContentTest, TheMachinesPartsPlayForwardAndBackAndLeaveTheirStepsToTheMachine) {
    struct Place {
        int station;
        const char* machine;
        const char* icons[3];
        std::vector<const char*> parts;
    } places[] = {
        {7, "mixer", {"dark", "milk", "white"}, {"anim_arm", "anim_tube", "anim_spray", "tank1", "tank2", "tank3"}},
        {9, "press", {"bar", "truffle", "novelty"},
         {"static_door", "static_largeweight", "static_wheel", "anim_door", "anim_largeweight", "anim_wheel",
          "anim_fill"}},
    };
    for (const Place& place : places) {
        SCOPED_TRACE(place.machine);
        std::shared_ptr<VMachine> machine = screen->FindStationByNumber(place.station)->GetMachine(place.machine);
        ASSERT_NE(machine, nullptr);
        // Both first options are granted on each pass, whichever machine is being checked.
        VUpgradeManager::Get()->LoadCatalogue("locations/grytviken/upgrades.xml");
        for (const char* option : {"kMixer1", "kPress1"}) {
            VUpgradeManager::Get()->GrantUpgrade(option, "station", false, nullptr);
        }
        machine->ApplyUpgrades();
        for (const char* name : place.parts) {
            std::shared_ptr<VObject> part = machine->GetChildObject(name);
            ASSERT_NE(part, nullptr) << name;
            ASSERT_NE(part->GetTexture(), nullptr) << name;
            // rfind with position 0 tests for the "anim_" prefix. Only animated parts must carry
            // scripts with both DoAnim and Reverse.
            if (std::string(name).rfind("anim_", 0) != 0) continue;
            TScript* animation = part->GetScript();
            ASSERT_NE(animation, nullptr) << name;
            EXPECT_EQ(animation->DoLuaString("assert(type(DoAnim) == 'function' and type(Reverse) == 'function')"), 0)
                << name;
        }
        ASSERT_EQ(machine->GetSelections().size(), 3u);
        for (int option = 0; option < 3; ++option) {
            const auto& button = machine->GetSelections().at(TString::Format("button%i", option + 1));
            EXPECT_EQ(button->GetId(), option);
            // Each of the three buttons needs all five looks, plus one icon state per shape or
            // mix.
            for (const char* look : {"default", "over", "on", "on_over", "disabled"}) {
                ASSERT_NE(button->GetAsset("button"), nullptr);
                EXPECT_TRUE(button->GetAsset("button")->HasState(look)) << look;
            }
            for (const char* icon : place.icons) EXPECT_TRUE(button->GetAsset("icon")->HasState(icon)) << icon;
        }
    }
    // The machine sets the steps' delay; the door drops and the weight stamps.
    std::map<std::string, std::string> calls;
    for (const char* sheet : {"mixer_arm", "mixer_tube_0", "mixer_spray_2", "press_door", "press_weight", "press_wheel",
                              "press_fill", "press_base"}) {
        std::ifstream file(std::string(VANDERMOOT_ASSETS) + "/shop/machines/" + sheet + ".xml", std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        // The raw XML of every sheet is searched, so no sheet may contain a delay( call.
        EXPECT_EQ(text.str().find("delay("), std::string::npos) << sheet;
        calls[sheet] = text.str();
    }
    // The part calls that the press test relies on must appear in the shipped sheets: drop() on
    // the door, unlock() on the weight, and DoAnim_2 on the fill.
    EXPECT_NE(calls["press_door"].find("drop()"), std::string::npos);
    EXPECT_NE(calls["press_weight"].find("unlock()"), std::string::npos);
    EXPECT_NE(calls["press_fill"].find("DoAnim_2"), std::string::npos);
    for (const char* sound : {"robot_arm", "robot_arm_2", "spray", "stamp", "barrel_trap_door", "machine_noise",
                              "glug_machine", "topping_machine", "topping", "infusion_machine"}) {
        EXPECT_TRUE(FileExists((std::string("audio/sfx/") + sound + ".ogg").c_str())) << sound;
    }
    // The shape counts must be saved values, unlike the per-level counters.
    VValueManager::Get()->Load("values.xml");
    for (const char* count : {"num_bars", "num_truffles", "num_infusions"}) {
        std::shared_ptr<VValue> value = VValueManager::Get()->Find(count);
        ASSERT_NE(value, nullptr) << count;
        EXPECT_TRUE(value->IsSaved()) << count;
    }
    ReleaseManagerSingleton<VUpgradeManager>();
}

// Checks that the ingredient, decorator and infuser machines arrive with their first option and
// have their parts.
TEST_F(ShopContentTest, TheLayerMachinesComeInWithTheirFirstOptionAndHaveTheirParts) {
    std::shared_ptr<VUpgradeManager> upgrades = VUpgradeManager::Get();
    upgrades->LoadCatalogue("locations/grytviken/upgrades.xml");
    upgrades->ApplyUpgradeEffects(*screen->GetSpriteManager());
    struct Place {
        int station;
        const char* machine;
        const char* firstOption;
        const char* icon;
        // Each part, with the animation function the machine plays.
        std::vector<std::vector<const char*>> parts;
    } places[] = {
        {8, "ingredient", "kIngredient1", "ingredient_%i",
         {{"anim_intro", "Reverse"}, {"anim_pump", "DoAnim"}, {"anim_top1", "Reverse"}, {"anim_top2", "Reverse"},
          {"static_top1"}, {"static_top2"}}},
        {10, "decorator", "kTopping1", "topping_%i", {{"anim_funnel", "DoAnim"}, {"anim_particles", "DoParticles"}}},
        {12, "infuser", "kInfusion1", "infusion_%i",
         {{"static_base"}, {"static_top"}, {"anim_base", "DoAnim"}, {"anim_top_working", "DoAnim"},
          {"anim_door", "DoDoor"}}},
    };
    for (const Place& place : places) {
        SCOPED_TRACE(place.machine);
        std::shared_ptr<VStation> station = screen->FindStationByNumber(place.station);
        std::shared_ptr<VMachine> machine = station->GetMachine(place.machine);
        ASSERT_NE(machine, nullptr);
        // Before the grant, the machine is hidden and its station reports no sole machine.
        EXPECT_FALSE(machine->IsVisible());
        EXPECT_EQ(station->GetSoleMachine(), nullptr);
        // The grant alone brings the machine in and its station counts it.
        ASSERT_TRUE(upgrades->GrantUpgrade(place.firstOption, "station", false, nullptr));
        EXPECT_TRUE(machine->IsVisible());
        EXPECT_EQ(station->GetSoleMachine(), machine);
        EXPECT_EQ(machine->GetCurrentAsset(), machine->GetAsset("base"));
        ASSERT_NE(machine->GetTexture(), nullptr);
        // An entry with one name is a still part that needs only a texture. With two names, the
        // second is a function that the part's script must define.
        for (const std::vector<const char*>& part : place.parts) {
            std::shared_ptr<VObject> child = machine->GetChildObject(part[0]);
            ASSERT_NE(child, nullptr) << part[0];
            ASSERT_NE(child->GetTexture(), nullptr) << part[0];
            if (part.size() < 2) continue;
            ASSERT_NE(child->GetScript(), nullptr) << part[0];
            std::string check = std::string("assert(type(") + part[1] + ") == 'function')";
            EXPECT_EQ(child->GetScript()->DoLuaString(check.c_str()), 0) << part[0];
        }
        for (int option = 0; option < 3; ++option) {
            const auto& button = machine->GetSelections().at(TString::Format("button%i", option + 1));
            EXPECT_EQ(button->GetId(), option);
            // Icon states are formatted with the option number, for example "ingredient_0" for the
            // first button.
            EXPECT_TRUE(button->GetAsset("icon")->HasState(TString::Format(place.icon, option))) << option;
        }
    }
    // The ingredient machine's dials take the highest ingredient's look.
    ASSERT_TRUE(upgrades->GrantUpgrade("kIngredient2", "station", false, nullptr));
    // Granting kIngredient2 after kIngredient1 switches the dials to the "upgrade2" look.
    std::shared_ptr<VMachine> ingredient = screen->FindStationByNumber(8)->GetMachine("ingredient");
    ingredient->ApplyUpgrades();
    EXPECT_STREQ(ingredient->GetChildObject("static_top1")->GetCurrentState().c_str(), "upgrade2");
    // The head frees the station; the machine sets the steps' delay.
    std::ifstream file(std::string(VANDERMOOT_ASSETS) + "/shop/machines/infuser_head.xml", std::ios::binary);
    std::ostringstream head;
    head << file.rdbuf();
    // The infuser's head must free the station with unlock() and leave the step delay to the
    // machine.
    EXPECT_NE(head.str().find("unlock()"), std::string::npos);
    EXPECT_EQ(head.str().find("delay("), std::string::npos);
    ReleaseManagerSingleton<VUpgradeManager>();
}

// The options the pre-level shop sells come without effects of their own:
// closing the shop brings their buttons.
TEST_F(ShopContentTest, OptionsBoughtBeforeALevelShowTheirButtonsOnceTheShopCloses) {
    // Checks that buttons for options bought in the pre-level shop appear once the shop closes.
    std::shared_ptr<VUpgradeManager> upgrades = VUpgradeManager::Get();
    upgrades->LoadCatalogue("locations/grytviken/upgrades.xml");
    upgrades->ApplyUpgradeEffects(*screen->GetSpriteManager());
    // The first options are granted, so every machine already stands and only the later buttons
    // are under test.
    for (const char* first : {"kPress1", "kIngredient1", "kTopping1", "kInfusion1"}) {
        ASSERT_TRUE(upgrades->GrantUpgrade(first, "station", false, nullptr)) << first;
    }
    screen->SetChocolateVendor(VChocolateVendor::Create());
    struct Case {
        const char* upgrade;
        int station;
        const char* machine;
        const char* button;
    } cases[] = {
        {"kPress3", 9, "press", "button3"},          {"kIngredient2", 8, "ingredient", "button2"},
        {"kIngredient3", 8, "ingredient", "button3"}, {"kTopping2", 10, "decorator", "button2"},
        {"kTopping3", 10, "decorator", "button3"},    {"kInfusion2", 12, "infuser", "button2"},
        {"kInfusion3", 12, "infuser", "button3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.upgrade);
        std::shared_ptr<VMachine> machine = screen->FindStationByNumber(c.station)->GetMachine(c.machine);
        ASSERT_NE(machine, nullptr);
        const std::shared_ptr<VMachineButton>& button = machine->GetSelections().at(c.button);
        EXPECT_FALSE(button->IsVisible());
        // Looked at, bought, and the shop closed.
        upgrades->PreviewUpgrade(c.upgrade, "station", nullptr);
        // This grant passes true, unlike the other grants. The existing comment says such shop
        // options bring no effects of their own, and only RefreshAfterUpgrades makes the button
        // appear.
        ASSERT_TRUE(upgrades->GrantUpgrade(c.upgrade, "station", true, nullptr));
        upgrades->RevertPreviews("", "", nullptr);
        screen->RefreshAfterUpgrades();
        EXPECT_TRUE(button->IsVisible());
        EXPECT_TRUE(machine->IsVisible());
    }
    ReleaseManagerSingleton<VUpgradeManager>();
}

// Checks the sauce machine (11), the drink machine (13) and the delivery machine (14): their
// parts, frame counts, part functions, sounds and values.
TEST_F(ShopContentTest, TheBottlersAndTheDeliveryStandOnTheirPlacesWithTheirArtSoundsAndValues) {
    struct Part {
        const char* name;
        int leastFrames;
        const char* function;
    };
    struct Place {
        int station;
        const char* machine;
        std::vector<Part> parts;
    } places[] = {
        {11, "sauce", {{"static_fill", 14, "DoAnim"}, {"anim_fill", 14, "Reverse"}, {"anim_dispenser", 24, "DoAnim"},
                       {"static_top", 3, "DoAnim"}, {"anim_spray", 1, "DoSauceFill"}, {"bottle", 1, "DoAnim"}}},
        {13, "drink", {{"anim_fill", 14, "Reverse"}, {"static_dispenser", 24, "DoAnim"}, {"static_top", 30, "Reverse"},
                       {"anim_spray", 1, "DoDrinkFill"}, {"anim_fill_steam", 1, "DoDrinkSteam"}}},
        {14, "delivery", {{"anim_boxing_front", 1, "DoFront"}, {"anim_boxing_back", 59, "DoAnim"}}},
    };
    VUpgradeManager::Get()->LoadCatalogue("locations/grytviken/upgrades.xml");
    for (const char* upgrade : {"kSauce1", "kDrink1", "kDelivery1"}) {
        ASSERT_TRUE(VUpgradeManager::Get()->GrantUpgrade(upgrade, "station", false, nullptr)) << upgrade;
    }
    for (const Place& place : places) {
        SCOPED_TRACE(place.machine);
        std::shared_ptr<VStation> station = screen->FindStationByNumber(place.station);
        ASSERT_NE(station, nullptr);
        std::shared_ptr<VMachine> machine = station->GetMachine(place.machine);
        ASSERT_NE(machine, nullptr);
        ASSERT_NE(machine->GetAsset("base"), nullptr);
        machine->ApplyUpgrades();
        EXPECT_TRUE(machine->IsVisible());
        for (const Part& part : place.parts) {
            std::shared_ptr<VObject> child = machine->GetChildObject(part.name);
            ASSERT_NE(child, nullptr) << part.name;
            auto sheet = std::dynamic_pointer_cast<TAnimatedTexture>(child->GetTexture());
            ASSERT_NE(sheet, nullptr) << part.name;
            // Each part must have at least the given number of frames, for example 24 for the
            // dispensers and 59 for the back of the boxing.
            EXPECT_GE(sheet->GetFrameCount(), part.leastFrames) << part.name;
            TScript* animation = child->GetScript();
            ASSERT_NE(animation, nullptr) << part.name;
            std::string check = std::string("assert(type(") + part.function + ") == 'function')";
            EXPECT_EQ(animation->DoLuaString(check.c_str()), 0) << part.name;
        }
    }
    // The bottle of the sauce machine stays hidden once the machine is up.
    EXPECT_FALSE(screen->FindStationByNumber(11)->GetMachine("sauce")->GetChildObject("bottle")->IsVisible());
    // The boxing takes about five seconds at the machine's 30 ms a frame.
    std::ifstream back(std::string(VANDERMOOT_ASSETS) + "/shop/machines/delivery_back.xml", std::ios::binary);
    std::ostringstream text;
    text << back.rdbuf();
    std::string script = text.str();
    // Counts every comma in the file and adds one, taking that as the number of frames. 150 commas
    // give 151 frames, which is 4530 ms at 30 ms each.
    size_t shown = static_cast<size_t>(std::count(script.begin(), script.end(), ',')) + 1;
    // 4500 ms at 30 ms a frame means at least 150 frames.
    EXPECT_GE(shown * 30, 4500u);
    for (const char* art : {"zepp_no_box", "zepp_with_box", "zepp_pickup"}) {
        auto sheet = TAnimatedTexture::Get((std::string("anim/machines/delivery/") + art).c_str());
        ASSERT_NE(sheet, nullptr) << art;
        // The pickup sheet needs at least nine frames. The other two need at least one.
        EXPECT_GE(sheet->GetFrameCount(), std::string(art) == "zepp_pickup" ? 9 : 1) << art;
    }
    for (const char* sound : {"sauce_arm_extend", "sauce_clink", "sauce_spray", "sauce_arm_retract", "box_station",
                              "pickup_zepplin", "zepplin_loop"}) {
        EXPECT_TRUE(FileExists((std::string("audio/sfx/") + sound + ".ogg").c_str())) << sound;
    }
    VValueManager* values = VValueManager::Get().get();
    values->Load("values.xml");
    // Every cooldown and variance has a minimum of 1 or more.
    for (const char* cooldown : {"drink_cooldown", "sauce_cooldown", "delivery_variance"}) {
        EXPECT_GE(values->GetMin(cooldown), 1.0f) << cooldown;
    }
    ASSERT_NE(values->Find("num_deliveries"), nullptr);
    EXPECT_TRUE(values->Find("num_deliveries")->IsSaved());
    ASSERT_NE(values->Find("zeppelin_served_this_level"), nullptr);
    // Deliveries are counted across levels, while the zeppelin count for the level is not saved.
    EXPECT_FALSE(values->Find("zeppelin_served_this_level")->IsSaved());
    ReleaseManagerSingleton<VUpgradeManager>();
}

// "Second sauce" of every catalogue brings the floor's second sauce
// machine, which stands in the drink machine's place while the shop sells
// no drinks: on the screen, over no other machine shown.
TEST_F(ShopContentTest, TheSecondSauceMachineStandsInTheDrinkMachinesPlaceWhileThereAreNoDrinks) {
    // Station 13 holds both the drink machine and "machine_sauce_2".
    std::shared_ptr<VStation> place = screen->FindStationByNumber(13);
    auto second = std::dynamic_pointer_cast<VSauce>(place->GetMachine("machine_sauce_2"));
    ASSERT_NE(second, nullptr);
    EXPECT_STREQ(second->GetName().c_str(), "machine_sauce_2");
    EXPECT_FALSE(second->IsVisible());
    std::shared_ptr<VUpgradeManager> upgrades = VUpgradeManager::Get();
    for (const char* location : {"namche", "krakatoa", "kamchatka", "iquitos", "gaberoun", "grytviken"}) {
        SCOPED_TRACE(location);
        upgrades->LoadCatalogue(TString::Format("locations/%s/upgrades.xml", location));
        // Binds each location's kSauce3 effects to this screen's machines, so the target can be
        // compared below.
        upgrades->ApplyUpgradeEffects(*screen->GetSpriteManager());
        std::shared_ptr<VUpgrade> upgrade = upgrades->GetUpgrade("kSauce3", "station");
        ASSERT_NE(upgrade, nullptr);
        ASSERT_EQ(upgrade->GetEffects().count("machine_sauce_2"), 1u);
        EXPECT_EQ(upgrade->GetEffects().at("machine_sauce_2").target, second);
    }
    // Every other machine of the floor but the drink machine stands too.
    for (const char* upgrade : {"kMixer1", "kIngredient1", "kPress1", "kTopping1", "kSauce1", "kInfusion1", "kDelivery1",
                                "kSauce3"}) {
        // Every first option except kDrink1 is owned, plus kSauce3.
        ASSERT_TRUE(upgrades->GrantUpgrade(upgrade, "station", false, nullptr)) << upgrade;
    }
    place->ApplyUpgrades();
    EXPECT_TRUE(second->IsVisible());
    EXPECT_EQ(place->GetSoleMachine(), second);
    ASSERT_NE(second->GetChildObject("bottle"), nullptr);
    // The bounds of the second sauce machine must be non-empty and lie within the 800 by 600
    // screen.
    TRect bounds = second->GetBounds(place->GetDrawState(), -1);
    EXPECT_LT(bounds.left, bounds.right);
    EXPECT_GE(bounds.left, 0);
    EXPECT_GE(bounds.top, 0);
    EXPECT_LE(bounds.right, 800);
    EXPECT_LE(bounds.bottom, 600);
    for (int n = 7; n <= 14; ++n) {
        std::shared_ptr<VStation> station = screen->FindStationByNumber(n);
        for (const auto& [key, machine] : station->GetMachines()) {
            machine->ApplyUpgrades();
            if (machine == second) continue;
            // Every machine of stations 7 to 14 is shown, except the drink machine.
            EXPECT_EQ(machine->IsVisible(), key != "drink") << key.c_str();
            if (!machine->IsVisible()) continue;
            TRect overlap;
            overlap.Intersect(bounds, machine->GetBounds(station->GetDrawState(), -1));
            // An empty intersection means zero or negative width or height, so the two machines do
            // not overlap.
            EXPECT_TRUE(overlap.left >= overlap.right || overlap.top >= overlap.bottom) << key.c_str();
        }
    }
    // With drinks on sale the drink machine stands there instead.
    ASSERT_TRUE(upgrades->GrantUpgrade("kDrink1", "station", false, nullptr));
    // Once drinks are on sale, the second sauce machine hides and the drink machine becomes the
    // station's sole machine.
    second->ApplyUpgrades();
    place->ApplyUpgrades();
    EXPECT_FALSE(second->IsVisible());
    EXPECT_EQ(place->GetSoleMachine(), place->GetMachine("drink"));
    ReleaseManagerSingleton<VUpgradeManager>();
}

// No shop sells what cannot stand: beside every other upgrade of its
// catalogue owned, each one still offered shows the machines it brings once
// bought.
TEST_F(ShopContentTest, EveryUpgradeOfferedBesideAllTheOthersShowsItsMachinesOnceBought) {
    // Checks every upgrade of every location's catalogue. With all its other upgrades owned, an
    // upgrade still offered must show each machine it targets once bought.
    std::shared_ptr<VUpgradeManager> upgrades = VUpgradeManager::Get();
    for (const char* location : {"grytviken", "namche", "krakatoa", "kamchatka", "iquitos", "gaberoun"}) {
        const TString catalogue = TString::Format("locations/%s/upgrades.xml", location);
        ASSERT_TRUE(upgrades->LoadCatalogue(catalogue)) << location;
        // The names are collected first, because the loop below reloads the catalogue for each of
        // them.
        std::vector<std::pair<TString, TString>> names;
        for (const auto& [category, upgradesOfIt] : upgrades->GetCatalogue()) {
            for (const auto& [name, upgrade] : upgradesOfIt) names.emplace_back(category, name);
        }
        for (const auto& [category, name] : names) {
            SCOPED_TRACE(std::string(location) + " " + name.c_str());
            // Reloading discards the grants from the previous name, so each upgrade is tried
            // against exactly the others.
            upgrades->LoadCatalogue(catalogue);
            upgrades->ApplyUpgradeEffects(*screen->GetSpriteManager());
            for (const auto& [otherCategory, other] : names) {
                // Each other upgrade is granted without checking the result, since some may be
                // refused.
                if (other != name) upgrades->GrantUpgrade(other, otherCategory, false, nullptr);
            }
            std::shared_ptr<VUpgrade> upgrade = upgrades->GetUpgrade(name, category);
            upgrade->Reveal();
            // Upgrades the shop would not offer in this state are skipped.
            if (!upgrades->IsOffered(*upgrade)) continue;
            ASSERT_TRUE(upgrades->GrantUpgrade(name, category, false, nullptr));
            for (const auto& [target, effect] : upgrade->GetEffects()) {
                auto machine = std::dynamic_pointer_cast<VMachine>(effect.target);
                // Effects that target anything other than a machine are not checked.
                if (!machine) continue;
                machine->ApplyUpgrades();
                EXPECT_TRUE(machine->IsVisible()) << target.c_str() << " does not stand once bought";
            }
        }
    }
    ReleaseManagerSingleton<VUpgradeManager>();
}

// Checks the bin, the shelf and the belt: their art, points, lid, capacity, belt order, sound and
// values.
TEST_F(ShopContentTest, TheBinShelfAndBeltStandWithTheirArtAndTheBeltPassesEveryCounter) {
    VUpgradeManager::Get()->LoadCatalogue("locations/grytviken/upgrades.xml");
    for (const char* upgrade : {"kDisposal", "kDisplay1", "kConveyor1"}) {
        ASSERT_TRUE(VUpgradeManager::Get()->GrantUpgrade(upgrade, "station", false, nullptr)) << upgrade;
    }
    // The bin is found by its name, "station15". The shelf and the belt are found by numbers 17
    // and 18.
    auto bin = std::dynamic_pointer_cast<VDisposal>(screen->FindStation("station15"));
    auto shelf = std::dynamic_pointer_cast<VDisplay>(screen->FindStationByNumber(17));
    auto belt = std::dynamic_pointer_cast<VConveyor>(screen->FindStationByNumber(18));
    ASSERT_TRUE(bin && shelf && belt);
    for (const std::shared_ptr<VStation>& station : std::vector<std::shared_ptr<VStation>>{bin, shelf, belt}) {
        station->ApplyUpgrades();
        EXPECT_TRUE(station->IsVisible()) << station->GetName().c_str();
        EXPECT_NE(station->GetTexture(), nullptr) << station->GetName().c_str();
        EXPECT_FALSE(station->GetPlayerPoints().empty()) << station->GetName().c_str();
    }
    std::shared_ptr<VObject> lid = bin->GetChildObject("active");
    ASSERT_NE(lid, nullptr);
    ASSERT_NE(lid->GetScript(), nullptr);
    EXPECT_EQ(lid->GetScript()->DoLuaString("assert(type(DoAnim) == 'function')"), 0);
    // The shelf starts out holding one chocolate.
    EXPECT_EQ(shelf->GetCapacity(), 1);

    // Right to left past the six counters, the sixth first, moving.
    EXPECT_LT(belt->GetStartAngle(), belt->GetEndAngle());
    EXPECT_GT(belt->GetVelocity(), 0.0f);
    ASSERT_EQ(belt->GetStations().size(), 6u);
    float before = belt->GetStartAngle();
    // Walking from counter 6 down to counter 1, each counter's angle on the belt must be larger
    // than the one before. All six lie between the belt's start and end angles.
    for (int n = 6; n >= 1; --n) {
        float angle = belt->GetStations().at(TString::Format("station%02d", n)).angle;
        EXPECT_GT(angle, before) << n;
        before = angle;
    }
    EXPECT_LT(before, belt->GetEndAngle());

    EXPECT_TRUE(FileExists("audio/sfx/disposal.ogg"));
    VValueManager* values = VValueManager::Get().get();
    values->Load("values.xml");
    ASSERT_NE(values->Find("num_disposed"), nullptr);
    EXPECT_TRUE(values->Find("num_disposed")->IsSaved());
    ASSERT_NE(values->Find("conveyor_max_this_level"), nullptr);
    // The disposed count is saved, while the belt's maximum for the level is not.
    EXPECT_FALSE(values->Find("conveyor_max_this_level")->IsSaved());
    ReleaseManagerSingleton<VUpgradeManager>();
}

// The shelf and the places of its chocolates lie on the screen.
TEST_F(ShopContentTest, TheShelfAndItsChocolatePlacesLieOnTheScreen) {
    // Checks that the shelf and the places of its chocolates lie on the screen.
    VUpgradeManager::Get()->LoadCatalogue("locations/grytviken/upgrades.xml");
    ASSERT_TRUE(VUpgradeManager::Get()->GrantUpgrade("kDisplay1", "station", false, nullptr));
    std::shared_ptr<VStation> shelf = screen->FindStationByNumber(17);
    ASSERT_NE(shelf, nullptr);
    shelf->ApplyUpgrades();
    std::shared_ptr<TAnimatedTexture> base = shelf->GetAnimatedTexture();
    ASSERT_NE(base, nullptr);
    TRect drawn = shelf->GetBounds(Identity(), 0);
    EXPECT_TRUE(Encloses(kScreen, drawn)) << drawn.left << "," << drawn.top << " to " << drawn.right << ","
                                          << drawn.bottom;
    for (const char* place : {"chocolate1", "chocolate2"}) {
        int x = 0;
        int y = 0;
        // The chocolate places are points on the shelf's current frame.
        ASSERT_TRUE(base->GetFramePoint(base->GetCurrentFrame(), place, &x, &y)) << place;
        // The points are offsets from the shelf's world position, rounded to whole pixels before
        // they are tested against its drawn bounds.
        TPoint at = Rounded(shelf->GetWorldPosition() + TVec2(static_cast<float>(x), static_cast<float>(y)));
        EXPECT_TRUE(drawn.Contains(at)) << place << " " << at.x << "," << at.y;
    }
    ReleaseManagerSingleton<VUpgradeManager>();
}

// Checks that every money sound, text and value the shop relies on is shipped.
TEST_F(ShopContentTest, TheSoundsTextsAndValuesOfTheMoneyAreShipped) {
    for (const std::string& name : kShopSounds) {
        EXPECT_TRUE(FileExists(("audio/sfx/" + name + ".ogg").c_str())) << name;
    }
    TStringTable strings;
    ASSERT_TRUE(strings.Load("strings/en/strings.xml"));
    for (const char* label : {"combo_menu", "combo_service", "combo_payment", "reached_goal", "reached_master"}) {
        // A label missing from the string table comes back containing "Missing string", so none of
        // these may contain it.
        EXPECT_EQ(strings.GetString(label).Find("Missing string"), -1) << label;
    }
    VValueManager* values = VValueManager::Get().get();
    values->Load("values.xml");
    for (const char* name : {"tipmodifier", "menu_combobonus", "service_combobonus", "payout_combobonus",
                             "menu_multiplier_this_level", "service_multiplier_this_level",
                             "payment_multiplier_this_level", "sauce_price", "drink_price", "num_served", "num_angry",
                             "num_sauce_sold", "served_this_level", "order_patience_bonus",
                             "complimentary_patience_bonus", "multi_order_chance", "endless_money_decay"}) {
        EXPECT_NE(values->Find(name), nullptr) << name;
    }
    // A chance in percent for each level past the minimum, and money that
    // waits some seconds in endless mode.
    EXPECT_GE(values->GetReal("multi_order_chance", 0), 1.0f);
    // The money decay in endless mode must be at least 1000.
    EXPECT_GE(values->GetUint("endless_money_decay", 0), 1000u);
}

}  // namespace
