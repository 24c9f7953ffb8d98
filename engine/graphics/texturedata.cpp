/*
 * Turns an image file into a filled device surface. The name's trailing option words adjust the
 * options, the PNG or JPEG decoder reads the file, and an optional mask image replaces the alpha
 * bytes. The result is checked against the fast-size limit before the back end's CreateSurface and
 * Upload receive it. Surface objects come from a factory the display back end installs in a
 * function-local static.
 */
#include "graphics/texturedata.h"

#include "foundation/log/debuglog.h"
#include "foundation/files/file.h"
#include "graphics/image/imagesize.h"
#include "graphics/image/jpegimage.h"
#include "graphics/image/pngimage.h"
#include "graphics/render/renderer.h"

namespace {

TTextureDataFactory& Factory() {
    // A function-local static is built on first use, so SetTextureDataFactory works even when it
    // is called during static initialisation.
    static TTextureDataFactory factory;
    return factory;
}

// A decoded image, freed by the decoder that made it.
class TDecodedImage {
public:
    TDecodedImage() = default;
    ~TDecodedImage() {
        // Pixels go back to the decoder that made them; mFromPng is set only on the PNG path.
        if (mFromPng) {
            FreePngPixels(pixels);
        } else {
            FreeJpegPixels(pixels);
        }
    }
    TDecodedImage(const TDecodedImage&) = delete;
    TDecodedImage& operator=(const TDecodedImage&) = delete;

    // The decoder is chosen by ".png" or ".jpg" anywhere in the name.
    bool Decode(const TString& file) {
        // The first match wins, so "a.png.jpg" goes to the PNG decoder; only that decoder reports
        // hasAlpha, so a JPEG leaves it false.
        if (file.Find(".png") >= 0) {
            mFromPng = true;
            return LoadPng(file, pixels, width, height, side, hasAlpha);
        }
        if (file.Find(".jpg") >= 0) return LoadJpeg(file, pixels, width, height, side);
        DebugLog("TTexture: %s is neither a .png nor a .jpg file", file.c_str());
        return false;
    }

    uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int side = 0;
    bool hasAlpha = false;

private:
    bool mFromPng = false;
};

// The file part of a name; the option words after its last "?" set options.
TString ApplySpecWords(const TString& name, uint8_t& options) {
    // "ui/a.png?alpha mipmap" returns "ui/a.png", adds kAlpha and kMipmap and clears
    // kAlphaFromImage; words match as substrings after the last "?".
    int mark = name.FindChar('?', TString::kBackwards);
    if (mark < 0) return name;
    TString words = name.SubString(mark + 1);
    // "slow" also sets kSimple, so a slow texture is pixel-access only.
    if (words.Find("slow") >= 0) options |= TTextureData::kSlow | TTextureData::kSimple;
    if (words.Find("simple") >= 0) options |= TTextureData::kSimple;
    if (words.Find("alpha") >= 0) {
        options |= TTextureData::kAlpha;
        options &= static_cast<uint8_t>(~TTextureData::kAlphaFromImage);
    }
    if (words.Find("mipmap") >= 0) options |= TTextureData::kMipmap;
    return name.SubString(0, mark);
}

// The mask file as named, else with ".png" or ".jpg" added; empty when none exists.
TString FindMaskFile(const TString& mask) {
    for (const char* extension : {"", ".png", ".jpg"}) {
        TString candidate = mask + extension;
        if (FileExists(candidate)) return candidate;
    }
    return TString();
}

// Byte 2 (red) of every mask pixel becomes the alpha byte of the image pixel.
void ApplyMask(TDecodedImage& image, const TString& maskName) {
    TString maskFile = FindMaskFile(maskName);
    TDecodedImage mask;
    if (maskFile.Length() == 0 || !mask.Decode(maskFile)) {
        DebugLog("TTexture: mask %s not loaded; the image keeps its own alpha", maskName.c_str());
        return;
    }
    // A mask whose side differs from the image's is skipped without a log, so the image keeps its
    // own alpha.
    if (mask.side != image.side) return;
    auto* bytes = reinterpret_cast<uint8_t*>(image.pixels);
    const auto* maskBytes = reinterpret_cast<const uint8_t*>(mask.pixels);
    size_t count = static_cast<size_t>(image.side) * image.side;
    // Pixels are four bytes in blue, green, red, alpha order; the mask's byte 2 becomes byte 3 of
    // each of the side*side image pixels.
    for (size_t i = 0; i < count; ++i) bytes[i * 4 + 3] = maskBytes[i * 4 + 2];
}

}  // namespace

void SetTextureDataFactory(TTextureDataFactory factory) {
    Factory() = std::move(factory);
}

std::unique_ptr<TTextureData> NewTextureData() {
    // With no factory installed the result is null.
    return Factory() ? Factory()() : nullptr;
}

bool TTextureData::Load(const TString& name, const TString& maskName) {
    TString file = ApplySpecWords(name, mOptions);
    if (!FileExists(file)) {
        DebugLog("TTexture: cannot find %s", file.c_str());
        return false;
    }
    TDecodedImage image;
    if (!image.Decode(file)) return false;
    if (HasOption(kAlphaFromImage)) {
        // The "alpha" option word clears kAlphaFromImage, so an explicit alpha skips this step and
        // kAlpha stays set.
        mOptions = image.hasAlpha ? (mOptions | kAlpha) : (mOptions & static_cast<uint8_t>(~kAlpha));
    }
    if (maskName.Length() > 0) ApplyMask(image, maskName);

    uint32_t side = static_cast<uint32_t>(image.side);
    bool squared = TRenderer::GetInstance()->IsSquareTexturesOnly() && !HasOption(kSimple);
    // On square-only devices the surface is side by side; otherwise the height rounds up to a
    // power of two, so side 512 and height 200 give 512x256.
    uint32_t surfaceHeight = squared ? side : NextPowerOfTwo(static_cast<uint32_t>(image.height));
    // Either surface side above 1024 fails without kSlow, so a 2048-pixel image needs "?slow".
    if ((side > kMaxFastSide || surfaceHeight > kMaxFastSide) && !HasOption(kSlow)) {
        DebugLog("TTexture: %s is %dx%d; images above %u pixels a side need the word \"slow\"", file.c_str(),
                 image.width, image.height, kMaxFastSide);
        return false;
    }
    if (!CreateSurface(side, surfaceHeight, false)) {
        DebugLog("TTexture: no surface for %s", file.c_str());
        return false;
    }
    // Without a surface the device is not ready; Restore uploads later.
    if (HasSurface() && !Upload(image.side, static_cast<int>(surfaceHeight), image.pixels)) return false;
    mWidth = static_cast<uint32_t>(image.width);
    mHeight = static_cast<uint32_t>(image.height);
    // Borders centre the image in the surface: a 512-wide surface around a 300-wide image gives a
    // border of 106.
    mBorderX = (mSurfaceWidth - mWidth) / 2;
    mBorderY = (mSurfaceHeight - mHeight) / 2;
    // The stored name keeps its option words; only the file part was stripped for reading.
    mFileName = name;
    mMaskName = maskName;
    return true;
}
