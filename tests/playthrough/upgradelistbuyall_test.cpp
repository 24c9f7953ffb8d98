// The upgrade shop's list as a player scrolls it and buys: once the cards
// Buy all bought have left and the others have closed up, the list shows
// whole cards, drawn where the game holds them.
#include "graphics/image/pngimage.h"
#include "tests/playthrough/playthroughtesting.h"
#include "widgets/slider.h"

namespace {

// How the player leaves the list before Buy all: notches of the wheel, or
// the scroll bar's thumb dragged to a share of its rail.
struct ScrolledList {
    const char* what;
    int level;
    int notches;
    float thumbAt;
};

const ScrolledList kScrolledLists[] = {
    {"unscrolled", 10, 0, 0.0f},
    {"one notch down, the top card cut", 10, 1, 0.0f},
    {"two notches down", 28, 2, 0.0f},
    {"at its end by the wheel", 10, 40, 0.0f},
    {"the thumb dragged to the middle", 10, 0, 0.5f},
    {"the thumb dragged most of the way", 18, 0, 0.8f},
};

// A column of a card's look that no text, picture or button covers.
const int kClearColumn = 6;
// A card's looks: its children of these names, the one of its layer shown.
const char* const kLooks[] = {"tab_offered", "tab_hover", "tab_locked", "tab_bought"};

class UpgradeShopPlayTest : public PlayThroughTest {
protected:
    // The look the card shows now; null when none shows.
    static TWindow* LookOf(VUpgradeTab* card) {
        for (const char* name : kLooks) {
            TWindow* look = card->FindChildWindow(name, -1);
            if (look && look->IsVisible()) return look;
        }
        return nullptr;
    }

    void Scroll(const ScrolledList& scrolled) {
        VUpgradeList* list = UpgradeList();
        for (int notch = 0; notch < scrolled.notches; ++notch) {
            TurnTheWheelAt(ToWindow(Centre(list->GetGlobalRect())), false);
        }
        if (scrolled.thumbAt <= 0.0f) return;
        TSlider* bar = list->GetScrollBar();
        ASSERT_NE(bar, nullptr);
        ASSERT_NE(bar->GetThumb(), nullptr);
        const TRect rail = bar->GetGlobalRect();
        const TPoint from = Centre(bar->GetThumb()->GetGlobalRect());
        const TPoint to(from.x, rail.top + static_cast<int>(scrolled.thumbAt * static_cast<float>(rail.bottom - rail.top)));
        Hover(ToWindow(from), kPass);
        PressAt(ToWindow(from));
        for (int step = 1; step <= 4; ++step) {
            MoveTo(ToWindow(TPoint(from.x, from.y + (to.y - from.y) * step / 4)));
            RunFor(kPass);
        }
        ReleaseAt(ToWindow(to));
        ASSERT_GT(list->GetScrollPosition(), 0.0f) << "the dragged thumb scrolled nothing";
    }

    // The screen's column of the card's look, kClearColumn in, equals the
    // look's picture where it is opaque, row for row.
    void ExpectTheLookDrawnWhole(VUpgradeTab* card, TWindow* look) {
        const std::string file = std::string("ui/upgrades/") + look->GetName().c_str() + ".png";
        uint32_t* pixels = nullptr;
        int width = 0;
        int height = 0;
        int side = 0;
        bool alpha = false;
        ASSERT_TRUE(LoadPng(TString(file.c_str()), pixels, width, height, side, alpha)) << file;
        const TRect art = look->GetGlobalRect();
        const std::vector<uint32_t> drawn =
            ScreenPixels(TRect(art.left + kClearColumn, art.top, art.left + kClearColumn + 1, art.bottom));
        int differing = 0;
        int first = -1;
        for (int row = 0; row < height && drawn.size() == static_cast<size_t>(height); ++row) {
            const uint32_t texel = pixels[static_cast<size_t>(row) * static_cast<size_t>(side) + kClearColumn];
            if (texel >> 24 != 0xFF || (drawn[row] & 0xFFFFFF) == (texel & 0xFFFFFF)) continue;
            if (first < 0) first = row;
            ++differing;
        }
        FreePngPixels(pixels);
        EXPECT_EQ(drawn.size(), static_cast<size_t>(height)) << card->GetName().c_str() << " lies partly off the screen";
        EXPECT_EQ(differing, 0) << card->GetName().c_str() << " at " << Describe(art) << " is not drawn as its look "
                                << file << " from its row " << first;
    }
};

TEST_F(UpgradeShopPlayTest, AfterBuyAllTheListShowsWholeCardsHoweverItWasScrolled) {
    for (const ScrolledList& scrolled : kScrolledLists) {
        SCOPED_TRACE(std::string(scrolled.what) + ", level " + std::to_string(scrolled.level));
        ASSERT_TRUE(StartAfresh());
        ReachTheUpgradeShop(scrolled.level, kSavings, true);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(RunUntil([this] { return ShopAtRest() && ListAtRest(); }, kWork)) << Situation();
        VUpgradeList* list = UpgradeList();
        const size_t before = list->GetTabs().size();
        ASSERT_GT(static_cast<int>(before) * list->GetTabs().front()->GetHeight(), list->GetHeight())
            << "the list's cards all fit: nothing to scroll";
        Scroll(scrolled);
        ASSERT_FALSE(HasFatalFailure());
        // A card looked at, then Buy all.
        Hover(ToWindow(Centre(list->GetTabs().front()->GetGlobalRect())), kPass);
        ASSERT_TRUE(ClickWindow("btn_buy"));
        ASSERT_TRUE(RunUntil([&] { return list->GetTabs().size() < before && ListAtRest(); }, kWork))
            << "Buy all bought nothing, or the list never came to rest; " << TabsLeft();
        ASSERT_TRUE(RunUntilDrawn(kWork)) << Situation();
        const TRect view = list->GetGlobalRect();
        int shown = 0;
        for (VUpgradeTab* card : list->GetTabs()) {
            TWindow* look = LookOf(card);
            ASSERT_NE(look, nullptr) << card->GetName().c_str() << " shows no look";
            const TRect art = look->GetGlobalRect();
            if (art.bottom <= view.top || art.top >= view.bottom) continue;
            ++shown;
            EXPECT_TRUE(Inside(view, art)) << card->GetName().c_str() << " shows cut off: its look " << Describe(art)
                                           << " in the list " << Describe(view) << " scrolled to "
                                           << list->GetScrollPosition();
            ExpectTheLookDrawnWhole(card, look);
        }
        EXPECT_GT(shown, 0) << "the list shows no card after Buy all; " << TabsLeft();
        ExpectNoScriptError();
    }
    ExpectFramesChecked();
}

}  // namespace
