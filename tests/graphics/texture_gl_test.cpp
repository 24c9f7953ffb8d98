// Textures drawn through the display handler on OpenGL, from image files in
// a pack, read back from the back buffer.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "displayhandlergltesting.h"
#include "foundation/assets/assetmanager.h"
#include "foundation/files/virtualfiles.h"
#include "graphics/image/jpegimage.h"
#include "graphics/texture.h"
#include "tests/graphics/image/imagetesting.h"
#include "tests/support/tempfolder.h"

namespace {

// A quarter of 255, truncated.
constexpr uint32_t kGrey = 0x3F3F3F;

// Opaque, and different in every pixel of a 64 x 32 image.
uint32_t DrawnPattern(int x, int y) {
    // Opaque alpha and blue 0x80, red x * 4 and green y * 8. For x below 64 and y below 32 both
    // stay within a byte, and each is a different multiple, so no two pixels match; (10, 3) gives
    // 0xFF281880.
    return 0xFF000000u | static_cast<uint32_t>(x * 4) << 16 | static_cast<uint32_t>(y * 8) << 8 | 0x80;
}

// Small images with transparent and opaque edges, of sizes that leave margins
// in their surfaces: a level's sprites.
const char* const kSprites[] = {"art/a.png", "art/b.png", "art/c.png"};

// Every pixel whose x + y is a multiple of 3 is fully transparent white, for example (1, 2). The
// others are opaque with blue 0x40 and red x * 12, which reaches 228 at x = 19 in the
// 20-pixel-wide sprite.
uint32_t SpriteA(int x, int y) {
    return (x + y) % 3 == 0 ? 0x00FFFFFFu : 0xFF000000u | static_cast<uint32_t>(x * 12) << 16 | 0x40;
}

// Alpha falls by 8 a row from 255, down to 23 on row 29 of the 30-row sprite. Red and blue are
// fixed by 0x2000F0, and green is x * 30; (2, 1) gives 0xF7203CF0.
uint32_t SpriteB(int x, int y) {
    return static_cast<uint32_t>(255 - y * 8) << 24 | 0x2000F0 | static_cast<uint32_t>(x * 30) << 8;
}

// Opaque with red 0xC0 and green (x ^ y) * 16. In the 16 x 16 sprite x ^ y stays below 16, so
// green reaches at most 240.
uint32_t SpriteC(int x, int y) {
    return 0xFF000000u | static_cast<uint32_t>((x ^ y) * 16) << 8 | 0xC00000;
}

// Appends the value low byte first: 0x01020304 becomes the bytes 04 03 02 01.
void PutInt32(std::string& bytes, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>(value >> (8 * i) & 0xFF);
}

// A pack file holding the entries, their data after the index.
std::string MakePack(const std::vector<std::pair<std::string, std::string>>& entries) {
    // The data starts after the 8-byte header ("QMPK" and the count) and the whole index. Each
    // index entry takes 9 bytes plus its name: one length byte, the name, then a 4-byte offset and
    // a 4-byte size. One entry named "art/a.png" puts the data at 8 + 18 = 26.
    size_t offset = 8;
    for (const auto& entry : entries) offset += 9 + entry.first.size();
    std::string index = "QMPK";
    PutInt32(index, static_cast<uint32_t>(entries.size()));
    std::string data;
    for (const auto& [name, bytes] : entries) {
        // The name's length takes a single byte.
        index += static_cast<char>(name.size());
        index += name;
        // An entry's offset is the data start plus the bytes of every entry written before it.
        PutInt32(index, static_cast<uint32_t>(offset + data.size()));
        PutInt32(index, static_cast<uint32_t>(bytes.size()));
        data += bytes;
    }
    return index + data;
}

class TextureGlTest : public DxGlTest {
protected:
    // The base setup runs first, and a fatal failure there skips the rest. The working folder then
    // moves into the temp folder, so the relative "assets" path resolves there. Virtual files are
    // cleared before the pack is scanned, and the asset manager is set before any texture is asked
    // for.
    void SetUp() override {
        DxGlTest::SetUp();
        if (HasFatalFailure()) return;
        mOldFolder = std::filesystem::current_path();
        std::filesystem::current_path(mFolder.Path());
        ClearVirtualFiles();
        SetAssetManager(&mAssets);
        // One RGB triple per pixel of a 64 x 32 image, matching the 3 components given to
        // EncodeJpeg. Red i * 7 wraps within a byte, green rises by one every 8 pixels, and blue
        // is fixed.
        std::vector<uint8_t> samples;
        for (int i = 0; i < 64 * 32; ++i) {
            samples.insert(samples.end(), {static_cast<uint8_t>(i * 7), static_cast<uint8_t>(i / 8), 0x60});
        }
        mFolder.Write("assets/art.qmp", MakePack({{"art/pattern.png", EncodePng(RgbaPng(64, 32, DrawnPattern))},
                                                  {"art/photo.jpg", EncodeJpeg(64, 32, 3, samples, 90)},
                                                  {"art/a.png", EncodePng(RgbaPng(20, 12, SpriteA))},
                                                  {"art/b.png", EncodePng(RgbaPng(7, 30, SpriteB))},
                                                  {"art/c.png", EncodePng(RgbaPng(16, 16, SpriteC))}}));
        // Registers the pack only after it has been written.
        ScanFolder("assets", "");
    }
    // Undoes SetUp in reverse: first the base teardown, then the asset manager, the virtual files
    // and the working folder.
    void TearDown() override {
        // Textures the renderer still holds go before the device.
        DxGlTest::TearDown();
        SetAssetManager(nullptr);
        ClearVirtualFiles();
        // mOldFolder stays empty when SetUp returned early, so the working folder is restored only
        // if it was changed.
        if (!mOldFolder.empty()) std::filesystem::current_path(mOldFolder);
    }

    // A frame cleared to grey that draws what the function draws inside a 2D block.
    template <typename Draw>
    void Frame(Draw draw) {
        // The assertions here leave Frame only, not the test that calls it. The fill makes every
        // pixel that is not drawn over kGrey.
        ASSERT_TRUE(mRenderer->BeginDraw(true));
        mRenderer->FillRect(TRect(0, 0, 800, 600), TColor4f(0.25f, 0.25f, 0.25f, 1));
        ASSERT_TRUE(mRenderer->Begin2d());
        draw();
        mRenderer->End2d();
        mRenderer->EndDraw(true);
    }

    // Pixels of the screen rectangle whose colour differs from expected(x, y), by RGB.
    template <typename Expected>
    int Mismatches(const TRect& area, Expected expected) {
        int wrong = 0;
        for (int y = area.top; y < area.bottom; ++y) {
            for (int x = area.left; x < area.right; ++x) {
                // XOR then the 0xFFFFFF mask compares red, green and blue only, so alpha never
                // counts.
                if ((Pixel(x, y) ^ expected(x, y)) & 0xFFFFFF) ++wrong;
            }
        }
        return wrong;
    }

    // The back buffer's pixels in the rectangle, rows from the top.
    std::vector<uint32_t> Pixels(const TRect& area) {
        // The width is widened to size_t before the multiply. A failed read is reported without
        // stopping the test, and the vector is still returned.
        std::vector<uint32_t> pixels(static_cast<size_t>(area.right - area.left) * (area.bottom - area.top));
        EXPECT_EQ(mDevice->ReadPixels(display::kBackBuffer, {area.left, area.top, area.right, area.bottom},
                                      pixels.data()),
                  display::Result::Ok);
        return pixels;
    }

    TempFolder mFolder;
    std::filesystem::path mOldFolder;
    TAssetManager mAssets;
};

TEST_F(TextureGlTest, PngAndJpegFromAPackDrawPixelExact) {
    // Option bits 0 give the drawable texture from the pack.
    std::shared_ptr<TTexture> png = TTexture::GetWithOptions("art/pattern.png", 0);
    std::shared_ptr<TTexture> jpeg = TTexture::GetWithOptions("art/photo.jpg", 0);
    ASSERT_TRUE(png && jpeg);
    Frame([&] {
        // DrawAt takes the image's centre. The 64 x 32 pattern at (132, 66) has its top-left pixel
        // at (100, 50) and ends before (164, 82).
        png->DrawAt(100 + 32, 50 + 16, 1, 1, 0, 0);
        jpeg->DrawAt(300 + 32, 50 + 16, 1, 1, 0, 0);
    });
    EXPECT_EQ(Mismatches(TRect(100, 50, 164, 82), [](int x, int y) { return DrawnPattern(x - 100, y - 50); }), 0);
    // One pixel past the left, right and bottom edges must remain grey, so the image is neither
    // shifted nor stretched by a pixel.
    EXPECT_EQ(Pixel(99, 50) & 0xFFFFFF, kGrey);
    EXPECT_EQ(Pixel(164, 81) & 0xFFFFFF, kGrey);
    EXPECT_EQ(Pixel(100, 82) & 0xFFFFFF, kGrey);

    uint32_t* decoded = nullptr;
    int width = 0, height = 0, side = 0;
    // JPEG is lossy, so the expected pixels come from decoding the same file again rather than
    // from the samples. side is the row length used to index the decoded pixels.
    ASSERT_TRUE(LoadJpeg("art/photo.jpg", decoded, width, height, side));
    // Both images are 64 pixels wide at the same height, so the JPEG occupies (300, 50) to (364,
    // 82).
    EXPECT_EQ(Mismatches(TRect(300, 50, 364, 82),
                         [&](int x, int y) { return decoded[static_cast<size_t>(y - 50) * side + (x - 300)]; }),
              0);
    FreeJpegPixels(decoded);
}

TEST_F(TextureGlTest, MirrorPivotAndSourceRectangleLandOnExactPixels) {
    std::shared_ptr<TTexture> png = TTexture::GetWithOptions("art/pattern.png", 0);
    ASSERT_TRUE(png);
    Frame([&] {
        // The pivot is left at its default, and the position gets the source rectangle's top-left.
        TDrawState state(TVec2(200, 100), 1, 1,
                         TDrawState::kMirrorHorizontal | TDrawState::kUsePivot | TDrawState::kUseSourceRect);
        // A 16 x 8 piece of the pattern: columns 8 to 23, rows 4 to 11.
        state.sourceRect = TRect(8, 4, 24, 12);
        png->Draw(state);
        // The whole 64 x 32 pattern, with its point (10, 20) placed on (400, 100), so its top-left
        // lands at (390, 80).
        state = TDrawState(TVec2(400, 100), 1, 1, TDrawState::kMirrorVertical | TDrawState::kUsePivot);
        state.pivot = TVec2(10, 20);
        png->Draw(state);
    });
    // Source columns 8..23 mirrored, rows 4..11, top-left at the position.
    EXPECT_EQ(Mismatches(TRect(200, 100, 216, 108),
                         [](int x, int y) { return DrawnPattern(23 - (x - 200), 4 + y - 100); }),
              0);
    // The pixels just past the block's right and bottom edges confirm it is 16 x 8 and not larger.
    EXPECT_EQ(Pixel(216, 100) & 0xFFFFFF, kGrey);
    EXPECT_EQ(Pixel(200, 108) & 0xFFFFFF, kGrey);
    // The pivot (10, 20) sits on the position; rows are mirrored.
    EXPECT_EQ(Mismatches(TRect(390, 80, 454, 112),
                         [](int x, int y) { return DrawnPattern(x - 390, 31 - (y - 80)); }),
              0);
}

TEST_F(TextureGlTest, APackedPngDrawsTheSameAfterTheDeviceWasLost) {
    std::shared_ptr<TTexture> png = TTexture::GetWithOptions("art/pattern.png", 0);
    ASSERT_TRUE(png);
    auto draw = [&] { png->DrawAt(132, 66, 1, 1, 0, 0); };
    auto expected = [](int x, int y) { return DrawnPattern(x - 100, y - 50); };
    // Several frames before the loss, so the texture is already in use on the device when the
    // device goes away.
    for (int i = 0; i < 3; ++i) Frame(draw);
    EXPECT_EQ(Mismatches(TRect(100, 50, 164, 82), expected), 0);

    mDevice->SimulateLoss();
    Frame(draw);
    // After the loss, one more frame must leave the handler usable, and the same pixels must
    // appear again.
    EXPECT_FALSE(mHandler->IsBroken());
    EXPECT_EQ(Mismatches(TRect(100, 50, 164, 82), expected), 0);
}

TEST_F(TextureGlTest, SpritesFromSeveralFilesShareDrawCallsAndLookAsOnTexturesOfTheirOwn) {
    // Mipmapped textures keep GL textures of their own, and drawn at their
    // size or larger they read their first level only.
    std::vector<std::shared_ptr<TTexture>> sprites, own;
    // Each file is loaded twice: once with option 0 and once mipmapped. The mipmapped copies form
    // the reference set, which is drawn with textures of their own.
    for (const char* name : kSprites) {
        sprites.push_back(TTexture::GetWithOptions(name, 0));
        own.push_back(TTexture::GetWithOptions(name, TTexture::kGetMipmap));
        ASSERT_TRUE(sprites.back() && own.back());
    }
    // Side by side, each at scales 1, 2 and 3, and a frame's draw calls.
    auto drawn = [&](const std::vector<std::shared_ptr<TTexture>>& textures, bool alternate) {
        uint64_t before = mDevice->GetDrawCallCount();
        Frame([&] {
            for (int scale = 1; scale <= 3; ++scale) {
                for (size_t i = 0; i < textures.size(); ++i) {
                    const std::shared_ptr<TTexture>& texture = alternate ? textures[i] : textures[0];
                    // Alpha is 1 and the scale is scale. Sprite i is centred at x = 80 + 120 i and
                    // y = 100 scale, so sprite 2 at scale 3 is centred on (320, 300). Everything
                    // stays inside the 400 x 400 area that is read back.
                    texture->DrawAt(80.0f + 120 * i, 100.0f * scale, 1, static_cast<float>(scale), 0, 0);
                }
            }
        });
        // Returns the frame's pixels together with the number of draw calls it made.
        return std::make_pair(Pixels(TRect(0, 0, 400, 400)), mDevice->GetDrawCallCount() - before);
    };
    auto [ownPixels, ownCalls] = drawn(own, true);
    auto [pagedPixels, pagedCalls] = drawn(sprites, true);
    EXPECT_TRUE(ownPixels == pagedPixels);
    // The option-0 sprites must look identical to the reference set while needing fewer draw
    // calls.
    EXPECT_GT(ownCalls, pagedCalls);
    // Drawing the first sprite nine times costs as many calls as alternating among all three.
    // Switching between the shared sprites therefore adds no calls.
    EXPECT_EQ(pagedCalls, drawn(sprites, false).second);

    mDevice->SimulateLoss();
    // An empty frame after the loss, before the handler is checked and the sprites are drawn
    // again.
    Frame([] {});
    ASSERT_FALSE(mHandler->IsBroken());
    // After the loss, the shared sprites must still match the reference pixels taken before it.
    EXPECT_TRUE(drawn(sprites, true).first == ownPixels);
}

TEST_F(TextureGlTest, NothingLandsOutside2dForSimpleTexturesOrFromBlitsInsideAFrame) {
    std::shared_ptr<TTexture> png = TTexture::GetWithOptions("art/pattern.png", 0);
    std::shared_ptr<TTexture> simple = TTexture::Get("art/pattern.png");
    ASSERT_TRUE(png && simple);
    ASSERT_TRUE(mRenderer->BeginDraw(true));
    mRenderer->FillRect(TRect(0, 0, 800, 600), TColor4f(0.25f, 0.25f, 0.25f, 1));
    // This DrawAt comes before Begin2d, and the two Blits fall inside a frame. None of the three
    // may change the screen.
    png->DrawAt(132, 66, 1, 1, 0, 0);
    png->Blit(100, 50, nullptr, nullptr);
    simple->Blit(100, 50, nullptr, nullptr);
    ASSERT_TRUE(mRenderer->Begin2d());
    // Inside the 2D block, but drawn from the pixel texture that Get returns.
    simple->DrawAt(132, 66, 1, 1, 0, 0);
    mRenderer->End2d();
    mRenderer->EndDraw(false);
    // The image's area plus a 4-pixel margin on each side must be grey throughout.
    EXPECT_EQ(Mismatches(TRect(96, 46, 168, 86), [](int, int) { return kGrey; }), 0);

    // Outside a frame, the pixel texture copies itself onto the screen.
    simple->Blit(100, 50, nullptr, nullptr);
    EXPECT_EQ(Mismatches(TRect(100, 50, 164, 82), [](int x, int y) { return DrawnPattern(x - 100, y - 50); }), 0);
}

}  // namespace
