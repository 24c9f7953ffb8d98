// The image window built by "Bitmap" descriptions: its size from the
// texture, scale and quarter turn, the opaque flag and missing images.
#include <gtest/gtest.h>

#include "graphics/texture.h"
#include "widgets/image.h"
#include "widgettesting.h"

namespace {

// Two images, wide.png at 64 x 32 and clear.png at 8 x 8, are registered before each test. Find
// searches the top modal's whole tree and casts the result to TImage.
class ImageTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        Image("wide.png", 64, 32, 0xFF804020u, false);
        Image("clear.png", 8, 8, 0x80FFFFFFu);
    }
    TImage* Find(const char* name) { return CastToTImage(manager->GetTopModal()->FindChildWindow(name, -1)); }
};

// The size is the texture size times the scale: 64 x 32 at scale 2 gives 128 x 64. Rotation swaps
// the sides, and turning it off restores the unturned size at once.
TEST_F(ImageTest, TheWindowTakesTheTextureSizeTimesTheScaleTurnedWhenRotated) {
    Dialog("{ typename = 'Bitmap', name = 'plain', image = 'wide.png', scale = 2 }, "
           "{ typename = 'Bitmap', name = 'turned', image = 'wide.png', scale = 2, rotate = true }, "
           "{ typename = 'Bitmap', name = 'odd', image = 'wide.png', scale = 0.3 }");
    ASSERT_NE(Find("plain"), nullptr);
    EXPECT_EQ(Find("plain")->GetWidth(), 128);
    EXPECT_EQ(Find("plain")->GetHeight(), 64);
    EXPECT_EQ(Find("turned")->GetWidth(), 64);
    EXPECT_EQ(Find("turned")->GetHeight(), 128);
    // 19.2 and 9.6 round to the nearest pixel.
    EXPECT_EQ(Find("odd")->GetWidth(), 19);
    EXPECT_EQ(Find("odd")->GetHeight(), 10);
    EXPECT_STREQ(Find("plain")->GetClassName(), "TImage");

    TImage* turned = Find("turned");
    turned->SetRotate(false);
    EXPECT_EQ(turned->GetWidth(), 128);
    EXPECT_EQ(turned->GetHeight(), 64);
}

TEST_F(ImageTest, OnlyFullAlphaOnAnOpaqueTextureKeepsTheOpaqueFlag) {
    Dialog("{ typename = 'Bitmap', name = 'solid', image = 'wide.png' }, { typename = 'Bitmap', name = 'clear', image = 'clear.png' }");
    struct Case {
        const char* image;
        float alpha;
        bool opaque;
    };
    const Case cases[] = {
        {"solid", 1.0f, true}, {"solid", 0.5f, false}, {"solid", 0.999f, false}, {"clear", 1.0f, false},
    };
    for (const Case& c : cases) {
        TImage* image = Find(c.image);
        image->SetAlpha(c.alpha);
        EXPECT_EQ((image->GetFlags() & TWindow::kFullSize) != 0, c.opaque) << c.image << " at " << c.alpha;
        EXPECT_FLOAT_EQ(image->GetAlpha(), c.alpha);
    }
}

// The alpha option drops the flag even on the solid image. A numeric vflip of 1 sets its mirror
// just as hflip = true does.
TEST_F(ImageTest, AnAlphaImageLosesTheOpaqueFlagAndMirrorsAreKept) {
    Dialog("{ typename = 'Bitmap', name = 'pic', image = 'wide.png', alpha = true, hflip = true, vflip = 1 }");
    TImage* image = Find("pic");
    EXPECT_EQ(image->GetFlags() & TWindow::kFullSize, 0u);
    EXPECT_EQ(image->GetDrawFlags(), TDrawState::kMirrorHorizontal | TDrawState::kMirrorVertical);
    // The alpha option: the texture carries an alpha channel though the image has none.
    EXPECT_TRUE(image->GetTexture()->GetTextureData()->HasOption(TTextureData::kAlpha));
}

TEST_F(ImageTest, AMissingImageLeavesAnEmptyWindowWithoutTexture) {
    Dialog("{ typename = 'Bitmap', name = 'gone', image = 'none.png' }, { typename = 'Bitmap', name = 'pic', image = 'wide.png' }");
    EXPECT_FALSE(Find("gone")->HasTexture());
    EXPECT_EQ(Find("gone")->GetWidth(), 0);
    EXPECT_EQ(Eval("ImageLoaded('gone')"), "false");
    EXPECT_EQ(Eval("ImageLoaded('pic')"), "true");

    ASSERT_EQ(Run("_SetBitmap('pic', 'none.png', 1)"), "");
    EXPECT_EQ(Eval("ImageLoaded('pic')"), "false");
    EXPECT_EQ(Find("pic")->GetWidth(), 0);
    EXPECT_EQ(Find("pic")->GetHeight(), 0);
    Find("pic")->SetAlpha(1.0f);
    EXPECT_EQ(Find("pic")->GetFlags() & TWindow::kFullSize, 0u);
    Find("pic")->SetRotate(true);
    EXPECT_EQ(Find("pic")->GetWidth(), 0);

    ASSERT_EQ(Run("_SetBitmap('pic', 'wide.png', 0.5)"), "");
    EXPECT_EQ(Eval("ImageLoaded('pic')"), "true");
    EXPECT_EQ(Find("pic")->GetWidth(), 16);
    EXPECT_EQ(Find("pic")->GetHeight(), 32);
}

// The manager draws nothing under a dialog that an opaque image of its full
// size covers; an image that lets anything through, or leaves a margin, keeps
// the windows below drawn.
TEST_F(ImageTest, AnOpaqueImageOfTheDialogsSizeHidesTheWindowsBelowIt) {
    // Each case pushes "below", opens the dialog, forces a redraw and ticks one second on. It then
    // expects either no draws at all or the screen and "below" drawn, and pops "below" again.
    // Scale 0.5 leaves 400 x 300, and wide.png is only 64 x 32, so both leave a margin.
    Image("screen.png", 800, 600, 0xFF204060u, false);
    Image("screen_clear.png", 800, 600, 0xFF204060u);
    struct Case {
        const char* description;
        bool covers;
    };
    const Case cases[] = {
        {"image = 'screen.png'", true},
        {"image = 'screen.png', alpha = true", false},
        {"image = 'screen_clear.png'", false},
        {"image = 'screen.png', scale = 0.5", false},
        {"image = 'wide.png'", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        Push("below");
        TModalWindow* dialog = Dialog(std::string("{ typename = 'Bitmap', name = 'backdrop', ") + c.description + " }");
        manager->Invalidate();
        journal.entries.clear();
        TickAt(services.now + 1000);
        EXPECT_EQ(journal.Draws(), c.covers ? "" : "_screen_:draw below:draw");
        EXPECT_EQ((dialog->GetFlags() & TWindow::kFullSize) != 0, c.covers);
        manager->PopModal("below");
    }
}

// Taken in and out of covering as its image and alpha change.
TEST_F(ImageTest, ADialogCoversBelowOnlyWhileItsImageIsOpaqueAndWhole) {
    // The dialog's flag follows its image. It is clear with no image, set by the full-size solid
    // image, cleared at alpha 0.5 and restored at 1. Swapping in the 64 x 32 image clears it
    // again.
    Image("screen.png", 800, 600, 0xFF204060u, false);
    TModalWindow* dialog = Dialog("{ typename = 'Bitmap', name = 'backdrop' }");
    EXPECT_EQ(dialog->GetFlags() & TWindow::kFullSize, 0u);
    ASSERT_EQ(Run("_SetBitmap('backdrop', 'screen.png', 1)"), "");
    EXPECT_NE(dialog->GetFlags() & TWindow::kFullSize, 0u);
    Find("backdrop")->SetAlpha(0.5f);
    EXPECT_EQ(dialog->GetFlags() & TWindow::kFullSize, 0u);
    Find("backdrop")->SetAlpha(1.0f);
    EXPECT_NE(dialog->GetFlags() & TWindow::kFullSize, 0u);
    ASSERT_EQ(Run("_SetBitmap('backdrop', 'wide.png', 1)"), "");
    EXPECT_EQ(dialog->GetFlags() & TWindow::kFullSize, 0u);
}

}  // namespace
