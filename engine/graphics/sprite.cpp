/*
 * Keeps a tree of sprites that draws, bounds and hit-tests itself by composing each node's draw
 * state onto its parent's on every call. Children sit in a vector sorted by layer: those with
 * negative layers draw before the texture and the rest after it. A process-wide count of live
 * sprites goes up in the constructor and down in the destructor, and is republished to a setting
 * on each change. Alpha hit tests redraw the tree into one small shared render target, and that
 * target is released when the last sprite dies.
 */
#include "graphics/sprite.h"

#include <algorithm>

#include "foundation/log/debuglog.h"
#include "foundation/settings/settings.h"
#include "graphics/render/renderer.h"
#include "graphics/texture.h"

// The identifier is the address of this constant, which is unique to the class, so IsA can compare
// pointers.
const TSpriteClassId TSprite::ClassId = &TSprite::ClassId;
// The left and top are far larger than the right and bottom, so a union with any real rectangle
// gives back that rectangle.
const TRect TSprite::kEmptyBounds(10000000, 10000000, -10000000, -10000000);

namespace {

const char* const kCountSetting = "current_sprite_count";
// Hit tests open their target keeping the drawn alpha.
constexpr int kKeepAlphaTarget = 1;
constexpr int kHitTargetSide = 4;

// Changed only by the constructor and the destructor; GetCount reads it.
int gLiveSprites = 0;

// Shared by every hit test while sprites live.
std::shared_ptr<TTexture>& HitTarget() {
    // Created on first use by DrawnAlpha and reset by the destructor when the live count reaches
    // zero.
    static std::shared_ptr<TTexture> target;
    return target;
}

void PublishCount() {
    // Writes the count as a decimal string, for example "3" after the third construction.
    SetSetting(kCountSetting, TString::Format("%d", gLiveSprites));
}

}  // namespace

std::shared_ptr<TSprite> TSprite::Create(int layer, const std::shared_ptr<TTexture>& texture) {
    auto sprite = std::make_shared<TSprite>(layer);
    if (texture) sprite->SetTexture(texture);
    return sprite;
}

int TSprite::GetCount() {
    return gLiveSprites;
}

// The own draw state starts at position (0, 0) with scale 1 and rotation 0.
TSprite::TSprite(int layer) : mLayer(layer), mDrawState(TVec2(0, 0), 1, 1, 0) {
    ++gLiveSprites;
    PublishCount();
}

TSprite::~TSprite() {
    // Children may outlive this sprite through other shared pointers, so each loses its raw back
    // pointer here.
    for (const std::shared_ptr<TSprite>& child : mChildren) child->mParent = nullptr;
    if (--gLiveSprites == 0) HitTarget().reset();
    PublishCount();
}

void TSprite::SetLayer(int layer) {
    if (layer == mLayer) return;
    mLayer = layer;
    // Only the parent's order depends on this sprite's layer; this sprite's own children stay as
    // they are.
    if (mParent) mParent->SortChildren();
}

bool TSprite::IsSelfOrAncestor(const TSprite* sprite) const {
    // Walks up the raw parent pointers from this sprite. A match means that adding the sprite as a
    // child would close a cycle.
    for (const TSprite* walk = this; walk; walk = walk->mParent) {
        if (walk == sprite) return true;
    }
    return false;
}

void TSprite::AddChild(const std::shared_ptr<TSprite>& child) {
    if (!child) return;
    if (IsSelfOrAncestor(child.get())) {
        DebugLog("TSprite::AddChild: a sprite cannot be a child of itself or of its descendants");
        return;
    }
    // The old parent may hold the last other reference: the argument keeps it.
    if (child->mParent) child->mParent->RemoveChild(child);
    child->mParent = this;
    mChildren.push_back(child);
    SortChildren();
}

bool TSprite::RemoveChild(const std::shared_ptr<TSprite>& child) {
    // Matches by pointer identity. Erasing keeps the others in sorted order, so no re-sort is
    // needed.
    auto found = std::find(mChildren.begin(), mChildren.end(), child);
    if (found == mChildren.end()) return false;
    (*found)->mParent = nullptr;
    mChildren.erase(found);
    return true;
}

void TSprite::SetTexture(const std::shared_ptr<TTexture>& texture) {
    mTexture = texture;
}

void TSprite::SortChildren() {
    std::stable_sort(mChildren.begin(), mChildren.end(),
                     [](const std::shared_ptr<TSprite>& a, const std::shared_ptr<TSprite>& b) {
                         return a->mLayer < b->mLayer;
                     });
}

// Children are sorted by layer, so the first loop stops at the first layer of 0 or more and the
// second loop resumes from there. A depth of -1 only grows more negative and never reaches 0, so
// the whole tree is drawn.
void TSprite::Draw(const TDrawState& parentState, int depth) {
    if (!mVisible) return;
    TDrawState state = TDrawState::Compose(mDrawState, parentState);
    auto child = mChildren.begin();
    if (depth != 0) {
        for (; child != mChildren.end() && (*child)->mLayer < 0; ++child) (*child)->Draw(state, depth - 1);
    }
    if (mTexture) mTexture->Draw(state);
    if (depth != 0) {
        for (; child != mChildren.end(); ++child) (*child)->Draw(state, depth - 1);
    }
}

// Unlike Draw, this does not check mVisible, so hidden sprites still add to the bounds.
TRect TSprite::GetBounds(const TDrawState& parentState, int depth) {
    TDrawState state = TDrawState::Compose(mDrawState, parentState);
    TRect bounds = mTexture ? TextureBounds(state) : kEmptyBounds;
    if (depth != 0) {
        // Union writes into bounds, so each child's rectangle widens the running result.
        for (const std::shared_ptr<TSprite>& child : mChildren) bounds.Union(bounds, child->GetBounds(state, depth - 1));
    }
    return bounds;
}

// Where the texture draws: a frame of an animation places itself.
TRect TSprite::TextureBounds(const TDrawState& asked) const {
    // The texture may adjust the state, for example to place an animation frame, before the size
    // and pivot are read.
    TDrawState state = mTexture->Placed(asked);
    TVec2 size(static_cast<float>(mTexture->GetWidth()), static_cast<float>(mTexture->GetHeight()));
    if (state.flags & TDrawState::kUseSourceRect) {
        size = TVec2(static_cast<float>(state.sourceRect.right - state.sourceRect.left),
                     static_cast<float>(state.sourceRect.bottom - state.sourceRect.top));
    }
    // Without a pivot the texture is centred: a 64x32 texture gets offset (-32, -16) and corners
    // from (-32, -16) to (32, 16) before the matrix is applied.
    TVec2 offset = (state.flags & TDrawState::kUsePivot) ? TVec2(-state.pivot.x, -state.pivot.y)
                                                         : TVec2(-size.x / 2, -size.y / 2);
    const TVec2 corners[4] = {offset, TVec2(offset.x + size.x, offset.y), TVec2(offset.x + size.x, offset.y + size.y),
                              TVec2(offset.x, offset.y + size.y)};
    // Seeding low and high from the first transformed corner makes the box start empty rather than
    // at the origin.
    TVec2 low = state.matrix.TransformPoint(corners[0]);
    TVec2 high = low;
    for (const TVec2& corner : corners) {
        TVec2 placed = state.matrix.TransformPoint(corner);
        low = TVec2(std::min(low.x, placed.x), std::min(low.y, placed.y));
        high = TVec2(std::max(high.x, placed.x), std::max(high.y, placed.y));
    }
    // The casts truncate toward zero, so fractional edges are cut off rather than rounded.
    return TRect(static_cast<int>(low.x), static_cast<int>(low.y), static_cast<int>(high.x), static_cast<int>(high.y));
}

bool TSprite::HitTest(const TPoint& point, const TDrawState& parentState, int threshold, int depth) {
    if (!mTexture || !mVisible) return false;
    // The bounds check comes first, so the render-target draw runs only for points inside the
    // rectangle.
    if (!GetBounds(parentState, depth).Contains(point)) return false;
    if (threshold < 0) return true;
    // DrawnAlpha's -1 for an unmeasurable point never reaches a threshold of 0 or more, so it
    // counts as a miss.
    return DrawnAlpha(point, parentState, depth) >= threshold;
}

int TSprite::DrawnAlpha(const TPoint& point, const TDrawState& parentState, int depth) {
    std::shared_ptr<TTexture>& target = HitTarget();
    // A target left without its surface belonged to a display that is gone.
    if (!target || !target->GetTextureData()->HasSurface()) {
        // A 4x4 target that keeps the alpha it is drawn with; only pixel (1, 1) is read back.
        target = TTexture::Create(kHitTargetSide, kHitTargetSide, true);
    }
    if (!target) return -1;
    TRenderer& renderer = *TRenderer::GetInstance();
    // On any -1 return the caller treats the point as missed.
    if (!renderer.BeginRenderTarget(target, kKeepAlphaTarget)) return -1;
    // The tested pixel starts transparent, so only what the tree draws counts.
    renderer.FillRect(TRect(1, 1, 2, 2), TColor4f(0, 0, 0, 0), target);
    {
        TBegin2dScope block(renderer);
        // The point lands on pixel (1, 1).
        TDrawState moved = parentState;
        // Adding 1 - point to the matrix's translation row moves the tested point onto (1, 1). For
        // example, point (100, 50) shifts the drawing by (-99, -49).
        moved.matrix.m[2][0] += static_cast<float>(1 - point.x);
        moved.matrix.m[2][1] += static_cast<float>(1 - point.y);
        Draw(moved, depth);
    }
    renderer.EndRenderTarget();
    uint32_t* pixels = nullptr;
    int pitch = 0;
    TTextureData& data = *target->GetTextureData();
    if (!data.Lock(pixels, pitch)) return -1;
    // This reads row 1, column 1, taking pitch as the row length in pixels, and keeps the top
    // byte, which is the alpha.
    int alpha = static_cast<int>(pixels[pitch + 1] >> 24);
    data.Unlock();
    return alpha;
}
