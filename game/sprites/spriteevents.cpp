// A sprite's events: its own hooks, its listeners, and the effects that
// bracket its drawing.
#include "game/sprites/gamesprite.h"

#include "game/sprites/spriteeffect.h"
#include "game/sprites/spritelistener.h"
#include "game/sprites/spritemanager.h"

void VSprite::SendEvent(int kind, const TPoint& point, const TDrawState& state, int depth) {
    // A hook, listener or effect may drop the last other owner of this
    // sprite; while it renders, Render holds it.
    std::shared_ptr<VSprite> hold = mRendering > 0 ? nullptr : GetShared();
    RunOwnHook(kind, point, state, depth);
    // Listeners get a kind with any of the low seven bits set, and a press. Brackets go to the
    // effects.
    if ((kind & 127) != 0 || kind == kEventPress) DispatchToListeners(kind, point);
    if ((kind & (kEventBeginRender | kEventBeginImage)) != 0) OpenBrackets(kind, state, depth);
    if ((kind & (kEventEndRender | kEventEndImage)) != 0) CloseBrackets(kind, state, depth);
}

void VSprite::AnswerPointer(bool answers) {
    if (answers != mMouse) {
        mMouse = answers;
        if (std::shared_ptr<VSpriteManager> manager = GetManager()) manager->MarkDirty();
    }
    // Turning the pointer off under the mouse sends a leave, so hover state and listeners such as
    // the hover glow let go.
    if (!answers && mHover) SendEvent(kEventLeave, TPoint(), GetDrawState(), 0);
}

void VSprite::RunOwnHook(int kind, const TPoint& point, const TDrawState&, int depth) {
    switch (kind) {
    case kEventPress:
        OnPress();
        mPressed = true;
        break;
    case kEventMove:
        OnSpriteEvent1(point);
        break;
    case kEventRelease:
        OnRelease();
        mPressed = false;
        // A release on a clickable sprite is followed at once by a click, with the identity draw
        // state.
        if (mClickable) SendEvent(kEventClick, point, TDrawState::Identity(), depth);
        break;
    case kEventClick:
        OnClick();
        break;
    case kEventEnter:
        OnMouseEnter();
        mHover = true;
        break;
    case kEventLeave:
        OnMouseLeave();
        mHover = false;
        break;
    case kEventDrag:
        OnDrag(point);
        break;
    case kEventNamed:
        OnNamedEvent(mPendingAnimation);
        break;
    case kEventBeginImage:
    case kEventEndImage:
        OnImageBracket();
        break;
    default:
        break;
    }
}

void VSprite::DispatchToListeners(int kind, const TPoint&) {
    std::shared_ptr<VSprite> self = GetShared();
    // A copy: callbacks may add or remove listeners, which waits for Update.
    std::vector<std::shared_ptr<VSpriteListener>> listeners(mListeners.begin(), mListeners.end());
    // The name is copied once, so every listener sees the same name even if a callback changes
    // mPendingAnimation.
    TString name = mPendingAnimation;
    for (const std::shared_ptr<VSpriteListener>& listener : listeners) {
        // Finished listeners stay in the copy but get no call.
        if (listener->IsFinished()) continue;
        switch (kind) {
        case kEventPress: listener->OnPress(self); break;
        case kEventMove: listener->OnSpriteEvent1(self); break;
        case kEventRelease: listener->OnRelease(self); break;
        case kEventClick: listener->OnClick(self); break;
        case kEventEnter: listener->OnMouseEnter(self); break;
        case kEventLeave: listener->OnMouseLeave(self); break;
        case kEventDrag: listener->OnDrag(self); break;
        case kEventNamed: listener->OnNamedEvent(name, self); break;
        default: break;
        }
    }
}

void VSprite::OpenBrackets(int kind, const TDrawState& state, int depth) {
    // While effects are being called, further bracket events on this sprite are ignored, so a
    // callback cannot clear or refill the list being walked.
    if (mDispatching) return;
    bool image = (kind & kEventBeginImage) != 0;
    // Filled in place: the vector keeps its room from frame to frame.
    std::vector<std::shared_ptr<VSpriteEffect>>& open = image ? mOpenImageBrackets : mOpenRenderBrackets;
    // The list is cleared even when there are no effects, so a later close finds no stale list.
    open.clear();
    // Most sprites have no effect to bracket their drawing.
    if (mEffects.empty()) return;
    mDispatching = true;
    std::shared_ptr<VSprite> self = GetShared();
    for (const auto& [id, entry] : mEffects) {
        // Effects are listed in the order mEffects holds them, and entries without an effect are
        // skipped. An effect added during the calls gets no begin or end this frame.
        if (entry.effect) open.push_back(entry.effect);
    }
    for (const std::shared_ptr<VSpriteEffect>& effect : open) {
        if (image) {
            effect->BeginImage(self, state, depth);
        } else {
            effect->BeginRender(self, state, depth);
        }
    }
    mDispatching = false;
}

void VSprite::CloseBrackets(int kind, const TDrawState& state, int depth) {
    bool image = (kind & kEventEndImage) != 0;
    // Image and render brackets keep separate lists, so the image brackets nested inside a render
    // do not clobber the render's open effects.
    std::vector<std::shared_ptr<VSpriteEffect>>& open = image ? mOpenImageBrackets : mOpenRenderBrackets;
    if (mDispatching || open.empty()) return;
    mDispatching = true;
    std::shared_ptr<VSprite> self = GetShared();
    // Ends run in reverse: effects 3 and 7 begin 3 then 7, and end 7 then 3.
    for (auto effect = open.rbegin(); effect != open.rend(); ++effect) {
        if (image) {
            (*effect)->EndImage(self, state, depth);
        } else {
            (*effect)->EndRender(self, state, depth);
        }
    }
    // Cleared so a second end without a begin calls nothing.
    open.clear();
    mDispatching = false;
}
