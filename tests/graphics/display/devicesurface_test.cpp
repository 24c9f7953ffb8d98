/*
 * Tests TDxTextureData against the fake owner from TextureTest, whose recording device, host
 * counters, flags (squareOnly, lowMemory, ready) and brokenMarks stand for the display. A texture
 * gets its surface from CreateSurface or Load; Upload, Lock, Unlock, Clear and Blit work on that
 * surface. Release drops it and Restore remakes it, either by reloading the remembered file names
 * or by recreating the remembered size. The one data object is reused within a test, so a later
 * CreateSurface replaces the earlier surface, and device failures either mark the owner broken or
 * notify the host, depending on the result code.
 */
#include "graphics/display/devicesurface.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/graphics/texturetesting.h"

namespace {

using display::Result;

class DxTextureDataTest : public TextureTest {
protected:
    // Declared after the base, so owner already exists when the texture data is built around it.
    TDxTextureData data{owner};
};

// A 256x64 request on a square-only device gets a 256x256 surface with the image centred: border Y
// is (256-64)/2 = 96 and border X is 0. Width and height still report the 256x64 that was asked
// for.
TEST_F(DxTextureDataTest, SquareOnlyDevicesCentreTheRequestInASquare) {
    owner.squareOnly = true;
    ASSERT_TRUE(data.CreateSurface(256, 64, false));
    EXPECT_EQ(data.GetSurfaceWidth(), 256u);
    EXPECT_EQ(data.GetSurfaceHeight(), 256u);
    EXPECT_EQ(data.GetBorderX(), 0u);
    EXPECT_EQ(data.GetBorderY(), 96u);
    EXPECT_EQ(data.GetWidth(), 256u);
    EXPECT_EQ(data.GetHeight(), 64u);

    // kSimple skips the squaring, and remaking the surface releases the earlier one exactly once.
    data.SetOptions(TTextureData::kSimple);
    ASSERT_TRUE(data.CreateSurface(256, 64, false));
    EXPECT_EQ(data.GetSurfaceHeight(), 64u);
    EXPECT_EQ(owner.device.Count("ReleaseSurface"), 1);
}

// Alpha chooses between the X and A variants. Low-memory video drops to 16-bit formats, and
// kRenderTarget does not change the format.
TEST_F(DxTextureDataTest, FormatsFollowAlphaAndLowMemoryVideo) {
    struct Case {
        bool lowMemory;
        uint8_t options;
        display::Format format;
    };
    const Case cases[] = {
        {false, 0, display::Format::X8R8G8B8},
        {false, TTextureData::kAlpha, display::Format::A8R8G8B8},
        {true, 0, display::Format::R5G6B5},
        {true, TTextureData::kAlpha | TTextureData::kRenderTarget, display::Format::A4R4G4B4},
    };
    for (const Case& c : cases) {
        owner.lowMemory = c.lowMemory;
        data.SetOptions(c.options);
        ASSERT_TRUE(data.CreateSurface(8, 8, false));
        display::SurfaceDesc desc;
        ASSERT_TRUE(owner.device.GetSurfaceDesc(data.GetSurface(), desc));
        EXPECT_EQ(desc.format, c.format);
    }
}

// SurfaceLost while not ready and UnsupportedMode still return true with no surface. Out of video
// memory returns false and tells the host once; any other failure returns false silently.
TEST_F(DxTextureDataTest, CreationFailures) {
    struct Case {
        const char* what;
        Result result;
        bool ready;
        bool created;
        int outOfMemoryCalls;
    };
    const Case cases[] = {
        {"device not ready", Result::SurfaceLost, false, true, 0},
        {"unsupported mode", Result::UnsupportedMode, true, true, 0},
        {"out of video memory", Result::OutOfVideoMemory, true, false, 1},
        {"other error", Result::Failed, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The host counter accumulates across calls, so it is reset for each row.
        owner.host.outOfVideoMemoryCalls = 0;
        owner.ready = c.ready;
        owner.device.Script("CreateSurface", c.result);
        EXPECT_EQ(data.CreateSurface(16, 16, true), c.created);
        EXPECT_FALSE(data.HasSurface());
        EXPECT_EQ(owner.host.outOfVideoMemoryCalls, c.outOfMemoryCalls);
    }
    // The generic failure is logged as a DX Error line naming its code and source file.
    EXPECT_TRUE(log.Contains("DX Error:  (0x8876017c), File .\\dxtexturedata, Line"));
    // A zero width and a height of 1<<20 are both refused.
    EXPECT_FALSE(data.CreateSurface(0, 16, false));
    EXPECT_FALSE(data.CreateSurface(16, 1u << 20, false));
}

// Free memory is 64*64*4 = 16384 bytes. A 32x32 target needs 4096 bytes and stays 32-bit; a 64x64
// target needs all 16384 bytes, so it is still created but the host is told to restart in 16-bit.
TEST_F(DxTextureDataTest, RenderTargetsTooLargeForFreeVideoMemorySwitchTo16Bits) {
    display::DisplayCaps caps;
    caps.videoMemoryFree = 64 * 64 * 4;
    owner.device.SetDisplayCaps(caps);
    data.SetOptions(TTextureData::kRenderTarget);
    ASSERT_TRUE(data.CreateSurface(32, 32, false));
    EXPECT_EQ(owner.host.outOfVideoMemoryCalls, 0);
    ASSERT_TRUE(data.CreateSurface(64, 64, false));
    EXPECT_EQ(owner.host.outOfVideoMemoryCalls, 1);
    EXPECT_TRUE(log.Contains("TDxTextureData::CreateSurface: Out of Memory in 32 bit mode. Tagging to restart."));
}

// Uploading a 5-wide image into a 4-wide surface reads source rows 5 apart and clips. Locked row
// 1, column 3 is source index 1*5+3 = 8, which holds 9. The lock pitch is counted in pixels.
TEST_F(DxTextureDataTest, UploadLockAndClear) {
    ASSERT_TRUE(data.CreateSurface(4, 2, false));
    const uint32_t pixels[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    ASSERT_TRUE(data.Upload(5, 2, pixels));
    uint32_t* locked = nullptr;
    int pitch = 0;
    ASSERT_TRUE(data.Lock(locked, pitch));
    EXPECT_EQ(pitch, 4);
    EXPECT_EQ(locked[1 * pitch + 3], 9u);
    data.Unlock();
    EXPECT_EQ(owner.device.Count("Unlock"), 1);

    // One lost ColorFill makes Clear restore the surface and fill again, giving two fills and
    // zeroed pixels.
    owner.device.Script("ColorFill", Result::SurfaceLost);
    data.Clear();
    EXPECT_EQ(owner.device.Count("RestoreSurface"), 1);
    EXPECT_EQ(owner.device.Count("ColorFill"), 2);
    ASSERT_TRUE(data.Lock(locked, pitch));
    EXPECT_EQ(locked[1 * pitch + 3], 0u);

    // Once released, Upload and Lock both fail instead of touching a surface.
    data.Release();
    EXPECT_FALSE(data.HasSurface());
    EXPECT_FALSE(data.Upload(4, 2, pixels));
    EXPECT_FALSE(data.Lock(locked, pitch));
}

TEST_F(DxTextureDataTest, BlitToTheScreenAndItsFailures) {
    display::ScreenSetup screen;
    screen.width = 40;
    screen.height = 30;
    ASSERT_EQ(owner.device.CreateScreen(screen), Result::Ok);
    ASSERT_TRUE(data.CreateSurface(8, 8, false));
    // Only the first two texels are white; the rest are zero.
    const uint32_t white[64] = {0xFFFFFFFFu, 0xFFFFFFFFu};
    ASSERT_TRUE(data.Upload(8, 8, white));
    // Blitted at (3,4), back-buffer pixel (4,4) is texel (1,0), index 1, so it reads white.
    EXPECT_TRUE(data.Blit(3, 4, nullptr, nullptr));
    EXPECT_EQ(owner.device.GetCalls().back(), "Copy(" + std::to_string(data.GetSurface()) + ",1)");
    uint32_t pixel = 0;
    ASSERT_EQ(owner.device.ReadPixels(display::kBackBuffer, {4, 4, 5, 5}, &pixel), Result::Ok);
    EXPECT_EQ(pixel, 0xFFFFFFFFu);


    // A lost surface during Copy makes Blit fail and marks the owner broken once.
    owner.device.Script("Copy", Result::SurfaceLost);
    EXPECT_FALSE(data.Blit(0, 0, nullptr, nullptr));
    EXPECT_EQ(owner.brokenMarks, 1);

    // Reported once a run, whatever else fails later.
    owner.device.Script("Copy", Result::Failed);
    owner.device.Script("Copy", Result::Failed);
    EXPECT_FALSE(data.Blit(0, 0, nullptr, nullptr));
    // The count is taken after the first generic failure, so the second shows that no new report
    // is added.
    size_t reported = log.Count("DX Error");
    EXPECT_LE(reported, 1u);
    EXPECT_FALSE(data.Blit(0, 0, nullptr, nullptr));
    EXPECT_EQ(log.Count("DX Error"), reported);

    // A surface-less texture data as the last argument makes Blit fail.
    TDxTextureData empty(owner);
    EXPECT_FALSE(data.Blit(0, 0, nullptr, &empty));
}

TEST_F(DxTextureDataTest, RestoreReloadsTheImageFile) {
    WriteAsset("photo.png", EncodePng(RgbaPng(3, 3, [](int x, int y) { return 0xFF000000u | (x + 3 * y); })));
    // The "?mipmap" suffix is kept with the name, so Restore recreates the surface with mipmaps.
    ASSERT_TRUE(data.Load("photo.png?mipmap", ""));
    data.Release();
    // The call log is cleared so the count sees only what Restore does.
    owner.device.ClearCalls();
    ASSERT_TRUE(data.Restore());
    EXPECT_EQ(owner.device.Count("CreateSurface"), 1);
    display::SurfaceDesc desc;
    ASSERT_TRUE(owner.device.GetSurfaceDesc(data.GetSurface(), desc));
    EXPECT_TRUE(desc.mipmaps);
    uint32_t* pixels = nullptr;
    int pitch = 0;
    ASSERT_TRUE(data.Lock(pixels, pitch));
    // The image stores x + 3y, so row 2, column 1 holds 1 + 6 = 7 with opaque alpha.
    EXPECT_EQ(pixels[2 * pitch + 1], 0xFF000007u);
    data.Unlock();

    // The device fails while the file is there: the device is marked broken.
    owner.device.Script("CreateSurface", Result::Failed);
    EXPECT_FALSE(data.Restore());
    // The log names the file exactly as it was loaded, query suffix included.
    EXPECT_TRUE(log.Contains("TDxTextureData::Restore: Failed to restore from file photo.png?mipmap."));
    EXPECT_EQ(owner.brokenMarks, 1);

    // A file that is gone leaves the device alone.
    std::filesystem::remove(mTemp / "assets/photo.png");
    ClearVirtualFiles();
    EXPECT_FALSE(data.Restore());
    EXPECT_EQ(owner.brokenMarks, 1);
}

// Loading with a mask takes alpha from the mask: the result has alpha 0x80 from the mask pixel,
// not the image's 0xFF.
TEST_F(DxTextureDataTest, RestoreWithAMaskNamesBoth) {
    WriteAsset("photo.png", EncodePng(RgbaPng(2, 2, [](int, int) { return 0xFF123456u; })));
    WriteAsset("mask.png", EncodePng(RgbaPng(2, 2, [](int, int) { return 0xFF800000u; })));
    data.SetOptions(TTextureData::kAlpha);
    ASSERT_TRUE(data.Load("photo.png", "mask.png"));
    uint32_t* pixels = nullptr;
    int pitch = 0;
    ASSERT_TRUE(data.Lock(pixels, pitch));
    EXPECT_EQ(pixels[0], 0x80123456u);
    data.Unlock();
    std::filesystem::remove(mTemp / "assets/mask.png");
    std::filesystem::remove(mTemp / "assets/photo.png");
    ClearVirtualFiles();
    EXPECT_FALSE(data.Restore());
    EXPECT_TRUE(log.Contains("TDxTextureData::Restore: Failed to restore from file photo.png and mask.png."));
    // Missing files fail Restore but do not mark the device broken.
    EXPECT_EQ(owner.brokenMarks, 0);
}

// A texture made by CreateSurface is restored by recreating its size and clearing it once. If the
// device fails, the log reports the size and the owner is marked broken.
TEST_F(DxTextureDataTest, RestoreRemakesCreatedTextures) {
    data.SetOptions(TTextureData::kRenderTarget);
    ASSERT_TRUE(data.CreateSurface(64, 32, false));
    data.Release();
    owner.device.ClearCalls();
    ASSERT_TRUE(data.Restore());
    EXPECT_TRUE(data.HasSurface());
    EXPECT_EQ(owner.device.Count("ColorFill"), 1);

    owner.device.Script("CreateSurface", Result::Failed);
    EXPECT_FALSE(data.Restore());
    EXPECT_TRUE(log.Contains("TDxTextureData::Restore: Failed to restore 64x32 texture (64,32)"));
    EXPECT_EQ(owner.brokenMarks, 1);
}

}  // namespace
