// Text sprites: defaults and descriptions, labels, the mark-up of bold,
// italic and outline, margins and box sizes, where the text and its shadow
// are drawn on the recording back end, and which changes are redrawn.
#include "game/sprites/textsprite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "core/scripting/luaobject.h"
#include "core/windows/platformlink.h"
#include "graphics/dirtyregion.h"
#include "foundation/text/stringtable.h"
#include "graphics/text/qmminivecdraw.h"
#include "graphics/text/textlayout.h"
#include "tests/objects/objecttesting.h"

namespace {

// Answers only the string table.
class StringsLink : public TPlatformLink {
public:
    // Every override but GetStringTable answers false, empty or does nothing.
    bool IsSystemCursorShown() const override { return false; }
    void ShowSystemCursor(bool) override {}
    void SetMouseBlocked(bool) override {}
    void FlipToGdiSurface() override {}
    void ResetMouseImage() override {}
    void FocusGameWindow() override {}
    bool OpenBrowser(const TString&) override { return false; }
    // Strings is never filled here, so a localised lookup finds no entry.
    const TStringTable* GetStringTable() const override { return &strings; }
    TString GetClipboardText() const override { return TString(); }

    TStringTable strings;
};

// What the draws since the last clear covered.
struct Ink {
    int draws = 0;
    // The edges start inverted so the first vertex sets all four. With no draws they stay at ±1e9.
    float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
    // This is the diffuse of the first vertex of the first drawn batch, which tells whether the
    // shadow or the text is drawn first.
    uint32_t firstColour = 0;
};

class TextSpriteTest : public ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        shapes = std::make_unique<TQmMiniVecDraw>(Renderer());
        // The vector drawer on the recording renderer is made the global instance for the whole
        // test.
        TQmMiniVecDraw::SetInstance(shapes.get());
    }
    void TearDown() override {
        // The instance is cleared before the drawer is freed, so it never points at freed memory.
        TQmMiniVecDraw::SetInstance(nullptr);
        shapes.reset();
        ObjectTest::TearDown();
    }

    std::shared_ptr<VTextSprite> LoadedText(const char* global) {
        auto sprite = VTextSprite::Create();
        // The table from GetGlobalTable is held here and freed once Load has read it.
        std::unique_ptr<TLuaTable> table(script.GetGlobalTable(global));
        sprite->Load(*table);
        return sprite;
    }

    Ink DrawnInk(const std::shared_ptr<VSprite>& sprite) {
        // Earlier recorded calls are dropped, so the ink covers only this scene.
        recorder->ClearCalls();
        DrawScene(sprite);
        Ink ink;
        for (const TRecordingRenderBackEnd::TCall& call : recorder->GetCalls()) {
            if (call.kind != TRecordingRenderBackEnd::kDrawVertices || call.vertices.empty()) continue;
            // The post-increment means only the first counted call sees 0 and records its colour.
            if (ink.draws++ == 0) ink.firstColour = call.vertices.front().diffuse;
            for (const TRenderVertex& vertex : call.vertices) {
                ink.left = std::min(ink.left, vertex.x);
                ink.top = std::min(ink.top, vertex.y);
                ink.right = std::max(ink.right, vertex.x);
                ink.bottom = std::max(ink.bottom, vertex.y);
            }
        }
        return ink;
    }

    std::unique_ptr<TQmMiniVecDraw> shapes;
};

TEST_F(TextSpriteTest, DefaultsAndADescription) {
    auto plain = VTextSprite::Create();
    EXPECT_FALSE(plain->IsMouseEnabled());
    EXPECT_EQ(plain->GetLayout()->GetFlags(), 5);
    // A fresh sprite takes no mouse input, has layout flags 5 and empty text bounds.
    EXPECT_EQ(plain->GetTextBounds(), TRect(0, 0, 0, 0));

    Define(R"( caption = { label = "#Fresh", name = "Caption", w = 120, h = 40, x = 5, y = 7, layer = 3,
                           spriteLayer = 2, flags = 0, bold = true, font = { "", 14, { 1, 0, 0, 1 } },
                           margin = { 4, 2 } } )");
    auto caption = LoadedText("caption");
    // The leading hash is dropped and the rest is taken as written.
    EXPECT_STREQ(caption->GetText().c_str(), "Fresh");
    EXPECT_STREQ(caption->GetName().c_str(), "Caption");
    EXPECT_EQ(caption->GetPosition(), TVec2(5, 7));
    EXPECT_EQ(caption->GetLayer(), 3);
    EXPECT_EQ(caption->GetSpriteLayer(), 2);
    TTextLayout* layout = caption->GetLayout();
    // bold = true wraps the layout text in b tags, while GetText keeps the plain text.
    EXPECT_STREQ(layout->GetText().c_str(), "<b>Fresh</b>");
    EXPECT_EQ(layout->GetWidth(), 116);  // absent margins count 0
    // The height is 40 less the top margin of 2.
    EXPECT_EQ(layout->GetHeight(), 38);
    // flags = 0 from the description replaces the default 5.
    EXPECT_EQ(layout->GetFlags(), 0);
}

TEST_F(TextSpriteTest, LabelsAreLocalisedUnlessTheyBeginWithAHash) {
    StringsLink link;
    // The link is a local, so it is set for this test only and cleared at the end before it goes
    // out of scope.
    SetPlatformLink(&link);
    Define(R"( word = { label = "#greeting" } label = { label = "greeting" } none = { w = 10 } )");
    // A label with a hash is used literally, without the hash.
    EXPECT_STREQ(LoadedText("word")->GetText().c_str(), "greeting");
    EXPECT_STREQ(LoadedText("label")->GetText().c_str(), "#####");  // not in the table
    // With no label the text is empty.
    EXPECT_STREQ(LoadedText("none")->GetText().c_str(), "");
    SetPlatformLink(nullptr);
}

TEST_F(TextSpriteTest, TagsNestBoldInItalicInOutline) {
    auto sprite = VTextSprite::Create();
    sprite->SetText("hi");
    sprite->SetBold(true);
    sprite->SetItalic(true);
    // Bold nests inside italic.
    EXPECT_STREQ(sprite->GetLayout()->GetText().c_str(), "<i><b>hi</b></i>");

    const struct {
        TColor4f colour;
        int size;
        const char* expected;
    } cases[] = {
        {TColor4f(1, 0.5f, 0, 1), 2, "<outline color='ff7f00' size=2><i><b>hi</b></i></outline>"},
        {TColor4f(2, -1, 0.5f, 1), 1, "<outline color='ff007f' size=1><i><b>hi</b></i></outline>"},
        {TColor4f(1, 1, 1, 1), 0, "<i><b>hi</b></i>"},
    };
    // Each channel is clamped to 0..1 and scaled to 255 with truncation: 0.5 gives 7f, 2 gives ff
    // and -1 gives 00. Size 0 drops the outline tag.
    for (const auto& test : cases) {
        sprite->SetOutline(test.colour, test.size);
        EXPECT_STREQ(sprite->GetLayout()->GetText().c_str(), test.expected);
    }
    sprite->SetBold(false);
    // Clearing bold leaves only italic, since the size 0 case already removed the outline.
    EXPECT_STREQ(sprite->GetLayout()->GetText().c_str(), "<i>hi</i>");
}

TEST_F(TextSpriteTest, MarginsWidenTheBoundsAndNeverLeaveANegativeLayout) {
    Define(R"( plain = { label = "#Wag", w = 200, h = 60, flags = 0 }
               margins = { label = "#Wag", w = 210, h = 70, flags = 0, margin = { 4, 2, 6, 8 } }
               tight = { label = "#Wag", w = 15, h = 12, margin = { 10, 10, 10, 10 } } )");
    // Plain has no margins, and its bounds are the reference for margins.
    TRect plain = LoadedText("plain")->GetTextBounds();
    ASSERT_GT(plain.right, plain.left);
    auto margins = LoadedText("margins");
    // Width 210 less the left 4 and right 6 margins leaves 200, the same layout as plain. The
    // order of margins is left, top, right, bottom, so the bounds grow by exactly those margins.
    EXPECT_EQ(margins->GetLayout()->GetWidth(), 200);
    EXPECT_EQ(margins->GetTextBounds(),
              TRect(plain.left - 4, plain.top - 2, plain.right + 6, plain.bottom + 8));

    auto tight = LoadedText("tight");
    // 15 - 20 and 12 - 20 would be negative, so both sizes clamp to 0.
    EXPECT_EQ(tight->GetLayout()->GetWidth(), 0);
    EXPECT_EQ(tight->GetLayout()->GetHeight(), 0);
    tight->SetBoxSize(30, 45);
    // The layout is 30 - 20 = 10 wide and 45 - 20 = 25 high.
    EXPECT_EQ(tight->GetLayout()->GetWidth(), 10);
    EXPECT_EQ(tight->GetLayout()->GetHeight(), 25);
    tight->SetBoxSize(5, 5);
    // 5 - 20 again clamps to 0.
    EXPECT_EQ(tight->GetLayout()->GetWidth(), 0);
}

TEST_F(TextSpriteTest, DrawsAtTheRoundedPositionPlusTheMargins) {
    Define(R"( at0 = { label = "#Wag", w = 200, h = 60, flags = 0, font = { "", 20, { 1, 1, 1, 1 } } }
               moved = { label = "#Wag", w = 200, h = 60, flags = 0, font = { "", 20, { 1, 1, 1, 1 } },
                         x = 10.6, y = 20.4, margin = { 4, 2, 0, 0 } } )");
    Ink base = DrawnInk(LoadedText("at0"));
    ASSERT_GT(base.draws, 0);
    Ink moved = DrawnInk(LoadedText("moved"));
    // x 10.6 rounds to 11, plus the left margin of 4, which makes 15.
    EXPECT_FLOAT_EQ(moved.left - base.left, 11 + 4);
    // y 20.4 rounds to 20, plus the top margin of 2, which makes 22.
    EXPECT_FLOAT_EQ(moved.top - base.top, 20 + 2);

    // An owner moves the text; its scale does not reach it.
    auto owner = VObject::Create("owner", "test", 0);
    owner->SetPosition(TVec2(100, 50));
    owner->SetScale(3, 3);
    owner->AddChild(LoadedText("at0"));
    Ink owned = DrawnInk(owner);
    EXPECT_FLOAT_EQ(owned.left - base.left, 100);
    EXPECT_FLOAT_EQ(owned.top - base.top, 50);
    // The owner's scale of 3 leaves the width of the ink unchanged.
    EXPECT_FLOAT_EQ(owned.right - owned.left, base.right - base.left);
}

// The bounds decide what is redrawn when the text changes or moves.
TEST_F(TextSpriteTest, TheBoundsHoldEverythingTheTextDraws) {
    Define(R"( font = { "", 20, { 1, 1, 1, 1 } }
               cases = {
                 { label = "#Wag", w = 200, h = 60, flags = 0, font = font },
                 { label = "#Wag", w = 200, h = 60, flags = 0, font = font, x = 10.6, y = 20.4,
                   margin = { 4, 2, 6, 8 } },
                 { label = "#Wag", w = 200, h = 60, flags = 0, font = font, shadow = { 3, 5 } },
                 { label = "#Wag", w = 200, h = 60, flags = 0, font = font, shadow = { -4, -6 } },
                 { label = "#Wag", w = 200, h = 60, flags = 0, font = font, outline = { { 0, 0, 0, 1 }, 2 } },
                 { label = "#Wagwagwagwag wag", w = 30, h = 100, flags = 0, font = font },
                 { label = "#Wag", w = 200, h = 60, flags = 0, font = font, rotation = { 0, 0, 90 } },
                 { label = "#Wag", w = 200, h = 60, flags = 0, font = font, rotation = { -20, -10, 120 },
                   margin = { 4, 2, 6, 8 }, shadow = { 3, 5 } },
               } )");
    // Lua indices are 1-based, so 1..8 are the eight entries of cases.
    for (int i = 1; i <= 8; ++i) {
        SCOPED_TRACE(i);
        // The case is copied to the global one so that LoadedText can read it by name.
        Define("one = cases[" + std::to_string(i) + "]");
        auto text = LoadedText("one");
        auto owner = VObject::Create("owner", "test", 0);
        owner->SetPosition(TVec2(100, 50));
        owner->AddChild(text);
        Ink ink = DrawnInk(owner);
        ASSERT_GT(ink.draws, 0);
        // The owner's draw state is composed with a state at the origin, giving the state the text
        // is placed under for GetOwnDrawnBounds.
        TDrawState placed = TDrawState::Compose(owner->GetDrawState(), TDrawState(TVec2(0, 0), 1, 1, 0));
        TRect bounds = text->GetOwnDrawnBounds(placed);
        // Each ink edge is rounded outward to whole pixels before it is compared, so a fractional
        // vertex still has to fall inside the bounds.
        EXPECT_LE(bounds.left, std::floor(ink.left));
        EXPECT_LE(bounds.top, std::floor(ink.top));
        EXPECT_GE(bounds.right, std::ceil(ink.right));
        EXPECT_GE(bounds.bottom, std::ceil(ink.bottom));
    }
}

// A change of any setting from a scene at rest redraws where the text was
// and is; settings set as they were redraw nothing. The text is centred, so
// each margin moves it.
TEST_F(TextSpriteTest, EveryChangedSettingIsHandedOverToBeRedrawn) {
    Define(R"( base = { label = "#Wag", w = 200, h = 60, x = 40, y = 30, font = { "", 20, { 1, 1, 1, 1 } },
                        margin = { 4, 2, 6, 8 }, rotation = { 10, 5, 15 }, shadow = { 3, 5, { 0, 0, 0, 1 } },
                        outline = { { 0, 0, 0, 1 }, 1 } }
               scale = { label = "#Wag", scale = 1.5 }
               marginLeft = { label = "#Wag", margin = { 9, 2, 6, 8 } }
               marginTop = { label = "#Wag", margin = { 4, 7, 6, 8 } }
               marginRight = { label = "#Wag", margin = { 4, 2, 16, 8 } }
               marginBottom = { label = "#Wag", margin = { 4, 2, 6, 18 } }
               angle = { label = "#Wag", rotation = { 10, 5, 25 } }
               origin = { label = "#Wag", rotation = { 20, 15, 15 } }
               shadowOffset = { label = "#Wag", shadow = { 6, 5, { 0, 0, 0, 1 } } }
               shadowColour = { label = "#Wag", shadow = { 3, 5, { 1, 0, 0, 1 } } }
               again = { label = "#Wag", w = 200, h = 60, margin = { 4, 2, 6, 8 }, rotation = { 10, 5, 15 },
                         shadow = { 3, 5, { 0, 0, 0, 1 } } } )");
    struct Case {
        const char* what;
        std::function<void(VTextSprite& text)> change;
        bool redrawn;
    };
    // loading returns a change that loads the named global description into the existing sprite,
    // over its current settings.
    auto loading = [this](const char* global) {
        return [this, global](VTextSprite& text) {
            std::unique_ptr<TLuaTable> table(script.GetGlobalTable(global));
            text.Load(*table);
        };
    };
    const Case cases[] = {
        {"nothing", [](VTextSprite&) {}, false},
        {"the same settings loaded again", loading("again"), false},
        {"the text", [](VTextSprite& text) { text.SetText("Wig"); }, true},
        {"the font", [](VTextSprite& text) { text.SetFont("other"); }, true},
        {"the font size", [](VTextSprite& text) { text.SetFontSize(24); }, true},
        {"the flags", [](VTextSprite& text) { text.SetFlags(0); }, true},
        {"bold", [](VTextSprite& text) { text.SetBold(true); }, true},
        {"italic", [](VTextSprite& text) { text.SetItalic(true); }, true},
        {"the outline colour", [](VTextSprite& text) { text.SetOutline(TColor4f(1, 0, 0, 1), 1); }, true},
        {"the outline size", [](VTextSprite& text) { text.SetOutline(TColor4f(0, 0, 0, 1), 2); }, true},
        {"the colour", [](VTextSprite& text) { text.SetColor(TColor4f(0, 1, 0, 1)); }, true},
        {"the box size", [](VTextSprite& text) { text.SetBoxSize(150, 60); }, true},
        {"the scale", loading("scale"), true},
        {"the left margin", loading("marginLeft"), true},
        {"the top margin", loading("marginTop"), true},
        {"the right margin", loading("marginRight"), true},
        {"the bottom margin", loading("marginBottom"), true},
        {"the rotation's angle", loading("angle"), true},
        {"the rotation's origin", loading("origin"), true},
        {"the shadow's offset", loading("shadowOffset"), true},
        {"the shadow's colour", loading("shadowColour"), true},
    };
    // holds is true only when a single rectangle of the region covers rect whole. A rect split
    // over several rectangles does not count.
    auto holds = [](const TDirtyRegion& region, const TRect& rect) {
        return std::any_of(region.Rects().begin(), region.Rects().end(), [&](const TRect& kept) {
            return kept.left <= rect.left && kept.top <= rect.top && kept.right >= rect.right &&
                   kept.bottom >= rect.bottom;
        });
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new manager for each case, so no changed area from an earlier case carries over.
        manager = VSpriteManager::Create();
        manager->SetClock(&clock);
        auto text = LoadedText("base");
        manager->AddSprite(text);
        manager->Update();
        ASSERT_TRUE(Renderer().BeginDraw(false));
        manager->Draw();
        Renderer().EndDraw(false);
        // The first update and draw put the text on screen. This update and the take empty the
        // pending changes, so the next take holds only what the change caused.
        manager->Update();
        TDirtyRegion area;
        manager->TakeChangedArea(area);
        // The area the text handed over after the first draw is where it was before the change.
        TRect was = text->GetHandedOver().area;
        ASSERT_FALSE(was.IsEmpty());

        c.change(*text);
        timer.Advance(16);
        manager->Update();
        // The checks below need a region, not the whole window, so a false return fails the case.
        ASSERT_TRUE(manager->TakeChangedArea(area)) << "not the whole window";
        TRect is = text->GetHandedOver().area;
        // Unchanged settings must leave the region empty, and any changed setting must put
        // something in it.
        EXPECT_EQ(!area.IsEmpty(), c.redrawn);
        if (!c.redrawn) continue;
        // Both the old and the new area must be covered, since a change can move or shrink the
        // text.
        EXPECT_TRUE(holds(area, was));
        EXPECT_TRUE(holds(area, is));
    }
}

TEST_F(TextSpriteTest, ShadowIsDrawnFirstAtItsOffsetUnlessTheOffsetIsZero) {
    Define(R"( plain = { label = "#Wag", w = 200, h = 60, flags = 0, font = { "", 20, { 1, 1, 1, 1 } } }
               still = { label = "#Wag", w = 200, h = 60, flags = 0, font = { "", 20, { 1, 1, 1, 1 } },
                         shadow = { 0, 0, { 1, 0, 0, 1 } } }
               cast = { label = "#Wag", w = 200, h = 60, flags = 0, font = { "", 20, { 1, 1, 1, 1 } },
                        shadow = { 3, 5 } } )");
    Ink plain = DrawnInk(LoadedText("plain"));
    ASSERT_GT(plain.draws, 0);
    // Masking off the top byte leaves the colour without its alpha, and plain text's first draw is
    // not black.
    EXPECT_NE(plain.firstColour & 0x00FFFFFFu, 0u);
    Ink still = DrawnInk(LoadedText("still"));
    // A zero offset draws no shadow, even a red one, giving the same draw count and first colour
    // as plain.
    EXPECT_EQ(still.draws, plain.draws);
    EXPECT_EQ(still.firstColour, plain.firstColour);

    Ink cast = DrawnInk(LoadedText("cast"));
    // The shadow adds draws and comes first, in black.
    EXPECT_GT(cast.draws, plain.draws);
    EXPECT_EQ(cast.firstColour & 0x00FFFFFFu, 0u);  // black, the default shadow colour
    EXPECT_FLOAT_EQ(cast.left, plain.left);
    EXPECT_FLOAT_EQ(cast.top, plain.top);
    EXPECT_FLOAT_EQ(cast.right, plain.right + 3);
    // The shadow offset of (3, 5) extends the ink only to the right and the bottom.
    EXPECT_FLOAT_EQ(cast.bottom, plain.bottom + 5);
}

}  // namespace
