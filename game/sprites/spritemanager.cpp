#include "game/sprites/spritemanager.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>

#include "core/windows/windowmanager.h"
#include "foundation/tasks/clock.h"
#include "foundation/log/debuglog.h"
#include "game/assets/gameassetmanager.h"
#include "game/sprites/gamesprite.h"
#include "game/sprites/spriteeffect.h"
#include "game/sprites/spritewindow.h"
#include "graphics/render/renderer.h"
#include "graphics/text/textlayout.h"
#include "platform/display/framestats.h"

namespace {

// The debug overlay's layout.
constexpr int kTraceWidth = 300;
constexpr int kTraceHeight = 400;
constexpr int kTraceFontSize = 12;
constexpr int kTraceMargin = 5;
const char* const kTraceFont = "fonts/myriad_pro.mvec";

// The parts that make a sprite's look (a face, an icon, a lid) take no clicks
// of their own: the nearest clickable sprite they belong to answers for them,
// else the nearest that follows the pointer. Empty for what only shows (a
// character, a cloud of steam, a text): the pointer goes through it.
std::shared_ptr<VSprite> InputTarget(const std::shared_ptr<VSprite>& picked) {
    std::shared_ptr<VSprite> follower;
    for (std::shared_ptr<VSprite> sprite = picked; sprite; sprite = sprite->GetOwner()) {
        if (sprite->IsClickable()) return sprite;
        if (!follower && sprite->FollowsPointer()) follower = sprite;
    }
    return follower;
}

}  // namespace

std::shared_ptr<VSpriteManager> VSpriteManager::Create() {
    std::shared_ptr<VSpriteManager> manager(new VSpriteManager());
    manager->mSelf = manager;
    return manager;
}

VSpriteManager::VSpriteManager() = default;

std::shared_ptr<VSpriteManager> VSpriteManager::SharedFromThis() {
    std::shared_ptr<VSpriteManager> self = mSelf.lock();
    if (!self) DebugLog("VSpriteManager::SharedFromThis: the manager has no shared owner");
    return self;
}

uint32_t VSpriteManager::Now() const {
    return mClock ? static_cast<uint32_t>(mClock->GetTime()) : 0;
}

TPoint VSpriteManager::LocalPoint(const VSprite& sprite, const TPoint& point) {
    TVec2 position = sprite.GetPosition();
    return TPoint(static_cast<int>(std::trunc(static_cast<float>(point.x) - position.x)),
                  static_cast<int>(std::trunc(static_cast<float>(point.y) - position.y)));
}

// Hover and mouse input

std::shared_ptr<VSprite> VSpriteManager::FindHoverTarget(const TPoint& point) const {
    // A sprite's point query may run scripts that change the list.
    std::shared_ptr<const SpriteList> sprites = WalkedSprites();
    for (auto sprite = sprites->rbegin(); sprite != sprites->rend(); ++sprite) {
        if (!(*sprite)->IsVisible() || !(*sprite)->IsMouseEnabled()) continue;
        if (!(*sprite)->GetBounds(mDrawState, -1).Contains(point)) continue;
        std::shared_ptr<VSprite> picked = InputTarget((*sprite)->PickSprite(mDrawState, point, 1, -1));
        if (picked && Accepts(picked)) return picked;
    }
    return nullptr;
}

bool VSpriteManager::UpdateHover(const TPoint& point) {
    mDirty = false;
    std::shared_ptr<VSprite> found = FindHoverTarget(point);
    if (found != mHovered) {
        // Held here: the leave may drop the last other owner of the old sprite.
        std::shared_ptr<VSprite> old = mHovered;
        mHovered = found;
        mHoverTime = 0;
        if (old) old->SendEvent(VSprite::kEventLeave, TPoint(0, 0), TDrawState::Identity(), -1);
        if (found) {
            found->SendEvent(VSprite::kEventEnter, TPoint(0, 0), TDrawState::Identity(), -1);
            found->SendEvent(VSprite::kEventMove, LocalPoint(*found, point), TDrawState::Identity(), -1);
        }
    } else if (found) {
        found->SendEvent(VSprite::kEventMove, LocalPoint(*found, point), TDrawState::Identity(), -1);
    }
    mLastHoverTime = Now();
    return found != nullptr;
}

bool VSpriteManager::OnMouseMove(const TPoint& point) {
    mMouseX = point.x;
    mMouseY = point.y;
    if (mTraceFlags & kTracePointer) MarkChanged();
    if (!mPressed) {
        mDirty = true;
        return mHovered != nullptr;
    }
    std::shared_ptr<VSprite> pressed = mPressed;
    pressed->SetHovered(pressed->HitTest(point, mDrawState, 1, -1));
    pressed->SendEvent(VSprite::kEventDrag, LocalPoint(*pressed, point), TDrawState::Identity(), -1);
    return true;
}

bool VSpriteManager::OnMouseDown(const TPoint& point) {
    // What lies under the pointer now: it may have moved this instant, or
    // sprites may have come, gone or faded in under a resting pointer.
    UpdateHover(point);
    std::shared_ptr<VSprite> hovered = mHovered;
    if (!hovered || !Accepts(hovered)) {
        mPressed.reset();
        return false;
    }
    mPressed = hovered;
    mPressedAt = point;
    MarkChanged();
    hovered->SendEvent(VSprite::kEventPress, LocalPoint(*hovered, point), TDrawState::Identity(), -1);
    return true;
}

bool VSpriteManager::OnMouseUp(const TPoint& point) {
    std::shared_ptr<VSprite> pressed;
    pressed.swap(mPressed);
    if (!pressed || !Accepts(pressed)) return false;
    MarkChanged();
    pressed->SendEvent(VSprite::kEventRelease, LocalPoint(*pressed, point), TDrawState::Identity(), -1);
    return true;
}

// The frame

void VSpriteManager::Update() {
    std::shared_ptr<VSpriteManager> hold = mSelf.lock();
    ReleaseHeldClick();
    if (mDirty) UpdateHover(TPoint(mMouseX, mMouseY));
    // Sprites may remove themselves or others while they update.
    std::shared_ptr<const SpriteList> sprites = WalkedSprites();
    for (const std::shared_ptr<VSprite>& sprite : *sprites) sprite->Update(mPaused);
    UpdateEffects();
    uint32_t now = Now();
    uint32_t elapsed = mLastUpdateTime == 0 ? 0 : now - mLastUpdateTime;
    mHoverTime += elapsed;
    if (std::shared_ptr<VSprite> hovered = mHovered) hovered->OnHoverTime(mHoverTime);
    mLastUpdateTime = now;
    HandOverChanges();
}

// Each sprite that shows is compared with what it showed at the last
// hand-over: one that is new, moved or looks otherwise is redrawn where it
// was and is, and so is one under a running effect, which may change it
// beyond its look, and once more when the effect ends. One no longer shown
// is redrawn where it was.
void VSpriteManager::HandOverChanges() {
    // Areas kept from the last hand-over hold only where the window stayed.
    mAreasKept = mDrawnOrigin == mHandedOrigin;
    mHandedOrigin = mDrawnOrigin;
    // 0 stands for never handed over.
    if (++mHandOvers == 0) mHandOvers = 1;
    mShown.clear();
    for (const std::shared_ptr<VSprite>& sprite : mSprites) CollectShown(sprite, mDrawnState, false, 0, false);
    AddGoneAreas();
    mSeen.swap(mShown);
}

void VSpriteManager::CollectShown(const std::shared_ptr<VSprite>& sprite, const TDrawState& parentState,
                                  bool underEffect, uint32_t ownersSteps, bool effectsCame) {
    if (!sprite->IsVisible()) return;
    TDrawState composed = TDrawState::Compose(sprite->GetDrawState(), parentState);
    VSprite::THandedOver& last = sprite->GetHandedOver();
    bool seen = last.handOver != 0 && last.handOver + 1 == mHandOvers;
    // An effect brackets the drawing of the sprite's whole tree; one that
    // came or went changes it even at rest.
    bool running = underEffect || sprite->HasRunningEffect();
    uint32_t effectChanges = sprite->GetEffectChanges();
    effectsCame = effectsCame || effectChanges != last.effectChanges;
    uint32_t steps = ownersSteps * 31 + sprite->GetEffectSteps();
    size_t look = sprite->GetOwnLook(composed);
    // The look holds all that places the sprite: the same look, the same
    // area. A running effect may change it beyond its look, but only as it
    // steps or starts or ends.
    bool still = !effectsCame && running == last.running && (!running || steps == last.steps);
    bool same = seen && mAreasKept && still && last.look == look;
    TRect area = same ? last.area : ScreenArea(sprite->GetOwnDrawnBounds(parentState));
    // Drawn nowhere, it needs a frame only for the effects that step as it
    // is drawn.
    if (running && area.IsEmpty() && !still) MarkChanged();
    if (!same) {
        if (seen && last.area != area) AddChangedArea(last.area);
        AddChangedArea(area);
    }
    last = {mHandOvers, look, area, running, steps, effectChanges};
    mShown.push_back({sprite.get(), area});
    for (const std::shared_ptr<VSprite>& child : sprite->GetChildList()) {
        CollectShown(child, composed, running, steps, effectsCame);
    }
}

// Most hand-overs show the same sprites in the same order as the last; only
// when they do not are both lists sorted to pair them. A sprite made where
// one gone was, at the same address, is new and redrawn where that one was.
void VSpriteManager::AddGoneAreas() {
    bool sameOrder = mSeen.size() == mShown.size();
    for (size_t i = 0; sameOrder && i < mShown.size(); ++i) sameOrder = mSeen[i].sprite == mShown[i].sprite;
    if (sameOrder) {
        for (size_t i = 0; i < mShown.size(); ++i) {
            if (mShown[i].area != mSeen[i].area) AddChangedArea(mSeen[i].area);
        }
        return;
    }
    std::less<const VSprite*> before;
    auto bySprite = [&](const TShownArea& a, const TShownArea& b) { return before(a.sprite, b.sprite); };
    mSorted.assign(mShown.begin(), mShown.end());
    std::sort(mSorted.begin(), mSorted.end(), bySprite);
    std::sort(mSeen.begin(), mSeen.end(), bySprite);
    auto shown = mSorted.begin();
    for (const TShownArea& was : mSeen) {
        while (shown != mSorted.end() && before(shown->sprite, was.sprite)) ++shown;
        bool kept = shown != mSorted.end() && shown->sprite == was.sprite;
        if (!kept || shown->area != was.area) AddChangedArea(was.area);
    }
}

void VSpriteManager::MarkChanged() {
    ++mChangeCount;
    mChanged = true;
    mPendingWhole = true;
}

TRect VSpriteManager::ScreenArea(const TRect& bounds) const {
    if (bounds.IsEmpty()) return TRect();
    // Glows drawn half a pixel off and filtered edges reach a little further.
    return bounds.Moved(mDrawnOrigin.x, mDrawnOrigin.y).Grown(kAreaMargin);
}

void VSpriteManager::AddChangedArea(const TRect& screen) {
    ++mChangeCount;
    mChanged = true;
    // Before the first draw the change may show anywhere.
    if (!mDrawn) {
        mPendingWhole = true;
        return;
    }
    mPendingArea.Add(screen);
}

bool VSpriteManager::TakeChangedArea(TDirtyRegion& area) {
    bool partial = !mPendingWhole;
    area = mPendingArea;
    mPendingWhole = false;
    mPendingArea.Clear();
    return partial;
}

bool VSpriteManager::CollectChanges(TDirtyRegion& area) {
    HandOverChanges();
    TDirtyRegion changed;
    if (!TakeChangedArea(changed)) return false;
    for (const TRect& rect : changed.Rects()) area.Add(rect);
    return true;
}

void VSpriteManager::AddRunningEffect(const std::shared_ptr<VSpriteEffect>& effect) {
    if (effect) mRunningEffects.insert(effect);
}

void VSpriteManager::UpdateEffects() {
    // A copy: a step may add running effects.
    std::vector<std::shared_ptr<VSpriteEffect>> running(mRunningEffects.begin(), mRunningEffects.end());
    for (const std::shared_ptr<VSpriteEffect>& effect : running) {
        if (effect->IsDone() || !effect->Update(mPaused)) mRunningEffects.erase(effect);
    }
    std::erase_if(mEffects, [](const std::shared_ptr<VSpriteEffect>& effect) { return !effect->IsActive(); });
}

bool VSpriteManager::OnKeyDown(int key, int flags) {
    if ((flags & kCtrlFlag) == 0) return false;
    int before = mTraceFlags;
    if (key == 't' || key == 'T') mTraceFlags ^= kTraceMemory;
    if (key == 's' || key == 'S') mTraceFlags ^= kTracePointer;
    if (mTraceFlags != before) MarkChanged();
    return false;
}

void VSpriteManager::Draw() {
    VAssetManager::Get()->BeginFrame();
    auto drawnBefore = [](const std::shared_ptr<VSprite>& a, const std::shared_ptr<VSprite>& b) {
        return VSprite::IsDrawnBefore(*a, *b);
    };
    // Most frames change no order; the check spares the sort's buffer.
    if (!std::is_sorted(mSprites.begin(), mSprites.end(), drawnBefore)) {
        std::stable_sort(mSprites.begin(), mSprites.end(), drawnBefore);
        SpritesChanged();
    }
    TRenderer* renderer = TRenderer::GetInstance();
    if (!renderer || !renderer->Begin2d()) return;
    // Drawing may run hooks that change the list.
    std::shared_ptr<const SpriteList> sprites = WalkedSprites();
    // A part redrawn with the window where the last hand-over saw it spares
    // the images that lay wholly outside it.
    TRect view = renderer->GetViewRect();
    bool placed = mDrawn && TPoint(view.left, view.top) == mHandedOrigin && mDrawState == mDrawnState;
    VSprite::TRedrawnPart part{renderer->GetClip(), mHandOvers};
    const VSprite::TRedrawnPart* outer = VSprite::GetRedrawnPart();
    VSprite::SetRedrawnPart(placed && !part.clip.IsEmpty() ? &part : nullptr);
    // The frame's counts split by sprite layer under the window's group.
    const std::string group = renderer->GetFrameGroup();
    std::optional<int> layer;
    for (const std::shared_ptr<VSprite>& sprite : *sprites) {
        if (!sprite->IsVisible()) continue;
        if (layer != sprite->GetSpriteLayer()) {
            layer = sprite->GetSpriteLayer();
            renderer->SetFrameGroup(group + " layer " + std::to_string(*layer));
        }
        sprite->Render(mDrawState, -1);
    }
    renderer->SetFrameGroup(group);
    VSprite::SetRedrawnPart(outer);
    mDrawnOrigin = TPoint(view.left, view.top);
    mDrawnState = mDrawState;
    mDrawn = true;
    DrawTrace();
    renderer->End2d();
    mLastDrawTime = Now();
    mChanged = false;
}

TString VSpriteManager::GetTraceText() const {
    if (mTraceFlags & kTracePointer) return TString::Format("x: %i\ny: %i\n", mMouseX, mMouseY);
    if (mTraceFlags & kTraceMemory) return VAssetManager::Get()->GetMemoryReport(true);
    return TString();
}

void VSpriteManager::DrawTrace() {
    TString text = GetTraceText();
    TRenderer* renderer = TRenderer::GetInstance();
    if (text.Length() == 0 || !renderer) return;
    std::unique_ptr<TTextLayout> layout =
        TTextLayout::Create(kTraceWidth, kTraceHeight, kTraceFont, kTraceFontSize, TColor4f(1, 0, 0, 1), 0, text);
    if (!layout) return;
    TRect extents = layout->GetExtents(1);
    int width = extents.right - extents.left;
    int height = extents.bottom - extents.top;
    renderer->FillRect(TRect(0, 0, width + 2 * kTraceMargin, height + 2 * kTraceMargin), TColor4f(0, 0, 0, 1));
    layout->DrawInRect(TRect(kTraceMargin, kTraceMargin, width, height + kTraceMargin), 1, 0, 1);
}

VSpriteWindow* VSpriteManager::GetWindow() const {
    TWindowManager* windows = TWindowManager::GetInstance();
    TWindow* root = windows ? windows->GetRootWindow() : nullptr;
    TWindow* found = root ? root->FindChildWindow(mName, -1) : nullptr;
    if (!found || !found->IsA(VSpriteWindow::ClassId())) return nullptr;
    return static_cast<VSpriteWindow*>(found);
}

// The sprite list

std::shared_ptr<const VSpriteManager::SpriteList> VSpriteManager::WalkedSprites() const {
    if (!mWalked) mWalked = std::make_shared<const SpriteList>(mSprites);
    return mWalked;
}

void VSpriteManager::AddSprite(const std::shared_ptr<VSprite>& sprite) {
    if (!sprite) return;
    sprite->SetManager(SharedFromThis());
    mSprites.push_back(sprite);
    SpritesChanged();
    MarkChanged();
    for (const std::shared_ptr<VSpriteEffect>& effect : std::vector<std::shared_ptr<VSpriteEffect>>(mEffects)) {
        sprite->AddEffect(effect);
    }
    MarkDirty();
}

void VSpriteManager::RemoveSprite(const std::shared_ptr<VSprite>& sprite) {
    if (!sprite) return;
    std::erase(mSprites, sprite);
    SpritesChanged();
    sprite->SetManager(nullptr);
    MarkChanged();
    MarkDirty();
}

void VSpriteManager::RemoveAllSprites() {
    std::vector<std::shared_ptr<VSprite>> sprites;
    sprites.swap(mSprites);
    SpritesChanged();
    for (const std::shared_ptr<VSprite>& sprite : sprites) sprite->SetManager(nullptr);
    mHovered.reset();
    mPressed.reset();
    MarkChanged();
}

std::shared_ptr<VSprite> VSpriteManager::FindSprite(const TString& name) const {
    for (const std::shared_ptr<VSprite>& sprite : mSprites) {
        if (std::shared_ptr<VSprite> found = sprite->FindChild(name)) return found;
    }
    return nullptr;
}

void VSpriteManager::VisitSprites(const std::shared_ptr<VSpriteSpider>& spider, bool recurse) {
    if (!spider) return;
    for (const std::shared_ptr<VSprite>& sprite : std::vector<std::shared_ptr<VSprite>>(mSprites)) {
        if (!spider->Visit(sprite)) return;
        if (recurse) sprite->Visit(spider, true);
    }
}

void VSpriteManager::SetClock(TClock* clock) {
    if (clock != mClock) {
        mLastDrawTime = 0;
        mLastHoverTime = 0;
        mLastUpdateTime = 0;
    }
    mClock = clock;
    if (!clock) return;
    for (const std::shared_ptr<VSprite>& sprite : mSprites) sprite->SetClock(clock);
}

void VSpriteManager::ResetInput() {
    mTraceFlags = 0;
    mLastDrawTime = 0;
    mLastHoverTime = 0;
    mLastUpdateTime = 0;
    mHoverTime = 0;
    mPaused = false;
    mMouseX = kNoMouse;
    mMouseY = kNoMouse;
    MarkDirty();
}

void VSpriteManager::AllowInput(const std::shared_ptr<VSprite>& sprite) {
    if (!sprite) return;
    mAllowed.insert(sprite);
    MarkDirty();
}

void VSpriteManager::SetInputRestricted(bool restricted, THeldPress held) {
    if (restricted && !mInputRestricted && mPressed) {
        // Released outside the code that restricts, which may be in the
        // middle of its own change.
        if (held == THeldPress::kClicked) {
            mHeldClick = mPressed;
            mHeldClickAt = mPressedAt;
        }
        mPressed.reset();
        MarkChanged();
    }
    mInputRestricted = restricted;
}

void VSpriteManager::ReleaseHeldClick() {
    std::shared_ptr<VSprite> clicked;
    clicked.swap(mHeldClick);
    if (!clicked || clicked->GetManager().get() != this) return;
    MarkChanged();
    clicked->SendEvent(VSprite::kEventRelease, LocalPoint(*clicked, mHeldClickAt), TDrawState::Identity(), -1);
}

bool VSpriteManager::Accepts(const std::shared_ptr<VSprite>& sprite) const {
    if (!sprite) return false;
    if (mAllowed.empty() && !mInputRestricted) return true;
    return mAllowed.count(sprite) > 0;
}

void VSpriteManager::AddEffect(const std::shared_ptr<VSpriteEffect>& effect) {
    if (!effect || std::find(mEffects.begin(), mEffects.end(), effect) != mEffects.end()) return;
    mEffects.push_back(effect);
    for (const std::shared_ptr<VSprite>& sprite : std::vector<std::shared_ptr<VSprite>>(mSprites)) {
        sprite->AddEffect(effect);
    }
}

uint32_t VSpriteManager::GetElapsed() {
    uint32_t now = Now();
    if (mLastUpdateTime == 0) {
        mLastUpdateTime = now;
        return 0;
    }
    return now - mLastUpdateTime;
}
