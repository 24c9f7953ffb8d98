// Customers on the shop floor's fixture: a vendor loaded from small description
// tables (a customer kind with a body, a face per mood and two idle
// animations; the bubble, menu, money and orderables art) and the tutorial
// events the customers fire.
#pragma once

#include <memory>
#include <string>

#include "game/floor/customer.h"
#include "game/floor/customervendor.h"
#include "game/floor/thoughtbubble.h"
#include "tests/levelscreen/floorscreentesting.h"

// Fixture whose vendor knows one common kind, walker, plus the shared bubble, menu, money and
// orderables art; Made() gives each test a live customer of it.
class CustomerTest : public FloorScreenTest {
protected:
    void SetUp() override {
        FloorScreenTest::SetUp();
        // Times of 0 mean "none yet": start the clock somewhere else.
        timer.Advance(100);
        WriteImage("art/a.png");
        TwoFrames();
        // The figure's only frame carries an anchor named bubble_single, the same name as the
        // thought bubble's asset, and the cloud's frame carries one named menu.
        WriteAsset("anims/figure.xml",
                   "<sequence name=\"figure\"><img name=\"sheet.png\" w=\"32\" h=\"16\"/><framelist>"
                   "<frame x=\"0\" w=\"16\" h=\"16\"><anchor name=\"bubble_single\" x=\"7\" y=\"-20\"/></frame>"
                   "</framelist></sequence>");
        WriteAsset("anims/cloud.xml",
                   "<sequence name=\"cloud\"><img name=\"sheet.png\" w=\"32\" h=\"16\"/><framelist>"
                   "<frame x=\"0\" w=\"16\" h=\"16\"><anchor name=\"menu\" x=\"3\" y=\"4\"/></frame>"
                   "</framelist></sequence>");
        // looks() builds a still asset with a default entry and one entry per mood and menu, all
        // on one file. Kind() fixes tip 40 and orderDelay 300, which the vendor tests read back,
        // and takes only the name and decay as arguments. The objects table holds the shared art
        // and posse the common kinds.
        Define(R"(
            local function looks(file)
                local asset = { anim = false, { file = file } }
                for _, state in ipairs({ "happy", "neutral", "annoyed", "angry", "menu" }) do
                    table.insert(asset, { state = state, file = file })
                end
                return asset
            end
            function Kind(name, decay)
                return { name = name, decay = decay, tip = 40, orderDelay = 300,
                         assets = { base = { { file = "anims/figure.xml" } } },
                         static_body = { assets = { body = looks("art/a.png") } },
                         static_face = { assets = { face = looks("art/a.png") } },
                         idle_happy = { assets = { idle = { { file = "anims/two.xml" } } } },
                         idle_angry = { assets = { idle = { { file = "anims/two.xml" } } } } }
            end
            posse = { walker = Kind("walker", 50000) }
            objects = {
                thought_bubble = { assets = { bubble_single = { { file = "anims/cloud.xml" },
                                                                { state = "happy", file = "anims/cloud.xml" } },
                                              transparent = { anim = false, { file = "white.png" } } } },
                anim_menu = { assets = { menu = { { file = "anims/two.xml" } } } },
                anim_money = { assets = { money = { anim = false, { file = "art/a.png" },
                                                    { state = "dollar", file = "white.png" } } } },
                orderables = { assets = { sauce = { anim = false, { file = "art/a.png" } },
                                          drink = { anim = false, { file = "art/a.png" } } } },
            }
        )");
        // The vendor is built fresh for each test, so what one test loads into it never reaches
        // another.
        vendor = VCustomerVendor::Create();
        vendor->SetUpAssets(Describe("objects"));
        vendor->LoadCommonTypes(Describe("posse"));
    }
    void TearDown() override {
        // The vendor and its templates are released before the base fixture tears down what it set
        // up.
        vendor.reset();
        FloorScreenTest::TearDown();
    }

    // A live customer of the fixture's kind, on the scene's clock.
    std::shared_ptr<VCustomer> Made(const char* kind = "walker") {
        // An unknown kind gives null, and then Made returns null without touching a manager.
        std::shared_ptr<VCustomer> customer = vendor->CreateCustomer(kind);
        if (customer) {
            customer->SetManager(manager);
            // One update after the manager is set puts the customer on the scene's clock before
            // the test acts on it.
            customer->Update(false);
        }
        return customer;
    }

    std::shared_ptr<VCustomerVendor> vendor;
};
