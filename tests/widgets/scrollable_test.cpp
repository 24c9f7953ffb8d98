// The scrolling window: children moved into the interior, positions along
// either axis, content that fits, ticks, and the scroll bar's messages.
#include <gtest/gtest.h>

#include <string>

#include "game/widgets/scrollable.h"
#include "widgets/slider.h"
#include "tests/widgets/widgetstesting.h"

namespace {

class ScrollableTest : public WidgetsTest {
protected:
    void TearDown() override {
        // The description goes before the script that holds it.
        style.reset();
        table.reset();
        WidgetsTest::TearDown();
    }
    // A 200 x 200 scrollable with the keys; add children before Finish.
    RScrollable* Begin(const std::string& keys) {
        EXPECT_EQ(Run("description = { x = 0, y = 0, w = 200, h = 200" + keys + " }"), "");
        table.reset(script->GetGlobalTable("description"));
        style = std::make_unique<TWindowStyle>(table.get());
        auto* scrollable = new RScrollable();
        dialog->AddChild(scrollable, false);
        // Children added between Init and PostInit are the ones sorted into the interior when
        // Finish calls PostInit.
        scrollable->Init(*style);
        return scrollable;
    }
    void Finish(RScrollable* scrollable) { scrollable->PostInit(*style); }
    TSlider* AddSlider(TWindow* parent) {
        auto* slider = new TSlider();
        parent->AddChild(slider, false);
        // The slider sits along the right edge, 10 pixels wide and as tall as the window.
        slider->SetPosition(190, 0);
        slider->SetSize(10, 200);
        return slider;
    }
    // A scrollable whose content is one child of that size.
    RScrollable* WithContent(int width, int height, const std::string& keys = "") {
        RScrollable* scrollable = Begin(keys);
        Child(scrollable, "content", TRect(0, 0, width, height));
        Finish(scrollable);
        return scrollable;
    }
    // The interior's top or left edge is negative by as many pixels as the content is scrolled.
    static int Top(RScrollable* scrollable) { return scrollable->GetInterior()->GetRect().top; }
    static int Left(RScrollable* scrollable) { return scrollable->GetInterior()->GetRect().left; }

    std::unique_ptr<TLuaTable> table;
    std::unique_ptr<TWindowStyle> style;
};

// A position is a fraction of the overflow. Content 300 tall in a 200-tall window overflows by
// 100, so 0.5 moves the interior to −50. Positions are clamped to [0, 1], NaN gives 0, and content
// that fits stays at 0. vscroll = false scrolls sideways instead.
TEST_F(ScrollableTest, PositionsAlongTheAxis) {
    const struct {
        int width;
        int height;
        const char* keys;
        float position;
        int offset;
        float kept;
    } cases[] = {
        {100, 300, "", 0.5f, -50, 0.5f},
        {100, 300, "", 1.0f, -100, 1.0f},
        {100, 300, "", 7.0f, -100, 1.0f},
        {100, 300, "", -1.0f, 0, 0.0f},
        {100, 300, "", NAN, 0, 0.0f},
        {100, 150, "", 0.5f, 0, 0.0f},
        {300, 100, ", vscroll = false", 0.5f, -50, 0.5f},
        {150, 100, ", vscroll = false", 0.5f, 0, 0.0f},
    };
    for (const auto& c : cases) {
        RScrollable* scrollable = WithContent(c.width, c.height, c.keys);
        scrollable->SetScrollPosition(c.position);
        // Only the cases with no keys scroll vertically.
        bool vertical = std::string(c.keys).empty();
        EXPECT_EQ(vertical ? Top(scrollable) : Left(scrollable), c.offset) << c.height << " at " << c.position;
        EXPECT_EQ(vertical ? Left(scrollable) : Top(scrollable), 0);
        EXPECT_EQ(scrollable->GetScrollPosition(), c.kept) << c.height << " at " << c.position;
    }
}

// An offset in pixels lands on that pixel, where a fraction of the length
// may fall a pixel short; it is clamped to the content, and the position and
// the scroll bar follow.
TEST_F(ScrollableTest, OffsetsInPixelsAlongTheAxis) {
    const struct {
        int length;
        bool vertical;
        int offset;
        int kept;
    } cases[] = {
        {300, true, 37, 37},    {300, true, 100, 100}, {300, true, 250, 100},
        {300, true, -5, 0},     {150, true, 30, 0},    {2096, true, 1441, 1441},
        {300, false, 37, 37},   {150, false, 30, 0},
    };
    // 250 is clamped to 300 − 200 = 100, and −5 to 0. In the 2096 case, the kept 1441 must read
    // back exactly as a pixel.
    for (const auto& c : cases) {
        RScrollable* scrollable = Begin(c.vertical ? "" : ", vscroll = false");
        TSlider* bar = AddSlider(scrollable);
        Child(scrollable, "content", c.vertical ? TRect(0, 0, 100, c.length) : TRect(0, 0, c.length, 100));
        Finish(scrollable);
        scrollable->SetScrollOffset(c.offset);
        const std::string where = std::to_string(c.length) + " long at " + std::to_string(c.offset);
        EXPECT_EQ(c.vertical ? Top(scrollable) : Left(scrollable), -c.kept) << where;
        EXPECT_EQ(c.vertical ? Left(scrollable) : Top(scrollable), 0) << where;
        EXPECT_EQ(scrollable->GetScrollOffset(), c.kept) << where;
        // The position is the offset over the overflow, for example 37 / 100. It is 0 when the
        // content fits.
        const float position = c.length > 200 ? static_cast<float>(c.kept) / static_cast<float>(c.length - 200) : 0.0f;
        EXPECT_FLOAT_EQ(scrollable->GetScrollPosition(), position) << where;
        EXPECT_FLOAT_EQ(bar->GetValue(), position) << where;
    }
}

TEST_F(ScrollableTest, TicksMoveByPixelsAndFittingContentStaysAtZero) {
    // Each tick moves 25 pixels. Five moves down would make 125, but the clamp holds at 100, and
    // one move up gives 75.
    RScrollable* scrollable = WithContent(100, 300, ", tick = 25");
    scrollable->ScrollDown();
    EXPECT_EQ(Top(scrollable), -25);
    scrollable->ScrollDown();
    scrollable->ScrollDown();
    scrollable->ScrollDown();
    scrollable->ScrollDown();
    EXPECT_EQ(Top(scrollable), -100);
    scrollable->ScrollUp();
    EXPECT_EQ(Top(scrollable), -75);
    // Content 150 tall, or exactly as tall as the window, cannot scroll either way.
    for (int height : {150, 200}) {
        RScrollable* fitting = WithContent(100, height);
        fitting->ScrollDown();
        EXPECT_EQ(Top(fitting), 0) << height;
        EXPECT_EQ(fitting->GetScrollPosition(), 0.0f) << height;
        fitting->ScrollUp();
        EXPECT_EQ(fitting->GetScrollPosition(), 0.0f) << height;
    }
}

TEST_F(ScrollableTest, ExceptedChildrenAndTheFirstSliderStay) {
    // Names in except stay on the scrollable, and so does the first slider, which becomes the
    // scroll bar. Everything else, including a second slider, moves into the interior. The
    // interior's height becomes the content's bottom, 400.
    RScrollable* scrollable = Begin(", except = { 'title', 'footer' }");
    Child(scrollable, "title", TRect(0, 0, 100, 20));
    Child(scrollable, "a", TRect(0, 0, 100, 150));
    TSlider* bar = AddSlider(scrollable);
    TSlider* second = AddSlider(scrollable);
    Child(scrollable, "b", TRect(0, 150, 100, 400));
    Finish(scrollable);
    EXPECT_EQ(scrollable->GetScrollBar(), bar);
    EXPECT_EQ(bar->GetParent(), scrollable);
    EXPECT_EQ(scrollable->FindChildWindow("title", 1)->GetParent(), scrollable);
    EXPECT_EQ(second->GetParent(), scrollable->GetInterior());
    EXPECT_EQ(scrollable->FindChildWindow("a", -1)->GetParent(), scrollable->GetInterior());
    EXPECT_EQ(scrollable->GetInterior()->GetParent(), scrollable);
    EXPECT_EQ(scrollable->GetInterior()->GetHeight(), 400);
    // PassToInterior moves a window added after PostInit into the interior.
    scrollable->PassToInterior(Child(dialog, "late", TRect(0, 0, 5, 5)));
    EXPECT_EQ(scrollable->FindChildWindow("late", -1)->GetParent(), scrollable->GetInterior());

    scrollable->SetScrollPosition(0.25f);
    // Setting the position also moves the scroll bar.
    EXPECT_EQ(bar->GetValue(), 0.25f);
    // A change to the bar reaches the scrollable only as a message. Once DeliverMessages runs,
    // value 1 moves the interior to −(400 − 200).
    bar->SetValue(1, false);
    manager->DeliverMessages();
    EXPECT_EQ(Top(scrollable), -200);
    EXPECT_EQ(scrollable->GetScrollPosition(), 1.0f);
}

TEST_F(ScrollableTest, WithoutASliderOnlyTicksScroll) {
    RScrollable* scrollable = WithContent(100, 300);
    EXPECT_EQ(scrollable->GetScrollBar(), nullptr);
    TMessage message(TMessage::kSliderValChanged, "bar", nullptr);
    // With no scroll bar, the slider's value message is not handled.
    EXPECT_FALSE(scrollable->OnMessage(&message));
}

}  // namespace
