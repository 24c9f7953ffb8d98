// The owner of one scene's top-level sprites: it keeps them in draw order,
// updates and draws them, turns the window's mouse into sprite events, can
// restrict input to chosen sprites, carries effects for all of its sprites,
// and draws a small debug overlay (Ctrl+T memory report, Ctrl+S pointer).
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "graphics/dirtyregion.h"
#include "foundation/math/rect.h"
#include "foundation/text/tstring.h"
#include "graphics/render/drawstate.h"

class TClock;
class VSprite;
class VSpriteEffect;
class VSpriteSpider;
class VSpriteWindow;

class VSpriteManager {
public:
    // Trace flag bits.
    enum { kTraceMemory = 1, kTracePointer = 2 };
    // Key flag of OnKeyDown.
    static constexpr int kCtrlFlag = 2;
    // The last mouse position before any move.
    static constexpr int kNoMouse = -10000;

    static std::shared_ptr<VSpriteManager> Create();
    virtual ~VSpriteManager() = default;
    VSpriteManager(const VSpriteManager&) = delete;
    VSpriteManager& operator=(const VSpriteManager&) = delete;

    // Empty, with a log line, for a manager that Create did not make.
    std::shared_ptr<VSpriteManager> SharedFromThis();

    virtual void MarkDirty() { mDirty = true; }
    // Sends leave, enter and move as the sprite under the point changes;
    // true when a sprite is hovered.
    virtual bool UpdateHover(const TPoint& point);
    // Only drags a pressed sprite; else asks for hover at the next Update.
    virtual bool OnMouseMove(const TPoint& point);
    virtual bool OnMouseDown(const TPoint& point);
    virtual bool OnMouseUp(const TPoint& point);
    virtual void Update();
    // Steps each running effect once; drops the done and finished ones.
    virtual void UpdateEffects();
    // Ctrl+T and Ctrl+S toggle the overlay's parts; never takes the key.
    virtual bool OnKeyDown(int key, int flags);
    virtual void Draw();
    virtual void DrawTrace();
    virtual const TDrawState& GetDrawState() const { return mDrawState; }
    // The view the sprites are drawn and hit-tested in.
    void SetDrawState(const TDrawState& state) { mDrawState = state; }
    virtual void AddRunningEffect(const std::shared_ptr<VSpriteEffect>& effect);
    virtual void SetPaused(bool paused) { mPaused = paused; }
    bool IsPaused() const { return mPaused; }
    // The sprite window named as this manager, from the root window down.
    virtual VSpriteWindow* GetWindow() const;

    void AddSprite(const std::shared_ptr<VSprite>& sprite);
    // Every entry of the sprite.
    void RemoveSprite(const std::shared_ptr<VSprite>& sprite);
    void RemoveAllSprites();
    std::shared_ptr<VSprite> FindSprite(const TString& name) const;
    void VisitSprites(const std::shared_ptr<VSpriteSpider>& spider, bool recurse);
    void SetClock(TClock* clock);
    void ResetInput();
    void AllowInput(const std::shared_ptr<VSprite>& sprite);
    void ClearAllowedInput() { mAllowed.clear(); }
    // What becomes of a press held when the input is restricted: dropped
    // (its release reaches no sprite), or taken as its click at the next
    // Update, for a tip that comes up over the floor takes the release.
    enum class THeldPress { kDropped, kClicked };
    // Lets only the allowed sprites take the mouse, or all again.
    void SetInputRestricted(bool restricted, THeldPress held = THeldPress::kDropped);
    bool IsInputRestricted() const { return mInputRestricted; }
    bool Accepts(const std::shared_ptr<VSprite>& sprite) const;
    // Given to every sprite, present and later; added once.
    void AddEffect(const std::shared_ptr<VSpriteEffect>& effect);
    // Milliseconds since the last Update; the first call starts the count.
    uint32_t GetElapsed();
    // May be null: then every time reads 0.
    TClock* GetClock() const { return mClock; }

    const TString& GetName() const { return mName; }
    void SetName(const TString& name) { mName = name; }
    const std::vector<std::shared_ptr<VSprite>>& GetSprites() const { return mSprites; }
    // The topmost accepted sprite under the point that answers the pointer
    // (what a click there lands on), or empty: a sprite that only shows
    // lets the pointer through.
    std::shared_ptr<VSprite> FindHoverTarget(const TPoint& point) const;
    const std::shared_ptr<VSprite>& GetHovered() const { return mHovered; }
    const std::shared_ptr<VSprite>& GetPressed() const { return mPressed; }
    int GetTraceFlags() const { return mTraceFlags; }
    // The overlay's text for the trace flags; empty when none is on.
    TString GetTraceText() const;
    uint32_t GetHoverTime() const { return mHoverTime; }
    bool IsDirty() const { return mDirty; }
    // What the sprites show may differ from the last Draw: a part changed
    // its look at the last Update, or sprites, the hover, a press or the
    // overlay changed.
    bool NeedsDrawing() const { return mChanged; }
    // Hand-overs so far: one at each Update, and one as a frame that draws
    // the sprites collects their changes.
    uint32_t GetHandOvers() const { return mHandOvers; }
    // Changes marked so far, at steps and between them: a step that leaves
    // the count as it was left every sprite as it showed.
    uint32_t GetChangeCount() const { return mChangeCount; }
    // Changes not yet handed over by TakeChangedArea.
    bool HasPendingChange() const { return mPendingWhole || !mPendingArea.IsEmpty(); }
    // Hands over the changes since the last call: false when the whole
    // window must be redrawn, else true with the screen areas the changed
    // sprites covered before and after their steps.
    bool TakeChangedArea(TDirtyRegion& area);
    // Hands over what changed since the last hand-over, outside the Update
    // too, and adds it to the area; false when the whole window must be
    // redrawn.
    bool CollectChanges(TDirtyRegion& area);
    bool IsRunning(const std::shared_ptr<VSpriteEffect>& effect) const { return mRunningEffects.count(effect) > 0; }

protected:
    VSpriteManager();

private:
    uint32_t Now() const;
    void ReleaseHeldClick();
    // Where a sprite shown at a hand-over was.
    struct TShownArea {
        const VSprite* sprite;
        TRect area;
    };
    void HandOverChanges();
    // The sprite and its shown children: their changes, and where they are
    // now into mShown. effectsCame: an owner's effects came or went.
    void CollectShown(const std::shared_ptr<VSprite>& sprite, const TDrawState& parentState, bool underEffect,
                      uint32_t ownersSteps, bool effectsCame);
    // Redraws where the sprites shown at the last hand-over and not now were.
    void AddGoneAreas();
    // Something changed that may reach anywhere in the window.
    void MarkChanged();
    // Where the last Draw put bounds of the window on the screen.
    TRect ScreenArea(const TRect& bounds) const;
    void AddChangedArea(const TRect& screen);

    static constexpr int kAreaMargin = 2;
    // The point in the sprite's own frame.
    static TPoint LocalPoint(const VSprite& sprite, const TPoint& point);
    using SpriteList = std::vector<std::shared_ptr<VSprite>>;
    // The sprites as they stand, for a walk that may change the list: the
    // walk keeps them, and itself, whatever its steps add or remove.
    std::shared_ptr<const SpriteList> WalkedSprites() const;
    // After each change of the list: the next walk takes it afresh.
    void SpritesChanged() { mWalked.reset(); }

    std::weak_ptr<VSpriteManager> mSelf;
    int mTraceFlags = 0;
    std::shared_ptr<VSprite> mHovered;
    std::shared_ptr<VSprite> mPressed;
    TPoint mPressedAt;
    // A press the restriction took as its click, released at the next Update.
    std::shared_ptr<VSprite> mHeldClick;
    TPoint mHeldClickAt;
    SpriteList mSprites;
    // Shared by the walks until the list changes, so that a screen at rest
    // copies no list at each update.
    mutable std::shared_ptr<const SpriteList> mWalked;
    std::set<std::shared_ptr<VSprite>> mAllowed;
    std::vector<std::shared_ptr<VSpriteEffect>> mEffects;
    std::set<std::shared_ptr<VSpriteEffect>> mRunningEffects;
    TDrawState mDrawState{TVec2(0, 0), 1.0f, 1.0f, 0};
    int mMouseX = kNoMouse;
    int mMouseY = kNoMouse;
    TClock* mClock = nullptr;  // not owned
    uint32_t mLastDrawTime = 0;
    uint32_t mLastHoverTime = 0;
    uint32_t mLastUpdateTime = 0;
    uint32_t mHoverTime = 0;
    bool mInputRestricted = false;
    bool mPaused = false;
    bool mDirty = false;
    bool mChanged = true;
    // Where the last Draw put the sprites on the screen.
    bool mDrawn = false;
    TPoint mDrawnOrigin;
    TDrawState mDrawnState{TVec2(0, 0), 1.0f, 1.0f, 0};
    bool mPendingWhole = true;
    TDirtyRegion mPendingArea;
    uint32_t mChangeCount = 0;
    // The last hand-over's shown sprites and this one's, in the order met;
    // kept between frames for their room, as is the sorted copy.
    std::vector<TShownArea> mSeen;
    std::vector<TShownArea> mShown;
    std::vector<TShownArea> mSorted;
    uint32_t mHandOvers = 0;
    TPoint mHandedOrigin;
    bool mAreasKept = false;
    TString mName;
};
