// A sprite's drawing, with its children behind and in front, and the
// picking and bounds that follow the same tree.
#include "game/sprites/gamesprite.h"

#include "graphics/render/renderer.h"

// With no redrawn part set, IsOutsideRedrawnPart answers false and every sprite draws.
const VSprite::TRedrawnPart* VSprite::sRedrawnPart = nullptr;

void VSprite::Render(const TDrawState& parentState, int depth) {
    std::shared_ptr<VSprite> hold = GetShared();
    // Counts nested renders. SendEvent skips its own hold while this is above 0, since hold here
    // already keeps the sprite alive.
    ++mRendering;
    SendEvent(kEventBeginRender, TPoint(), parentState, depth);
    TDrawState composed = TDrawState::Compose(mDrawState, parentState);
    // Children behind (negative layer) draw first, then the sprite's own image between its image
    // brackets, then the rest, all inside the render brackets.
    RenderChildren(composed, depth, true);
    if (mDrawSelf) {
        SendEvent(kEventBeginImage, TPoint(), parentState, depth);
        // A sprite outside the redrawn part is skipped, but its image is still marked used.
        if (IsOutsideRedrawnPart(parentState)) {
            MarkImageUsed();
        } else {
            Draw(parentState, 0);
        }
        SendEvent(kEventEndImage, TPoint(), parentState, depth);
    }
    // Blend mode goes back to 0 before the front children, so a mode left by the image or its
    // effects does not carry over.
    TRenderer::GetInstance()->SetBlendMode(0);
    RenderChildren(composed, depth, false);
    SendEvent(kEventEndRender, TPoint(), parentState, depth);
    --mRendering;
}

// Only what was handed over at the drawing manager's last hand-over is
// known: a sprite that drew nowhere then, or that looks otherwise now (moved,
// shown or given other art since), is drawn.
bool VSprite::IsOutsideRedrawnPart(const TDrawState& parentState) {
    const TRedrawnPart* part = sRedrawnPart;
    const THandedOver& last = mHandedOver;
    if (!part || last.handOver != part->handOver || last.running || last.area.IsEmpty()) return false;
    TRect overlap;
    overlap.Intersect(last.area, part->clip);
    // The sprite is skipped only when the last hand-over's area misses the clip and it would look
    // the same.
    return overlap.IsEmpty() && GetOwnLook(TDrawState::Compose(mDrawState, parentState)) == last.look;
}

void VSprite::RenderChildren(const TDrawState& state, int depth, bool behind) {
    // The walk uses a copy, so a child's rendering may change mChildren without breaking it.
    for (const std::shared_ptr<VSprite>& child : std::vector<std::shared_ptr<VSprite>>(mChildren)) {
        if ((child->GetLayer() < 0) == behind && child->IsVisible()) child->Render(state, depth);
    }
}

std::shared_ptr<VSprite> VSprite::PickSprite(const TDrawState& parentState, const TPoint& point, int threshold,
                                             int depth) {
    std::shared_ptr<VSprite> hold = GetShared();
    TDrawState composed = TDrawState::Compose(mDrawState, parentState);
    std::vector<std::shared_ptr<VSprite>> children(mChildren);
    auto child = children.rbegin();
    // Front children are tried last-first, then the sprite's own image, then the behind children.
    // The scan stops at the first negative layer from the end, so negative layers are expected to
    // come first in the list.
    for (; child != children.rend() && (*child)->GetLayer() >= 0; ++child) {
        if (!(*child)->IsVisible()) continue;
        if (std::shared_ptr<VSprite> picked = (*child)->PickSprite(composed, point, threshold, depth)) return picked;
    }
    if (mDrawSelf && HitTest(point, parentState, threshold, 0)) return hold;
    for (; child != children.rend(); ++child) {
        if (!(*child)->IsVisible()) continue;
        if (std::shared_ptr<VSprite> picked = (*child)->PickSprite(composed, point, threshold, depth)) return picked;
    }
    return nullptr;
}

bool VSprite::HitTest(const TPoint& point, const TDrawState& parentState, int threshold, int depth) {
    if (!IsVisible() || !(mMouse || mLeaf)) return false;
    if (TAnimatedSprite::HitTest(point, parentState, threshold, 0)) return true;
    // Depth counts the levels below that are still tested. Depth 2 tests children at 1 and
    // grandchildren at 0. Depth -1 never reaches 0, so the whole tree is tested.
    if (depth == 0 || !GetBounds(parentState, depth).Contains(point)) return false;
    TDrawState composed = TDrawState::Compose(mDrawState, parentState);
    std::vector<std::shared_ptr<VSprite>> children(mChildren);
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
        if ((*child)->HitTest(point, composed, threshold, depth - 1)) return true;
    }
    return false;
}

TRect VSprite::GetBounds(const TDrawState& parentState, int depth) {
    TRect bounds = kEmptyBounds;
    if (mDrawSelf) bounds = GetOwnBounds(parentState);
    if (depth == 0) return bounds;
    TDrawState composed = TDrawState::Compose(mDrawState, parentState);
    for (const std::shared_ptr<VSprite>& child : mChildren) {
        if (child->IsVisible()) bounds.Union(bounds, child->GetBounds(composed, depth - 1));
    }
    return bounds;
}

TRect VSprite::GetOwnBounds(const TDrawState& parentState) {
    return TAnimatedSprite::GetBounds(parentState, 0);
}
