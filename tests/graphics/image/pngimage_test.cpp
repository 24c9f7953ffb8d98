/*
 * Tests the PNG loader on memory and disk files. Each decode copies the side x side buffer, frees
 * it, and records whether the file carried alpha. The cases check placement in a zero-filled
 * power-of-two square and the conversion of every colour type and bit depth to one 32-bit layout.
 * They also check that interlacing leaves the pixels unchanged and that file gamma is corrected.
 * The rest cover the log lines for malformed files, the 4096-pixel limit on each side, and reading
 * through a pack file and loose files by virtual name.
 */
#include "graphics/image/pngimage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/files/virtualfiles.h"
#include "imagetesting.h"
#include "tests/foundation/files/virtualfilesfixture.h"
#include "tests/support/luatesting.h"

namespace {

// What a decode gave, with the buffer freed.
struct Decoded {
    bool ok = false;
    int width = 0, height = 0, side = 0;
    bool hasAlpha = false;
    std::vector<uint32_t> pixels;  // side x side

    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * side + x]; }
};

class PngImageTest : public VirtualFilesTest {
protected:
    // Decodes the bytes as the memory file "image.png".
    Decoded Decode(const std::string& bytes) {
        // The bytes stay in the fixture so the registered memory file's buffer outlives this call.
        mFiles.push_back(bytes);
        RegisterMemoryFile("image.png", mFiles.back().data(), mFiles.back().size());
        return DecodeFile("image.png");
    }

    Decoded DecodeFile(const char* name) {
        Decoded decoded;
        // A non-null starting value lets the failure branch check that LoadPng really set pixels
        // to nullptr.
        uint32_t* pixels = reinterpret_cast<uint32_t*>(&decoded);  // must be replaced or cleared
        decoded.ok = LoadPng(name, pixels, decoded.width, decoded.height, decoded.side, decoded.hasAlpha);
        if (!decoded.ok) {
            EXPECT_EQ(pixels, nullptr);
            return decoded;
        }
        // side * side values are copied, padding included, and the loader's buffer is then freed
        // with FreePngPixels.
        decoded.pixels.assign(pixels, pixels + static_cast<size_t>(decoded.side) * decoded.side);
        FreePngPixels(pixels);
        return decoded;
    }

    std::vector<std::string> mFiles;
    TestLog mLog;
};

// A colour for every pixel that tells where it came from.
uint32_t Pattern(int x, int y) {
    // Alpha 0x80 shows that alpha is kept rather than forced opaque; x and y modulo 256 fill the
    // next two bytes, e.g. (2, 1) gives 0x8002015A.
    return 0x80000000u | static_cast<uint32_t>(x % 256) << 16 | static_cast<uint32_t>(y % 256) << 8 | 0x5A;
}

TEST_F(PngImageTest, ImageSitsTopLeftInAZeroedPowerOfTwoSquare) {
    struct Case {
        int width, height, side;
    };
    // The side is the smallest power of two not below the longer side: 300 gives 512, 3 gives 4,
    // 129 gives 256, and 1 and 64 stay as they are.
    for (Case c : {Case{300, 200, 512}, Case{1, 1, 1}, Case{2, 3, 4}, Case{64, 64, 64}, Case{1, 129, 256}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        Decoded image = Decode(EncodePng(RgbaPng(c.width, c.height, Pattern)));
        ASSERT_TRUE(image.ok);
        EXPECT_EQ(image.width, c.width);
        EXPECT_EQ(image.height, c.height);
        EXPECT_EQ(image.side, c.side);
        // RgbaPng files carry an alpha channel, so hasAlpha is expected at every size.
        EXPECT_TRUE(image.hasAlpha);
        int outside = 0, wrong = 0;
        for (int y = 0; y < image.side; ++y) {
            for (int x = 0; x < image.side; ++x) {
                bool inside = x < c.width && y < c.height;
                if (!inside && image.At(x, y) != 0) ++outside;
                if (inside && image.At(x, y) != Pattern(x, y)) ++wrong;
            }
        }
        EXPECT_EQ(outside, 0);
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(PngImageTest, EveryColourTypeBecomesBlueGreenRedAlpha) {
    struct Case {
        const char* what;
        PngSpec spec;
        bool hasAlpha;
        std::vector<uint32_t> expected;  // the first row
    };
    PngSpec rgb16;
    rgb16.width = 2;
    rgb16.colorType = PNG_COLOR_TYPE_RGB;
    rgb16.bitDepth = 16;
    // Samples are two bytes, high byte first, and only the high byte survives: pixel 0's 0x12FF,
    // 0x3400, 0x5680 give 0xFF123456, and pixel 1's 0xFFFF, 0x0001, 0x7FFF give 0xFFFF007F.
    rgb16.rows = {0x12, 0xFF, 0x34, 0x00, 0x56, 0x80, 0xFF, 0xFF, 0x00, 0x01, 0x7F, 0xFF};
    PngSpec palette;
    palette.width = 3;
    palette.colorType = PNG_COLOR_TYPE_PALETTE;
    palette.palette = {{0xFF, 0, 0}, {0, 0xFF, 0}, {0x10, 0x20, 0x30}};
    // The indices 2, 0, 1 pick the third, first and second palette entries in that order.
    palette.rows = {2, 0, 1};
    PngSpec paletteTrns = palette;
    // The tRNS values give entry 0 alpha 0 and entry 1 alpha 0x80; entry 2 has no value and stays
    // opaque, and the chunk's presence makes hasAlpha true.
    paletteTrns.transparency = {0x00, 0x80};
    PngSpec grey1;
    grey1.width = 3;
    grey1.colorType = PNG_COLOR_TYPE_GRAY;
    grey1.bitDepth = 1;
    grey1.rows = {0xA0};  // 1, 0, 1
    PngSpec greyAlpha;
    greyAlpha.width = 2;
    greyAlpha.colorType = PNG_COLOR_TYPE_GRAY_ALPHA;
    // Grey and alpha pairs: (0x40, 0x10) becomes 0x10404040 and (0xC0, 0xFF) becomes 0xFFC0C0C0.
    greyAlpha.rows = {0x40, 0x10, 0xC0, 0xFF};
    // WithoutAlpha drops the channel, so the lambda's zero alpha never reaches the file and both
    // pixels decode opaque.
    PngSpec rgb = WithoutAlpha(RgbaPng(2, 1, [](int x, int) { return x ? 0x00ABCDEFu : 0x00010203u; }));

    const Case cases[] = {
        {"16-bit RGB", rgb16, false, {0xFF123456u, 0xFFFF007Fu}},
        {"palette", palette, false, {0xFF102030u, 0xFFFF0000u, 0xFF00FF00u}},
        {"palette with tRNS", paletteTrns, true, {0xFF102030u, 0x00FF0000u, 0x8000FF00u}},
        {"1-bit grey", grey1, false, {0xFFFFFFFFu, 0xFF000000u, 0xFFFFFFFFu}},
        {"grey with alpha", greyAlpha, true, {0x10404040u, 0xFFC0C0C0u}},
        {"RGB", rgb, false, {0xFF010203u, 0xFFABCDEFu}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Decoded image = Decode(EncodePng(c.spec));
        ASSERT_TRUE(image.ok);
        EXPECT_EQ(image.hasAlpha, c.hasAlpha);
        // Only the first row is compared, one value per pixel of the spec's width.
        for (size_t x = 0; x < c.expected.size(); ++x) EXPECT_EQ(image.At(static_cast<int>(x), 0), c.expected[x]) << x;
    }
}

TEST_F(PngImageTest, InterlacedDecodesAsPlain) {
    PngSpec plain = RgbaPng(37, 21, Pattern);
    PngSpec interlaced = plain;
    interlaced.interlaced = true;
    Decoded a = Decode(EncodePng(plain));
    Decoded b = Decode(EncodePng(interlaced));
    ASSERT_TRUE(a.ok && b.ok);
    // Whole buffers are compared, padding included, so every interlaced pixel must land where the
    // plain file puts it.
    EXPECT_EQ(a.pixels, b.pixels);
}

TEST_F(PngImageTest, FileGammaIsCorrectedToTheScreen) {
    PngSpec grey;
    grey.colorType = PNG_COLOR_TYPE_GRAY;
    grey.rows = {128};
    Decoded none = Decode(EncodePng(grey));
    // A file gamma of 1 / 2.2 gives the same 0x80 as a file with no gamma at all.
    grey.gamma = 1 / 2.2;
    Decoded matching = Decode(EncodePng(grey));
    grey.gamma = 1.0;
    Decoded linear = Decode(EncodePng(grey));
    ASSERT_TRUE(none.ok && matching.ok && linear.ok);
    EXPECT_EQ(none.At(0, 0), 0xFF808080u);
    EXPECT_EQ(matching.At(0, 0), 0xFF808080u);
    // 255 x (128 / 255)^(1 / 2.2) = 186.
    EXPECT_NEAR(static_cast<int>(linear.At(0, 0) & 0xFF), 186, 1);
}

TEST_F(PngImageTest, BadFilesFailWithALogLine) {
    std::string good = EncodePng(RgbaPng(40, 40, Pattern));
    struct Case {
        const char* what;
        std::string bytes;
        const char* logged;
    };
    std::string badCrc = good;
    // Altering one byte of the IHDR chunk breaks its CRC check, so decoding stops at the header.
    badCrc[30] = static_cast<char>(badCrc[30] ^ 0x55);  // inside IHDR
    // Empty and foreign bytes fail the signature check; the 8-byte signature alone passes it but
    // ends before any chunk.
    const Case cases[] = {
        {"empty", "", "is not a PNG file"},
        {"not a PNG", "GIF89a, not at all a PNG", "is not a PNG file"},
        {"signature only", good.substr(0, 8), "Read Error"},
        {"cut in the image data", good.substr(0, good.size() / 2), "image.png:"},
        {"corrupt header", badCrc, "image.png:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(Decode(c.bytes).ok);
        EXPECT_TRUE(mLog.Contains(c.logged)) << mLog.Text();
    }
    // A name with no file behind it fails before decoding and logs that it cannot be opened.
    EXPECT_FALSE(DecodeFile("missing.png").ok);
    EXPECT_TRUE(mLog.Contains("LoadPng: cannot open missing.png"));
}

TEST_F(PngImageTest, SidesAbove4096AreRefusedBeforeAllocating) {
    // 4097 is one past the limit, set by the width alone; the height of 1 shows that each side is
    // checked on its own.
    PngSpec wide = WithoutAlpha(RgbaPng(4097, 1, Pattern));
    EXPECT_FALSE(Decode(EncodePng(wide)).ok);
    EXPECT_TRUE(mLog.Contains("LoadPng: image.png is 4097x1 pixels; images must be 1 to 4096 pixels a side"));
    // 60,000 pixels would once have asked for 16 GB.
    PngSpec huge;
    // A 1-bit grey image 60000 rows high encodes small, yet its height alone breaks the limit, so
    // it is refused from the header.
    huge.width = 1;
    huge.height = 60000;
    huge.colorType = PNG_COLOR_TYPE_GRAY;
    huge.bitDepth = 1;
    huge.rows.assign(60000, 0);
    EXPECT_FALSE(Decode(EncodePng(huge)).ok);
    EXPECT_TRUE(mLog.Contains("is 1x60000 pixels"));

    // 4096 is the largest accepted side and needs no padding; the alpha was dropped, so the last
    // pixel is the pattern with alpha 0xFF.
    Decoded largest = Decode(EncodePng(WithoutAlpha(RgbaPng(4096, 1, Pattern))));
    ASSERT_TRUE(largest.ok);
    EXPECT_EQ(largest.side, 4096);
    EXPECT_EQ(largest.At(4095, 0), Pattern(4095, 0) | 0xFF000000u);
}

TEST_F(PngImageTest, ReadsFromPacksAndDiskFilesByVirtualName) {
    std::string png = EncodePng(RgbaPng(3, 2, Pattern));
    std::string pack = "QMPK";
    pack += std::string("\x01\x00\x00\x00", 4);
    // The entry name's length, 12, comes before the name "art/pack.png" itself.
    pack += static_cast<char>(12);
    pack += "art/pack.png";
    // The data offset counts the header so far plus the offset and size fields still to be
    // appended, so the PNG written right after them starts there; both fields are copied in host
    // byte order.
    uint32_t offset = static_cast<uint32_t>(pack.size() + 8), size = static_cast<uint32_t>(png.size());
    pack.append(reinterpret_cast<const char*>(&offset), 4);
    pack.append(reinterpret_cast<const char*>(&size), 4);
    mTemp.Write("assets/images.qmp", pack + png);
    mTemp.Write("assets/art/loose.png", png);
    ScanFolder("assets", "");
    // After the scan, the packed entry, the loose file and the third name must all give the same
    // pixels.
    for (const char* name : {"art/pack.png", "art/loose.png", "assets/art/Pack.PNG"}) {
        SCOPED_TRACE(name);
        Decoded image = DecodeFile(name);
        ASSERT_TRUE(image.ok);
        EXPECT_EQ(image.At(2, 1), Pattern(2, 1));
    }
}

}  // namespace
