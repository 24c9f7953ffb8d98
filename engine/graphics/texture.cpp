/*
 * Textures are fetched by name through a cache. Each Get variant turns the name and its options
 * into a key. Load returns whatever is already registered under that key, or has Make build a
 * back-end surface object, register it and decode the file into it. Create makes an unnamed render
 * target registered under an address-based key, which the destructor removes again for textures
 * without a file name. Draw builds a screen quad inside Begin2d, while Blit copies pixels outside
 * drawing.
 */
#include "graphics/texture.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "foundation/assets/assetmanager.h"
#include "foundation/assets/assetmap.h"
#include "foundation/log/debuglog.h"
#include "graphics/render/renderer.h"
#include "graphics/render/vertexset.h"

// The class id is the address of this constant, which is unique in the program without any
// numbering.
const TAssetClassId TTexture::ClassId = &TTexture::ClassId;

namespace {

// The key of a texture made without a name: its full address, so two live
// textures never share one.
TString AddressKey(const TTexture* texture) {
    // The pointer goes through uintptr_t to unsigned long and is printed in hex; the destructor
    // rebuilds the same string from this to remove the entry.
    return TString::Format("%lx:tex:r", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(texture)));
}

}  // namespace

TString TTexture::MakeCacheKey(const TString& name, bool alpha, bool mipmap, bool simple) {
    TString key = name;
    // Slashes become backslashes so both spellings of a path share a key: "ui/a.png" with alpha
    // and mipmap gives "ui\a.png:a:m:tex".
    key.Replace("/", "\\", TString::kReplaceAll);
    if (alpha) key += ":a";
    if (mipmap) key += ":m";
    if (simple) key += ":s";
    return key + ":tex";
}

std::shared_ptr<TTexture> TTexture::Get(const TString& name) {
    // Alpha is decided by the image, and the ":s" key keeps this pixel-access copy apart from a
    // drawable texture of the same file.
    uint8_t options = TTextureData::kSimple | TTextureData::kAlphaFromImage;
    return Load(MakeCacheKey(name, false, false, true), options, name, TString());
}

std::shared_ptr<TTexture> TTexture::GetWithOptions(const TString& name, int bits) {
    uint8_t options = 0;
    // kGetAlpha wins over kGetNoAlpha; with neither bit, alpha comes from the image, and with only
    // kGetNoAlpha no alpha option is set.
    if (bits & kGetAlpha) {
        options |= TTextureData::kAlpha;
    } else if (!(bits & kGetNoAlpha)) {
        options |= TTextureData::kAlphaFromImage;
    }
    if (bits & kGetMipmap) options |= TTextureData::kMipmap;
    TString key = MakeCacheKey(name, (bits & kGetAlpha) != 0, (bits & kGetMipmap) != 0, false);
    return Load(key, options, name, TString());
}

std::shared_ptr<TTexture> TTexture::GetMasked(const TString& name, const TString& maskName, int bits) {
    uint8_t options = TTextureData::kAlpha;
    if (bits & kGetMipmap) options |= TTextureData::kMipmap;
    // The mask name is part of the key, so one image with two masks gives two textures.
    TString key = name + ":" + maskName + ((bits & kGetMipmap) ? ":m" : "") + ":tex";
    return Load(key, options, name, maskName);
}

std::shared_ptr<TTexture> TTexture::Create(int width, int height, bool alpha) {
    if (width <= 0 || height <= 0) {
        DebugLog("TTexture::Create: no texture of %dx%d pixels", width, height);
        return nullptr;
    }
    uint8_t options = TTextureData::kRenderTarget | (alpha ? TTextureData::kAlpha : 0);
    // An empty key makes Make register the texture under its address key.
    std::shared_ptr<TTexture> texture = Make(TString(), options);
    if (!texture) return nullptr;
    // With clear set, the render target starts transparent black; if the surface cannot be made,
    // the texture is dropped and null returned.
    bool made = texture->mData->CreateSurface(static_cast<uint32_t>(width), static_cast<uint32_t>(height), true);
    return made ? texture : nullptr;
}

void TTexture::RegisterLoaders() {
    TAssetLoader loader = [](const TString& loadName) -> std::shared_ptr<TAsset> {
        return GetWithOptions(loadName, 0);
    };
    TAssetMap::RegisterLoader("png", loader);
    TAssetMap::RegisterLoader("jpg", loader);
}

std::shared_ptr<TTexture> TTexture::Make(const TString& key, uint8_t options) {
    std::unique_ptr<TTextureData> data = NewTextureData();
    if (!data) {
        DebugLog("TTexture: no display to make textures on");
        return nullptr;
    }
    data->SetOptions(options);
    // Built with new rather than make_shared because the constructor is protected.
    std::shared_ptr<TTexture> texture(new TTexture(std::move(data)));
    if (TAssetManager* manager = GetAssetManager()) {
        // Registration comes before any file load, so a later Find with the same key reaches this
        // object.
        manager->RegisterAsset(key.Length() > 0 ? key : AddressKey(texture.get()), texture);
    }
    return texture;
}

std::shared_ptr<TTexture> TTexture::Find(const TString& key) {
    TAssetManager* manager = GetAssetManager();
    return manager ? std::dynamic_pointer_cast<TTexture>(manager->GetAsset(key)) : nullptr;
}

std::shared_ptr<TTexture> TTexture::Load(const TString& key, uint8_t options, const TString& name,
                                         const TString& maskName) {
    // A cached texture is returned as it is, whatever options this call asked for.
    if (std::shared_ptr<TTexture> cached = Find(key)) return cached;
    std::shared_ptr<TTexture> texture = Make(key, options);
    if (!texture || !texture->mData->Load(name, maskName)) return nullptr;
    return texture;
}

TTexture::~TTexture() {
    TAssetManager* manager = GetAssetManager();
    // Textures made by Create have no file name and were registered under the address key, which
    // is rebuilt from this to remove the entry.
    if (manager && mData->GetFileName().Length() == 0) manager->RemoveAsset(AddressKey(this));
}

void TTexture::Release() {
    mData->Release();
}

void TTexture::Restore() {
    mData->Restore();
}

int TTexture::GetWidth() const {
    return static_cast<int>(mData->GetWidth());
}

int TTexture::GetHeight() const {
    return static_cast<int>(mData->GetHeight());
}

TPoint TTexture::GetPaddedSize() const {
    // Rounds up to even: 513 becomes 514, 512 stays 512.
    auto even = [](uint32_t value) { return static_cast<int>((value + 1) & ~1u); };
    return TPoint(even(mData->GetWidth() + 2 * mData->GetBorderX()),
                  even(mData->GetHeight() + 2 * mData->GetBorderY()));
}

void TTexture::Draw(const TDrawState& state) {
    TRenderer* renderer = TRenderer::GetInstance();
    // Simple textures are for pixel access and never drawn.
    if (!renderer->InBegin2d() || !mData->HasSurface() || IsSimple()) return;
    TRect source =
        (state.flags & TDrawState::kUseSourceRect) ? state.sourceRect : TRect(0, 0, GetWidth(), GetHeight());
    // Without a pivot the offset is minus half the source size, so the quad is centred on the draw
    // position: a 64x32 source gives (-32,-16).
    TVec2 offset = (state.flags & TDrawState::kUsePivot)
                       ? TVec2(-state.pivot.x, -state.pivot.y)
                       : TVec2((source.left - source.right) / 2.0f, (source.top - source.bottom) / 2.0f);
    float width = static_cast<float>(source.right - source.left);
    float height = static_cast<float>(source.bottom - source.top);
    // Corners run top-left, top-right, bottom-right, bottom-left, the order the triangle fan below
    // draws.
    TVec2 corners[4] = {offset, TVec2(offset.x + width, offset.y), TVec2(offset.x + width, offset.y + height),
                        TVec2(offset.x, offset.y + height)};
    if (state.flags & TDrawState::kMirrorVertical) {
        // Swapping the y of diagonal corners flips the quad top to bottom while the texture
        // coordinates stay, so the image is mirrored.
        std::swap(corners[0].y, corners[2].y);
        std::swap(corners[1].y, corners[3].y);
    }
    if (state.flags & TDrawState::kMirrorHorizontal) {
        std::swap(corners[0].x, corners[1].x);
        std::swap(corners[2].x, corners[3].x);
    }
    float surfaceWidth = static_cast<float>(mData->GetSurfaceWidth());
    float surfaceHeight = static_cast<float>(mData->GetSurfaceHeight());
    // Coordinates divide by the surface size, which can exceed the image: x 100 on a 512-wide
    // surface gives u 0.195.
    TVec2 uvTopLeft(source.left / surfaceWidth, source.top / surfaceHeight);
    TVec2 uvBottomRight(source.right / surfaceWidth, source.bottom / surfaceHeight);
    TRenderVertex quad[4];
    TRenderer::BuildQuad(TVec2(0, 0), quad, corners, uvTopLeft, uvBottomRight, state.matrix, state.alpha,
                         state.color);
    // shared_from_this works because Make hands every texture out inside a shared_ptr.
    renderer->SetTexture(std::static_pointer_cast<TTexture>(shared_from_this()));
    if (state.blendMode != TDrawState::kInheritBlend) renderer->SetBlendMode(state.blendMode);
    TVertexSet vertices;
    vertices.Init2d(quad, 4);
    renderer->DrawVertices(TRenderer::kTriangleFan, vertices);
}

void TTexture::DrawAt(float x, float y, float alpha, float scale, float rotation, int flags) {
    if (!TRenderer::GetInstance()->InBegin2d()) return;
    TDrawState state(TVec2(x, y), alpha, scale, flags);
    // The rotation goes into the state's matrix after position, alpha, scale and flags are set.
    state.matrix.Rotate(rotation);
    Draw(state);
}

void TTexture::Blit(int x, int y, const TRect* source, const std::shared_ptr<TTexture>& target) {
    if (!mData->HasSurface() || TRenderer::GetInstance()->IsDrawing()) return;
    // An empty target becomes a null target, which the back end reads as the screen.
    TTextureData* targetData = target ? target->mData.get() : nullptr;
    if (!source) {
        mData->Blit(x, y, nullptr, targetData);
        return;
    }
    // The source is clamped to the image: (-10,5,500,40) on a 300x200 texture becomes
    // (0,5,300,40).
    TRect clamped(std::max(source->left, 0), std::max(source->top, 0), std::min(source->right, GetWidth()),
                  std::min(source->bottom, GetHeight()));
    // A rectangle that clamping left empty copies nothing and never reaches the back end.
    if (clamped.right <= clamped.left || clamped.bottom <= clamped.top) return;
    mData->Blit(x, y, &clamped, targetData);
}
