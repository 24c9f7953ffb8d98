/*
 * Keeps the game's sprites as a tree of shared-owned nodes that carry transform, flips, layer
 * order, effects, listeners and pending animations. Create records a weak self pointer so that
 * GetShared can hand out owning pointers from inside methods, and many methods hold that pointer
 * while callbacks run. AddChild and SetManager push the owner's manager, clock and propagating
 * effects down the tree. Update is the per-frame step: it tracks the pause time, advances delayed
 * or repeated animations, re-applies the anchor, prunes finished effects, applies queued listener
 * changes, then updates the children from a snapshot of the list. Loops that call out into
 * children or effects iterate over copies, so callbacks may edit the originals.
 */
#include "game/sprites/gamesprite.h"

#include <algorithm>
#include <bit>
#include <functional>

#include "core/scripting/script.h"
#include "core/windows/modalwindow.h"
#include "core/windows/windowmanager.h"
#include "foundation/tasks/clock.h"
#include "foundation/log/debuglog.h"
#include "game/sprites/spriteeffect.h"
#include "game/sprites/spritelistener.h"
#include "game/sprites/spritemanager.h"

namespace {

// Each constructed sprite takes the next value, so ids follow construction order and are not
// reused.
int gNextSpriteId = 0;

// A gap this long (a dialog, a stalled frame) counts as no time at all.
constexpr uint32_t kLongestFrameTime = 3000;

// Null when there is no window manager or no modal window.
TClock* TopModalClock() {
    TWindowManager* windows = TWindowManager::GetInstance();
    TModalWindow* modal = windows ? windows->GetTopModal() : nullptr;
    return modal ? modal->GetClock() : nullptr;
}

}  // namespace

std::shared_ptr<VSprite> VSprite::Create(const TString& name, int layer) {
    auto sprite = std::make_shared<VSprite>(name, layer);
    // Adopt stores the weak self pointer that GetShared checks first.
    Adopt(sprite);
    return sprite;
}

// Layer 2 draws before layer 3. On equal layers, y 10 draws before y 40. If both keys match,
// neither sprite is before the other.
bool VSprite::IsDrawnBefore(const VSprite& a, const VSprite& b) {
    if (a.mSpriteLayer != b.mSpriteLayer) return a.mSpriteLayer < b.mSpriteLayer;
    return a.mPosition.y < b.mPosition.y;
}

VSprite::VSprite(const TString& name, int layer)
    : TAnimatedSprite(layer), mClock(TopModalClock()), mSpriteId(gNextSpriteId++), mName(name) {
    // The sprite starts on the top modal window's clock; SetManager or an owner's SetClock
    // replaces it later.
    TAnimatedSprite::SetClock(mClock);
}

VSprite::~VSprite() = default;

std::shared_ptr<VSprite> VSprite::GetShared() {
    if (std::shared_ptr<VSprite> self = mSelf.lock()) return self;
    // Owned, but not made by Create: take the owner's count, never a new one.
    auto self = std::static_pointer_cast<VSprite>(weak_from_this().lock());
    if (!self) {
        DebugLog("VSprite::GetShared: the sprite \"%s\" has no shared owner", mName.c_str());
        return nullptr;
    }
    // Cached, so later calls skip the cast.
    mSelf = self;
    return self;
}

uint32_t VSprite::ClockTime() const {
    return mClock ? static_cast<uint32_t>(mClock->GetTime()) : 0;
}

// Row 2 holds the translation. With an identity base, scale (2, 2) and position (10, 5), the
// result is diag(2, 2, 1) with (10, 5) in the translation row. The last entry is forced to 1
// because SetRotation's translation rows leave 0 there.
void VSprite::RebuildTransform() {
    TMat3 scale(mScale.x, 0, 0, 0, mScale.y, 0, 0, 0, 1);
    TMat3& matrix = mDrawState.matrix;
    matrix = mBaseTransform * scale;
    matrix.m[2][0] += mPosition.x;
    matrix.m[2][1] += mPosition.y;
    matrix.m[2][2] = 1.0f;
}

void VSprite::SetRotation(float x, float y, float angle) {
    // The translation rows carry 0 in their third column, so the point is
    // added before the rotation and the move back adds nothing.
    TMat3 to(1, 0, 0, 0, 1, 0, x, y, 0);
    TMat3 rotation;
    rotation.Rotate(angle);
    TMat3 back(1, 0, 0, 0, 1, 0, -x, -y, 0);
    // Replaces the previous base transform, so rotations do not accumulate.
    mBaseTransform = to * rotation * back;
    RebuildTransform();
}

void VSprite::SetScale(float x, float y) {
    mScale = TVec2(x, y);
    RebuildTransform();
}

void VSprite::SetPosition(const TVec2& position) {
    mPosition = position;
    RebuildTransform();
}

void VSprite::SetAlpha(float alpha) {
    // Out-of-range input is clamped: 1.4 becomes 1 and -0.2 becomes 0.
    mDrawState.alpha = std::clamp(alpha, 0.0f, 1.0f);
}

TVec2 VSprite::GetWorldPosition() const {
    TMat3 matrix = mDrawState.matrix;
    // Each owner's matrix is multiplied after the child's, so the owners' transforms apply
    // outward; the world position is read from the translation row.
    for (std::shared_ptr<VSprite> owner = GetOwner(); owner; owner = owner->GetOwner()) {
        matrix = matrix * owner->mDrawState.matrix;
    }
    return TVec2(matrix.m[2][0], matrix.m[2][1]);
}

void VSprite::SetFlip(bool horizontal, bool vertical) {
    int flips = (horizontal ? TDrawState::kMirrorHorizontal : 0) | (vertical ? TDrawState::kMirrorVertical : 0);
    // Both mirror bits are cleared before the requested ones are set, so other flag bits are kept.
    mDrawState.flags = (mDrawState.flags & ~(TDrawState::kMirrorHorizontal | TDrawState::kMirrorVertical)) | flips;
}

void VSprite::GetEffectiveFlips(bool& horizontal, bool& vertical) const {
    // The caller starts both values at false. A flipped sprite under a flipped owner comes out
    // unflipped.
    horizontal ^= (mDrawState.flags & TDrawState::kMirrorHorizontal) != 0;
    vertical ^= (mDrawState.flags & TDrawState::kMirrorVertical) != 0;
    if (std::shared_ptr<VSprite> owner = GetOwner()) owner->GetEffectiveFlips(horizontal, vertical);
}

void VSprite::SetFrame(int frame) {
    // mFrame is refreshed from the current frame at each Update.
    if (frame == mFrame) return;
    mFrame = frame;
    SetCurrentFrame(frame);
}

void VSprite::SetLayer(int layer) {
    TSprite::SetLayer(layer);
    // The owner keeps its children sorted by layer, so it must re-sort when a child's layer
    // changes.
    if (std::shared_ptr<VSprite> owner = GetOwner()) owner->SortSpriteChildren();
}

void VSprite::SortSpriteChildren() {
    // Dropping the snapshot makes the next Update copy the new order. The stable sort keeps
    // insertion order among equal layers.
    mWalkedChildren.reset();
    std::stable_sort(mChildren.begin(), mChildren.end(),
                     [](const std::shared_ptr<VSprite>& a, const std::shared_ptr<VSprite>& b) {
                         return a->GetLayer() < b->GetLayer();
                     });
}

// Tree

bool VSprite::IsSelfOrOwner(const VSprite* sprite) const {
    // A match on the owner chain means adding the sprite would make a cycle.
    if (sprite == this) return true;
    for (std::shared_ptr<VSprite> owner = GetOwner(); owner; owner = owner->GetOwner()) {
        if (owner.get() == sprite) return true;
    }
    return false;
}

void VSprite::AddChild(const std::shared_ptr<VSprite>& child) {
    if (!child) return;
    if (IsSelfOrOwner(child.get())) {
        DebugLog("VSprite::AddChild: \"%s\" cannot hold itself or its owner \"%s\"", mName.c_str(),
                 child->mName.c_str());
        return;
    }
    std::shared_ptr<VSprite> hold = child;  // the old owner may drop the last other reference
    // Detaching from the old owner first keeps a sprite in one child list at a time.
    if (std::shared_ptr<VSprite> oldOwner = hold->GetOwner()) oldOwner->RemoveChild(hold);
    hold->mOwner = GetShared();
    std::shared_ptr<VSpriteManager> manager = GetManager();
    hold->SetManager(manager);
    // Runs after SetManager, so the child ends on this sprite's clock even when the manager has
    // its own.
    hold->SetClock(mClock);
    mChildren.push_back(hold);
    SortSpriteChildren();
    if (manager) manager->MarkDirty();
    // Iterates over a copy of the map, so callbacks from AddEffect cannot invalidate the loop.
    for (const auto& [id, entry] : std::map<uint32_t, EffectEntry>(mEffects)) {
        if (entry.effect && entry.effect->IsPropagating()) hold->AddEffect(entry.effect);
    }
}

void VSprite::RemoveChild(const std::shared_ptr<VSprite>& child) {
    std::shared_ptr<VSprite> hold = child;  // the argument may be the list's own entry
    auto found = std::find(mChildren.begin(), mChildren.end(), hold);
    if (found == mChildren.end()) return;
    // Owner and manager are cleared only if this sprite is the owner; a listed child owned
    // elsewhere keeps them.
    if (hold->GetOwner().get() == this) {
        hold->mOwner.reset();
        hold->SetManager(nullptr);
    }
    // Searched again because the calls above may have changed the list.
    mChildren.erase(std::find(mChildren.begin(), mChildren.end(), hold));
    mWalkedChildren.reset();
    if (std::shared_ptr<VSpriteManager> manager = GetManager()) manager->MarkDirty();
    for (const auto& [id, entry] : std::map<uint32_t, EffectEntry>(mEffects)) {
        // Undoes the propagation AddChild performed.
        if (entry.effect && entry.effect->IsPropagating()) hold->RemoveEffect(entry.effect);
    }
}

void VSprite::RemoveAllChildren() {
    std::vector<std::shared_ptr<VSprite>> children;
    // Swapping the list out first means callbacks during SetManager see an empty list. Unlike
    // RemoveChild, propagated effects stay on the children.
    children.swap(mChildren);
    mWalkedChildren.reset();
    for (const std::shared_ptr<VSprite>& child : children) {
        child->mOwner.reset();
        child->SetManager(nullptr);
    }
    if (std::shared_ptr<VSpriteManager> manager = GetManager()) manager->MarkDirty();
}

std::shared_ptr<VSprite> VSprite::GetRoot() {
    std::shared_ptr<VSprite> owner = GetOwner();
    // Returns this sprite itself when it has no owner.
    return owner ? owner->GetRoot() : GetShared();
}

// Returns the owner of the nearest sprite on the chain, starting with this one, that is flagged as
// a container, or null if none is. For A owning B owning C with B flagged, C gets A.
std::shared_ptr<VSprite> VSprite::GetContainer() {
    std::shared_ptr<VSprite> owner = GetOwner();
    if (!owner || mContainer) return owner;
    return owner->GetContainer();
}

std::shared_ptr<VSprite> VSprite::FindChild(const TString& name) {
    // Pre-order and depth first, including this sprite; the first match wins.
    if (mName == name) return GetShared();
    for (const std::shared_ptr<VSprite>& child : std::vector<std::shared_ptr<VSprite>>(mChildren)) {
        if (std::shared_ptr<VSprite> found = child->FindChild(name)) return found;
    }
    return nullptr;
}

// The sprite itself is not visited. A false answer skips that child's subtree; recursive false
// visits only the direct children.
void VSprite::Visit(const std::shared_ptr<VSpriteSpider>& spider, bool recursive) {
    if (!spider) return;
    for (const std::shared_ptr<VSprite>& child : std::vector<std::shared_ptr<VSprite>>(mChildren)) {
        if (spider->Visit(child) && recursive) child->Visit(spider, true);
    }
}

void VSprite::SetAnchor(const TString& name) {
    // The name is kept even when placing fails, and Update re-applies it each frame so the sprite
    // follows the owner's frames.
    mAnchor = name;
    std::shared_ptr<VSprite> owner = GetOwner();
    if (!owner || name.Length() == 0) return;
    std::shared_ptr<TAnimatedTexture> texture = owner->GetAnimatedTexture();
    int x = 0;
    int y = 0;
    if (!texture || !texture->GetFramePoint(owner->GetCurrentFrame(), name, &x, &y)) return;
    bool horizontal = false;
    bool vertical = false;
    owner->GetEffectiveFlips(horizontal, vertical);
    // Flips negate the point: (12, -4) on an owner flipped horizontally gives (-12, -4).
    SetPosition(TVec2(static_cast<float>(horizontal ? -x : x), static_cast<float>(vertical ? -y : y)));
}

void VSprite::CopyTo(const std::shared_ptr<VSprite>& target) {
    if (!target) return;
    // The counter is padded to two digits and advances on the source, so the first copy of "door"
    // is named "door(copy 01)".
    if (target->mName.Length() == 0) target->mName = mName + TString::Format("(copy %.2i)", mCopyCounter++);
    // SetLayer also re-sorts the target's owner.
    target->SetLayer(GetLayer());
    target->mSpriteLayer = mSpriteLayer;
    target->mLeaf = mLeaf;
    target->mContainer = mContainer;
    target->mAnchor = mAnchor;
    target->mMouse = mMouse;
    target->mClickable = mClickable;
    target->mThirdInputFlag = mThirdInputFlag;
    target->mDrawState.Assign(mDrawState);
    target->mBaseTransform = mBaseTransform;
    target->mScale = mScale;
    target->mPosition = mPosition;
}

// Managers, clocks and effects

void VSprite::SetManager(const std::shared_ptr<VSpriteManager>& manager) {
    // Holds the sprite alive while effect and child callbacks run. A null manager leaves the clock
    // unchanged.
    std::shared_ptr<VSprite> hold = GetShared();
    mManager = manager;
    if (manager) {
        mClock = manager->GetClock();
        TAnimatedSprite::SetClock(mClock);
        for (const auto& [id, entry] : std::map<uint32_t, EffectEntry>(mEffects)) {
            // Only active effects are registered with the new manager.
            if (entry.effect && entry.effect->IsActive()) manager->AddRunningEffect(entry.effect);
        }
    }
    for (const std::shared_ptr<VSprite>& child : std::vector<std::shared_ptr<VSprite>>(mChildren)) {
        child->SetManager(manager);
    }
}

void VSprite::SetClock(TClock* clock) {
    mClock = clock;
    // The clock is set on the whole subtree.
    for (const std::shared_ptr<VSprite>& child : std::vector<std::shared_ptr<VSprite>>(mChildren)) {
        child->SetClock(clock);
    }
    TAnimatedSprite::SetClock(clock);
}

// Unsigned milliseconds. With the last update at 1000, now 1016 gives 16, while now 5000 gives
// 4000, which is 3000 or more, so 0. A clock that goes backward wraps to a large gap and also
// yields 0.
uint32_t VSprite::GetFrameTime() {
    if (!mClock) return 0;
    uint32_t now = ClockTime();
    // The first call after a reset returns 0.
    if (mLastUpdateTime == 0) mLastUpdateTime = now;
    uint32_t gap = now - mLastUpdateTime;
    return gap < kLongestFrameTime ? gap : 0;
}

void VSprite::AddEffect(const std::shared_ptr<VSpriteEffect>& effect) {
    if (!effect) return;
    std::shared_ptr<VSprite> hold = GetShared();
    // Entries are keyed by effect id; adding the same effect twice raises the count to 2.
    EffectEntry& entry = mEffects[effect->GetId()];
    entry.effect = effect;
    ++entry.attachCount;
    NoteEffectChange(*effect);
    if (std::shared_ptr<VSpriteManager> manager = GetManager()) manager->AddRunningEffect(effect);
    // OnAdded runs after the map and the manager know the effect.
    effect->OnAdded(hold);
}

void VSprite::RemoveEffect(const std::shared_ptr<VSpriteEffect>& effect) {
    if (!effect) return;
    auto found = mEffects.find(effect->GetId());
    // An effect that was never attached here keeps its count of sprites.
    if (found == mEffects.end() || found->second.attachCount <= 0) return;
    std::shared_ptr<VSprite> hold = GetShared();
    // At zero the entry stays with a null effect until PruneEffects erases it at the next Update.
    if (--found->second.attachCount == 0) found->second.effect.reset();
    NoteEffectChange(*effect);
    effect->OnRemoved(hold);
}

void VSprite::DetachEffects() {
    std::shared_ptr<VSprite> hold = GetShared();
    std::map<uint32_t, EffectEntry> effects;
    // Swapping the map out first means callbacks see an empty map. Each effect gets one OnRemoved,
    // whatever its count.
    effects.swap(mEffects);
    for (const auto& [id, entry] : effects) {
        if (!entry.effect) continue;
        NoteEffectChange(*entry.effect);
        entry.effect->OnRemoved(hold);
    }
}

void VSprite::NoteEffectChange(const VSpriteEffect& effect) {
    // An effect that shows nothing leaves the picture unchanged, so it is not counted.
    if (!effect.ShowsNothing()) ++mEffectChanges;
}

bool VSprite::HasEffect(const std::shared_ptr<VSpriteEffect>& effect) const {
    if (!effect) return false;
    auto found = mEffects.find(effect->GetId());
    return found != mEffects.end() && found->second.effect && found->second.attachCount > 0;
}

void VSprite::AddListener(const std::shared_ptr<VSpriteListener>& listener) {
    if (!listener) return;
    // Queued until the next Update. Adding cancels a pending removal of the same listener and
    // removing cancels a pending add, so the last call wins.
    mListenersToAdd.insert(listener);
    mListenersToRemove.erase(listener);
}

void VSprite::RemoveListener(const std::shared_ptr<VSpriteListener>& listener) {
    if (!listener) return;
    mListenersToRemove.insert(listener);
    mListenersToAdd.erase(listener);
}

// Animation

void VSprite::SetAnimation(const std::shared_ptr<TTexture>& texture) {
    // Stops only this sprite, so a pending animation does not start on the new texture.
    StopAnimation(false);
    SetTexture(texture);
    mDelayForScript = false;
    InitScript();
}

void VSprite::Reset() {
    mHover = false;
    mPressed = false;
    mRepeat = false;
    mStartCountdown = 0;
    mPendingAnimation = TString();
    // With no last update time, the next GetFrameTime returns 0.
    mLastUpdateTime = 0;
}

void VSprite::StopAnimation(bool recursive) {
    mStartCountdown = 0;
    mRepeat = false;
    mPendingAnimation = TString();
    Stop();
    if (!recursive) return;
    // Recursive reaches only the direct children, since each child is stopped with false.
    for (const std::shared_ptr<VSprite>& child : std::vector<std::shared_ptr<VSprite>>(mChildren)) {
        child->StopAnimation(false);
    }
}

void VSprite::DoAnim(const TString& name, bool repeat, bool recursive, int delay) {
    std::shared_ptr<VSprite> hold = GetShared();
    mRepeat = repeat;
    TString animation = name.Length() > 0 ? name : TString("DoAnim");
    // A call for the animation already pending and still running changes only the repeat flag.
    bool running = animation == mPendingAnimation && IsPlaying(-1) && !IsFinished(-1);
    if (!running) {
        mPendingAnimation = animation;
        if (delay >= 1) {
            // A countdown of 200 is consumed by UpdatePendingAnimation, which plays the animation
            // when it reaches 0.
            mStartCountdown = delay;
        } else {
            Play(animation);
        }
    }
    if (!recursive) return;
    for (const std::shared_ptr<VSprite>& child : std::vector<std::shared_ptr<VSprite>>(mChildren)) {
        // Children play "DoAnim" at once, down the whole subtree.
        child->DoAnim(TString(), repeat, true, 0);
    }
}

void VSprite::SetDelay(int ms, bool recursive) {
    mDelay = ms;
    // With a script, the delay is sent to Lua now; without one, the flag leaves it for the script
    // created later.
    mDelayForScript = !HasScript();
    if (!mDelayForScript) GetScript()->DoLuaString(TString::Format("delay(%i);", ms).c_str());
    if (!recursive) return;
    for (const std::shared_ptr<VSprite>& child : std::vector<std::shared_ptr<VSprite>>(mChildren)) {
        child->SetDelay(ms, true);
    }
}

// Update

void VSprite::Update(bool paused) {
    // mPauseMark holds the clock time of the first paused update and 0 while running. Without a
    // clock it stays 0 and is taken again on each paused update.
    if (!paused) {
        mPauseMark = 0;
    } else if (mPauseMark == 0) {
        mPauseMark = ClockTime();
    }
    // Runs before mFrame is read, so a Play started here is reflected in mFrame.
    UpdatePendingAnimation();
    mFrame = GetCurrentFrame();
    if (mAnchor.Length() > 0) SetAnchor(mAnchor);
    PruneEffects();
    ApplyListenerChanges();
    // Held here: a child's update may change the list.
    std::shared_ptr<const std::vector<std::shared_ptr<VSprite>>> children = WalkedChildren();
    for (const std::shared_ptr<VSprite>& child : *children) child->Update(paused);
    // Recorded last, so the next GetFrameTime spans whole updates.
    mLastUpdateTime = ClockTime();
}

std::shared_ptr<const std::vector<std::shared_ptr<VSprite>>> VSprite::WalkedChildren() {
    // Built lazily and shared until SortSpriteChildren, RemoveChild or RemoveAllChildren drops it.
    if (!mWalkedChildren) mWalkedChildren = std::make_shared<const std::vector<std::shared_ptr<VSprite>>>(mChildren);
    return mWalkedChildren;
}

bool VSprite::HasRunningEffect() const {
    return std::any_of(mEffects.begin(), mEffects.end(), [](const auto& effect) {
        // An entry whose effect was removed but not yet pruned counts as running.
        return !effect.second.effect || !effect.second.effect->IsStill();
    });
}

uint32_t VSprite::GetEffectSteps() const {
    uint32_t steps = 0;
    // Folds with base 31 in id order with unsigned wraparound. Steps 2 then 5 give 2*31+5 = 67.
    for (const auto& [id, entry] : mEffects) steps = steps * 31 + (entry.effect ? entry.effect->GetSteps() : 0);
    return steps;
}

void VSprite::MixLook(size_t& look, uint64_t bits) {
    // One FNV-1a step with the 64-bit FNV prime.
    look = (look ^ bits) * 1099511628211ULL;
}

void VSprite::MixLook(size_t& look, float value) {
    // Mixes the bit pattern, so 0.0 and -0.0 give different looks.
    MixLook(look, static_cast<uint64_t>(std::bit_cast<uint32_t>(value)));
}

size_t VSprite::GetOwnLook(const TDrawState& composed) {
    // The FNV-1a 64-bit offset basis.
    size_t look = 14695981039346656037ULL;
    MixLook(look, static_cast<uint64_t>(mDrawSelf));
    // The layers order it among its owner's parts and the scene's sprites.
    MixLook(look, static_cast<uint64_t>(static_cast<uint32_t>(GetLayer())) << 32 |
                      static_cast<uint32_t>(mSpriteLayer));
    // The texture counts by pointer identity, not by content.
    MixLook(look, static_cast<uint64_t>(reinterpret_cast<uintptr_t>(GetTexture().get())));
    MixLook(look, static_cast<uint64_t>(static_cast<uint32_t>(GetCurrentFrame())));
    for (const auto& row : composed.matrix.m) {
        for (float value : row) MixLook(look, value);
    }
    for (float value : {composed.pivot.x, composed.pivot.y, composed.color.r, composed.color.g, composed.color.b,
                        composed.color.a, composed.alpha}) {
        MixLook(look, value);
    }
    for (int value : {composed.sourceRect.left, composed.sourceRect.top, composed.sourceRect.right,
                      composed.sourceRect.bottom, composed.flags, composed.blendMode}) {
        MixLook(look, static_cast<uint64_t>(static_cast<uint32_t>(value)));
    }
    return look;
}

void VSprite::UpdatePendingAnimation() {
    if (mPendingAnimation.Length() == 0) return;
    if (mStartCountdown > 0) {
        // A countdown of 200 with a 16 ms frame drops to 184. A frame time of 0 (no clock, or a
        // long gap) makes no progress.
        mStartCountdown = std::max(0, mStartCountdown - static_cast<int>(GetFrameTime()));
        if (mStartCountdown == 0) Play(mPendingAnimation);
        return;
    }
    // Waits while the animation still plays.
    if (IsPlaying(-1) && !IsFinished(-1)) return;
    if (mRepeat) {
        // Stopped first so the same name plays from the start again.
        Stop();
        Play(mPendingAnimation);
        return;
    }
    // The end is reported to the sprite itself, not to its listeners.
    TString name = mPendingAnimation;
    // Handlers see the name; the pending name is cleared after the call.
    OnNamedEvent(name);
    mPendingAnimation = TString();
}

void VSprite::PruneEffects() {
    if (mEffects.empty()) return;
    std::vector<std::shared_ptr<VSpriteEffect>> removed;
    for (auto entry = mEffects.begin(); entry != mEffects.end();) {
        const EffectEntry& value = entry->second;
        // Entries whose effect is done or null, or whose count is zero, are erased; null ones are
        // erased silently.
        if (value.effect && !value.effect->IsDone() && value.attachCount > 0) {
            ++entry;
            continue;
        }
        if (value.effect) removed.push_back(value.effect);
        entry = mEffects.erase(entry);
    }
    if (removed.empty()) return;
    std::shared_ptr<VSprite> self = GetShared();
    // OnRemoved runs only after the map edits are done, so callbacks cannot invalidate the
    // iteration.
    for (const std::shared_ptr<VSpriteEffect>& effect : removed) {
        NoteEffectChange(*effect);
        effect->OnRemoved(self);
    }
}

void VSprite::ApplyListenerChanges() {
    for (const std::shared_ptr<VSpriteListener>& listener : mListeners) {
        // Null or finished listeners are dropped here.
        if (!listener || listener->IsFinished()) mListenersToRemove.insert(listener);
    }
    for (const std::shared_ptr<VSpriteListener>& listener : mListenersToRemove) mListeners.erase(listener);
    // Removals come before additions, so a finished listener that is queued for adding is inserted
    // again.
    mListeners.insert(mListenersToAdd.begin(), mListenersToAdd.end());
    mListenersToRemove.clear();
    mListenersToAdd.clear();
}
