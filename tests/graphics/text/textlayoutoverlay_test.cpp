// The statistics overlay drawn by the renderer at the end of a frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "foundation/settings/settings.h"
#include "graphics/render/recordingrenderbackend.h"
#include "graphics/text/textlayoutoverlay.h"
#include "platform/display/framestats.h"
#include "tests/graphics/renderertesting.h"

namespace {

using Kind = TRecordingRenderBackEnd::TCallKind;

// The overlay is handed to the renderer as a unique_ptr; the raw pointer kept here stays valid
// only as long as the renderer owns it.
class StatsOverlayTest : public RendererFixture {
protected:
    StatsOverlayTest() {
        auto made = std::make_unique<TTextLayoutOverlay>();
        overlay = made.get();
        renderer.SetStatsOverlay(std::move(made));
    }
    void DrawFrame() {
        ASSERT_TRUE(renderer.BeginDraw(false));
        renderer.EndDraw(true);
    }
    // Counts fill-rect calls of exactly 340 by 120 at the corner, which the tests use as the sign
    // that the overlay was drawn.
    size_t Fills() const {
        const auto& calls = recorder->GetCalls();
        return static_cast<size_t>(std::count_if(calls.begin(), calls.end(), [](const auto& call) {
            return call.kind == Kind::kFillRect && call.rect == TRect(0, 0, 340, 120);
        }));
    }

    TTextLayoutOverlay* overlay = nullptr;
};

// ToggleStatsOverlay returns the state from before the toggle: false when it turns the overlay on
// and true when it turns it off. The layout is created lazily, only on the first frame drawn while
// the overlay is on.
TEST_F(StatsOverlayTest, DrawnOnlyWhileToggledOnAndMadeOnItsFirstFrame) {
    DrawFrame();
    EXPECT_EQ(overlay->GetLayout(), nullptr);
    EXPECT_EQ(Fills(), 0u);

    EXPECT_FALSE(renderer.ToggleStatsOverlay());
    DrawFrame();
    ASSERT_NE(overlay->GetLayout(), nullptr);
    EXPECT_EQ(Fills(), 1u);
    EXPECT_EQ(overlay->GetLayout()->GetWidth(), 512);
    EXPECT_EQ(overlay->GetLayout()->GetHeight(), 512);
    // The overlay's 2D drawing must be closed before the back end's EndDraw, so EndDraw is the
    // last call.
    EXPECT_EQ(recorder->GetCalls().back().kind, Kind::kEndDraw);
    EXPECT_FALSE(renderer.InBegin2d());

    EXPECT_TRUE(renderer.ToggleStatsOverlay());
    DrawFrame();
    // The recorder was not cleared, so a count still at one means the frame drawn after switching
    // off added no fill.
    EXPECT_EQ(Fills(), 1u);
}

// -2047 / 1024 is reported as -1, not -2, so the division truncates toward zero, and 5000 / 1024
// gives 4. The fill is 2.5 times the 800 * 600 = 480000 pixels of the rect, which prints as 2.50x.
TEST_F(StatsOverlayTest, FiguresComeFromTheSettingsDividedTowardZero) {
    SetSetting("current_sprite_count", "42");
    SetSetting("texture_ram_allocated", "-2047");
    SetSetting("max_texture_ram_allocated", "5000");
    display::FrameStats frame{31, 12, 2, 3, 480000 * 2.5, {}};
    std::string text = TTextLayoutOverlay::FormatStatistics(59.5f, frame, TRect(0, 0, 800, 600)).c_str();
    EXPECT_EQ(text,
              "Kindlemoor Version 4.0.15.0<br>59.500000 FPS<tab pos='150'>Sprites: 42<br>"
              "Mem: 0kB<tab pos='150'>TexMem: -1kB<br>MaxMem: 0kB<tab pos='150'>MaxTexMem: 4kB<br>"
              "Draws: 31<tab pos='150'>Binds: 12<br>Targets: 2<tab pos='150'>Passes: 3<br>Fill: 2.50x<br>");
}

// Group i fills 4800 * i, which is 0.01 * i of the 480000-pixel screen. Only the ten largest are
// listed, in descending order, so groups 0 and 1 are dropped.
TEST_F(StatsOverlayTest, TheGroupsThatFilledMostFollowOneALineMostFirst) {
    display::FrameStats frame;
    for (int i = 0; i < 12; ++i) frame.groups.push_back({"group" + std::to_string(i), i, 0, 4800.0 * i});
    frame.groups[3].name.clear();
    std::string text = TTextLayoutOverlay::FormatStatistics(60, frame, TRect(0, 0, 800, 600)).c_str();
    // 15 is the length of "Fill: 0.00x<br>"; the frame's total fill is zero here.
    std::string groups = text.substr(text.find("Fill: 0.00x<br>") + 15);
    std::string expected;
    for (int i : {11, 10, 9, 8, 7, 6, 5, 4, 3, 2}) {
        std::string name = i == 3 ? "(unnamed)" : "group" + std::to_string(i);
        expected += name + "<tab pos='180'>Draws: " + std::to_string(i) + "<tab pos='280'>0." +
                    (i < 10 ? "0" : "") + std::to_string(i) + "x<br>";
    }
    EXPECT_EQ(groups, expected) << "the ten that filled most; a group without a name is told as unnamed";
}

TEST_F(StatsOverlayTest, TheFrameCountsComeFromTheBackEnd) {
    // Here the counts come from the back end's results, not from the settings.
    recorder->Results().frameStats = {7, 5, 1, 2, 240000, {}};
    renderer.ToggleStatsOverlay();
    DrawFrame();
    std::string text = overlay->GetLayout()->GetText().c_str();
    EXPECT_NE(text.find("Draws: 7<tab pos='150'>Binds: 5<br>Targets: 1<tab pos='150'>Passes: 2<br>Fill: 0.50x"),
              std::string::npos)
        << text;
}

TEST_F(StatsOverlayTest, TheOverlayLaysOutSevenLines) {
    renderer.ToggleStatsOverlay();
    DrawFrame();
    // The overlay text is laid out again in a fresh 512 by 512 layout. It has seven lines because
    // there is one per <br> of the header and no groups.
    TTextLayout layout(512, 512, "", 16, TColor4f(1, 0, 0, 1), 0, overlay->GetLayout()->GetText());
    ASSERT_EQ(layout.GetLines().size(), 7u);
    // The tab moves the second column 150 pixels in.
    EXPECT_FLOAT_EQ(layout.GetLines()[1]->runs[1].startX, 150);
}

}  // namespace
