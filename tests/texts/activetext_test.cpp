// Floating texts on their layer: updated with the frame time, drawn in
// order, and gone once their update says so.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/texts/activetext.h"
#include "graphics/text/textlayout.h"
#include "tests/widgets/widgetstesting.h"

namespace {

// Notes its updates, draws and end; its update answers keep.
class NotedText : public RActiveText {
public:
    NotedText(std::vector<std::string>& notes, const char* name, bool keep)
        : RActiveText(name, 100, 50, 80, 20, 1, "", 12, 1, 1, 1, 1), mNotes(notes), mName(name), mKeep(keep) {}
    ~NotedText() override { mNotes.push_back(mName + " gone"); }
    void Draw() override {
        mNotes.push_back(mName + " drawn");
        RActiveText::Draw();
    }
    bool Update(uint32_t frameTime) override {
        mNotes.push_back(mName + " " + std::to_string(frameTime));
        return mKeep;
    }

private:
    std::vector<std::string>& mNotes;
    std::string mName;
    bool mKeep;
};

// Rises 40 pixels at each update and is done at its third.
class RisingText : public RActiveText {
public:
    RisingText() : RActiveText("+$5", 400, 300, 80, 20, 1, "", 12, 1, 1, 1, 1) {}
    bool Update(uint32_t) override {
        mY -= 40;
        return ++mUpdates < 3;
    }

private:
    int mUpdates = 0;
};

bool Within(const TRect& a, const TRect& b) {
    return a.left >= b.left && a.top >= b.top && a.right <= b.right && a.bottom <= b.bottom;
}

class ActiveTextTest : public WidgetsTest {
protected:
    void Step(uint32_t milliseconds) {
        timer.Advance(milliseconds);
        dialog->RunTasks(0);
    }
    // Draws the next frame; the part of the screen it redrew, the whole
    // screen when it drew unclipped.
    TRect Frame() {
        recorder->ClearCalls();
        TickAt(services.now + 100);
        for (const auto& call : Calls(TRecordingRenderBackEnd::kSetClip)) {
            if (!call.rect.IsEmpty()) return call.rect;
        }
        return TRect(0, 0, 800, 600);
    }
    std::vector<std::string> notes;
};

TEST_F(ActiveTextTest, TheTextTakesItsInitialTextAndDrawsInItsCentredBox) {
    RActiveText text("+$5", 100, 50, 80, 20, 1, "", 12, 1, 0, 0, 1);
    ASSERT_NE(text.GetLayout(), nullptr);
    EXPECT_STREQ(text.GetLayout()->GetText().c_str(), "+$5");
    text.SetText("+$6");
    EXPECT_STREQ(text.GetLayout()->GetText().c_str(), "+$6");
    EXPECT_TRUE(text.Update(16));
}

TEST_F(ActiveTextTest, ATextDoneInItsFirstUpdateIsNeverDrawn) {
    auto* layer = Make<RActiveTextLayer>("{ x = 0, y = 0, w = 800, h = 600 }");
    layer->AddText(new NotedText(notes, "stay", true));
    layer->AddText(new NotedText(notes, "once", false));
    layer->AddText(nullptr);
    EXPECT_EQ(layer->GetTextCount(), 2u);
    Step(16);
    Step(20);
    DrawWindow(layer);
    EXPECT_EQ(notes, (std::vector<std::string>{"stay 0", "once 0", "once gone", "stay 20", "stay drawn"}));
    EXPECT_EQ(layer->GetTextCount(), 1u);
    layer->Clear();
    EXPECT_EQ(notes.back(), "stay gone");
    EXPECT_EQ(layer->GetTextCount(), 0u);
}

// A rising text redraws where it was and where it is at each step, and where
// it was once more when it goes; no more of the screen than that.
TEST_F(ActiveTextTest, ARisingTextRedrawsWhereItWasAndIsAndWhereItWasWhenItGoes) {
    auto* layer = Make<RActiveTextLayer>("{ x = 0, y = 0, w = 800, h = 600 }");
    Frame();
    ASSERT_FALSE(manager->IsInvalid());
    layer->AddText(new RisingText());
    TRect added = Frame();
    EXPECT_TRUE(Within(TRect(360, 290, 440, 310), added));
    EXPECT_TRUE(Within(added, TRect(340, 270, 460, 330)));
    const struct {
        TRect was, is;
    } steps[] = {
        {TRect(360, 290, 440, 310), TRect(360, 250, 440, 270)},
        {TRect(360, 250, 440, 270), TRect(360, 210, 440, 230)},
        {TRect(360, 210, 440, 230), TRect(360, 210, 440, 230)},  // gone
    };
    for (const auto& step : steps) {
        Step(16);
        TRect redrawn = Frame();
        EXPECT_TRUE(Within(step.was, redrawn) && Within(step.is, redrawn));
        EXPECT_TRUE(Within(redrawn, TRect(340, step.is.top - 20, 460, step.was.bottom + 20)));
    }
    EXPECT_EQ(layer->GetTextCount(), 0u);
    Frame();
    EXPECT_FALSE(manager->IsInvalid());
}

TEST_F(ActiveTextTest, TheLayerDeletesItsTextsWithIt) {
    auto* layer = Make<RActiveTextLayer>("{ x = 0, y = 0, w = 800, h = 600 }");
    layer->AddText(new NotedText(notes, "a", true));
    dialog->RemoveChild(layer);
    delete layer;
    EXPECT_EQ(notes, (std::vector<std::string>{"a gone"}));
}

}  // namespace
