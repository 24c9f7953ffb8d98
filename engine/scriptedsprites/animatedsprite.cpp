/*
 * Animates a sprite from an animated texture and a Lua script that comes with it. Draw, HitTest
 * and GetBounds each push this sprite's current frame into the shared texture before the base
 * sprite does its work. Each sprite holds a script task, which runs the texture's script, and a
 * coroutine task on that script, which Play starts and Stop retires. Retired tasks are kept, not
 * deleted, until the next park, the next stop or the destructor buries them. Script and Play need
 * the sprite to be owned by a shared_ptr, as Create makes it.
 */
#include "scriptedsprites/animatedsprite.h"

#include "core/scripting/luaobject.h"
#include "core/scripting/script.h"
#include "foundation/log/debuglog.h"
#include "scriptedsprites/animationlibrary.h"
#include "scriptedsprites/spritescripttask.h"
#include "lua/lua.h"

// The id is the address of the id itself, so it is unique to this class.
const TSpriteClassId TAnimatedSprite::ClassId = &TAnimatedSprite::ClassId;

namespace {

const char kTempEnvironment[] = "_tempGlobalEnv";

template <typename Visit>
void ForAnimatedChildren(const TSprite& sprite, int depth, Visit visit) {
    // A depth of zero visits no children; a negative depth never reaches zero, so the recursion
    // goes through every level.
    if (depth == 0) return;
    for (const std::shared_ptr<TSprite>& child : sprite.GetChildren()) {
        // Only direct children that are animated sprites are visited, and a visitor returning
        // false ends the walk.
        if (child->IsA(TAnimatedSprite::ClassId) && !visit(static_cast<TAnimatedSprite&>(*child))) return;
    }
}

}  // namespace

std::shared_ptr<TAnimatedSprite> TAnimatedSprite::Create(int layer) {
    // Shared ownership is what lets Self, and so MakeScript and Play, work.
    return std::make_shared<TAnimatedSprite>(layer);
}

// The tasks leave the task list first, so it never runs or deletes them again.
TAnimatedSprite::~TAnimatedSprite() {
    for (TSpriteScriptTask* task : {mCoroutine, mScript}) {
        if (task) task->Unschedule();
    }
    for (TSpriteScriptTask* script : {mScript, mRetiredScript}) {
        if (script) UnlinkFunctions(script->GetScript().GetState());
    }
    TSpriteScriptTask* tasks[] = {mRetiredCoroutine, mCoroutine, mRetiredScript, mScript};
    // The fields are cleared before any task is buried, so no field still points at a buried task.
    mRetiredCoroutine = mCoroutine = mRetiredScript = mScript = nullptr;
    for (TSpriteScriptTask* task : tasks) TSpriteScriptTask::Bury(task);
}

std::shared_ptr<TAnimatedSprite> TAnimatedSprite::Self() {
    return std::static_pointer_cast<TAnimatedSprite>(weak_from_this().lock());
}

// The texture is shared: each use shows this sprite's frame, and a frame the
// texture lacks shows nothing rather than the frame another sprite left.
void TAnimatedSprite::ApplyFrame() const {
    if (!mAnimatedTexture) return;
    mAnimatedTexture->SetFrame(mCurrentFrame < mAnimatedTexture->GetFrameCount() ? mCurrentFrame : -1);
}

void TAnimatedSprite::Draw(const TDrawState& parentState, int depth) {
    ApplyFrame();
    TSprite::Draw(parentState, depth);
}

bool TAnimatedSprite::HitTest(const TPoint& point, const TDrawState& parentState, int threshold, int depth) {
    ApplyFrame();
    return TSprite::HitTest(point, parentState, threshold, depth);
}

TRect TAnimatedSprite::GetBounds(const TDrawState& parentState, int depth) {
    // Without a pivot of its own, the sprite is measured about the current frame's registration
    // point, and only for this call: the flag is cleared again afterwards.
    bool pivotForCall = !(mDrawState.flags & TDrawState::kUsePivot) && mAnimatedTexture;
    if (pivotForCall) {
        const TAnimationFrame* frame = mAnimatedTexture->GetFrame(mCurrentFrame);
        TPoint registration = mAnimatedTexture->GetRegistrationPoint(mCurrentFrame);
        int width = frame ? frame->w : 0;
        int height = frame ? frame->h : 0;
        // Mirrored as drawn, by the composed state: a parent's mirror and
        // the sprite's own cancel.
        int mirror = mDrawState.flags ^ parentState.flags;
        // A frame 40 wide with registration x 10, mirrored horizontally, gets pivot x 30; a
        // missing frame counts as 0 wide.
        if (mirror & TDrawState::kMirrorHorizontal) registration.x = width - registration.x;
        if (mirror & TDrawState::kMirrorVertical) registration.y = height - registration.y;
        mDrawState.pivot = TVec2(static_cast<float>(registration.x), static_cast<float>(registration.y));
        mDrawState.flags |= TDrawState::kUsePivot;
    }
    ApplyFrame();
    TRect bounds = TSprite::GetBounds(parentState, depth);
    if (pivotForCall) mDrawState.flags &= ~TDrawState::kUsePivot;
    return bounds;
}

void TAnimatedSprite::SetTexture(const std::shared_ptr<TTexture>& texture) {
    TSprite::SetTexture(texture);
    bool animated = texture && texture->IsA(TAnimatedTexture::ClassId);
    // A texture that is not animated clears the animated one, so the frame count falls to 1.
    mAnimatedTexture = animated ? std::static_pointer_cast<TAnimatedTexture>(texture) : nullptr;
    // New art shorter than the last shows its first frame.
    if (mCurrentFrame >= GetFrameCount()) mCurrentFrame = 0;
}

void TAnimatedSprite::SetCurrentFrame(int frame) {
    // -1 is accepted and stored; a frame past the texture's count is stored but not pushed to the
    // texture until ApplyFrame shows nothing for it.
    if (frame < -1) return;
    mCurrentFrame = frame;
    if (mAnimatedTexture && frame < mAnimatedTexture->GetFrameCount()) mAnimatedTexture->SetFrame(frame);
}

int TAnimatedSprite::GetFrameCount() const {
    return mAnimatedTexture ? mAnimatedTexture->GetFrameCount() : 1;
}

void TAnimatedSprite::SetClock(TClock* clock) {
    mClock = clock;
    if (mCoroutine) mCoroutine->GetScript().SetClock(clock);
}

bool TAnimatedSprite::Load(const TString& name, const TString& image, const TString& mask) {
    mAnimatedTexture = TAnimatedTexture::Get(name, image, mask);
    return mAnimatedTexture != nullptr;
}

void TAnimatedSprite::InitScript() {
    ParkScript();
    // Without a texture the old script is parked and no new one is made.
    if (mAnimatedTexture) MakeScript();
}

void TAnimatedSprite::ParkScript() {
    Stop();
    // Only one retired script is kept: the one parked before is buried before the current one
    // takes its place.
    BuryRetiredScript();
    if (mScript) RetireScript();
}

void TAnimatedSprite::MakeScript() {
    std::shared_ptr<TAnimatedSprite> self = Self();
    if (!self) {
        DebugLog("TAnimatedSprite::InitScript: the sprite is not shared");
        return;
    }
    mScript = new TSpriteScriptTask(self);
    TScript& script = mScript->GetScript();
    script.SetClock(mClock);
    // The animation library and the functions are loaded before the texture's script runs, so that
    // script can call them.
    mScript->Schedule();
    RunAnimationLibrary(script.GetState());
    RegisterFunctions(script.GetState());
    if (mAnimatedTexture) {
        const TString& text = mAnimatedTexture->GetScript();
        script.DoLuaString(text.c_str(), text.Length());
    }
    AddScriptFunctions(script);
}

TScript* TAnimatedSprite::GetScript() {
    if (mCoroutine) return &mCoroutine->GetScript();
    // Called with no script, this makes one even without a texture; the result is null when the
    // sprite is not shared.
    if (!mScript) {
        ParkScript();
        MakeScript();
    }
    return mScript ? &mScript->GetScript() : nullptr;
}

void TAnimatedSprite::Play(const TString& functionName) {
    // The held pointer keeps the sprite alive while the call runs script code.
    std::shared_ptr<TAnimatedSprite> hold = Self();
    if (!hold) {
        DebugLog("TAnimatedSprite::Play: the sprite is not shared");
        return;
    }
    if (!mScript) {
        if (!mAnimatedTexture) return;
        InitScript();
    }
    Stop();
    mCoroutine = new TSpriteScriptTask(hold, *mScript);
    if (mClock) mCoroutine->GetScript().SetClock(mClock);
    mCoroutine->Schedule();
    // With an empty name the coroutine is scheduled but given no function to run.
    if (functionName.Length() == 0) return;
    lua_State* thread = mCoroutine->GetScript().GetState();
    lua_pushvalue(thread, LUA_GLOBALSINDEX);
    PushLuaString(thread, functionName);
    // The function is looked up among the coroutine's globals; anything that is not a function is
    // popped and logged.
    if (!LuaGetTableProtected(thread)) return;
    if (!lua_isfunction(thread, -1)) {
        lua_pop(thread, 1);
        DebugLog("TAnimatedSprite::Play: lua_resume error: %s",
                 TString::Format("no function %s", functionName.c_str()).c_str());
        return;
    }
    TString error;
    if (mCoroutine->Resume(error) != 0) DebugLog("TAnimatedSprite::Play: lua_resume error: %s", error.c_str());
}

void TAnimatedSprite::Stop() {
    if (!mCoroutine) return;
    BuryRetiredCoroutine();
    if (mScript) {
        // The script's own environment becomes the coroutine's globals.
        lua_State* script = mScript->GetScript().GetState();
        lua_State* thread = mCoroutine->GetScript().GetState();
        // The guards restore both Lua stacks on every way out of this block.
        LuaPopState scriptGuard(script);
        LuaPopState threadGuard(thread);
        lua_pushvalue(thread, LUA_GLOBALSINDEX);
        lua_pushstring(thread, "_G");
        if (LuaGetTableProtected(thread)) {
            // The coroutine's _G moves to the script's stack and is parked in a temporary global,
            // so it can be read back as setfenv's second argument; the temporary is set to nil
            // afterwards.
            lua_xmove(thread, script, 1);
            LuaSetGlobalProtected(script, kTempEnvironment);
            lua_pushvalue(script, LUA_GLOBALSINDEX);
            lua_pushstring(script, "setfenv");
            if (LuaGetTableProtected(script)) {
                lua_pushnumber(script, 0);
                lua_pushstring(script, kTempEnvironment);
                lua_rawget(script, LUA_GLOBALSINDEX);
                if (lua_pcall(script, 2, 0, 0) != 0) {
                    DebugLog("TAnimatedSprite::Stop: %s", LuaToString(script, -1).c_str());
                }
            }
            lua_pushnil(script);
            LuaSetGlobalProtected(script, kTempEnvironment);
        }
    }
    RetireCoroutine();
    // A new play starts at normal speed.
    mSpeed = 1.0f;
}

void TAnimatedSprite::Die() {
    ParkScript();
}

void TAnimatedSprite::RetireCoroutine() {
    // Needs a coroutine. It stays alive as the retired one until the next Stop or the destructor
    // buries it.
    mCoroutine->Unschedule();
    mCoroutine->GetScript().GoIdle();
    mRetiredCoroutine = mCoroutine;
    mCoroutine = nullptr;
}

void TAnimatedSprite::RetireScript() {
    mScript->Unschedule();
    mScript->GetScript().GoIdle();
    mRetiredScript = mScript;
    mScript = nullptr;
}

void TAnimatedSprite::BuryRetiredCoroutine() {
    TSpriteScriptTask* retired = mRetiredCoroutine;
    mRetiredCoroutine = nullptr;
    TSpriteScriptTask::Bury(retired);
}

// A parked coroutine keeps the state of the script it ran on; it goes with it.
void TAnimatedSprite::BuryRetiredScript() {
    BuryRetiredCoroutine();
    TSpriteScriptTask* retired = mRetiredScript;
    mRetiredScript = nullptr;
    if (retired) UnlinkFunctions(retired->GetScript().GetState());
    TSpriteScriptTask::Bury(retired);
}

void TAnimatedSprite::ForgetTask(TSpriteScriptTask* task) {
    // Every slot holding the task is cleared, so no later bury or unschedule reaches it.
    for (TSpriteScriptTask** slot : {&mScript, &mCoroutine, &mRetiredScript, &mRetiredCoroutine}) {
        if (*slot == task) *slot = nullptr;
    }
}

void TAnimatedSprite::PauseOwn(bool pause) {
    // Needs a coroutine; Pause calls this only when both the coroutine and the script exist.
    TScript& coroutine = mCoroutine->GetScript();
    if (pause) {
        coroutine.GoIdle();
    } else {
        coroutine.Start(1, true, true, false);
    }
}

void TAnimatedSprite::Pause(bool pause, int depth) {
    if (mCoroutine && mScript) PauseOwn(pause);
    ForAnimatedChildren(*this, depth, [&](TAnimatedSprite& child) {
        child.Pause(pause, depth - 1);
        return true;
    });
}

bool TAnimatedSprite::IsPlaying(int depth) {
    // A yielded coroutine counts as playing; otherwise the first playing child ends the walk with
    // true.
    if (mCoroutine && mCoroutine->GetScript().IsYielded()) return true;
    bool playing = false;
    ForAnimatedChildren(*this, depth, [&](TAnimatedSprite& child) {
        playing = child.IsPlaying(depth - 1);
        return !playing;
    });
    return playing;
}

bool TAnimatedSprite::IsFinished(int depth) {
    // A sprite that still has a script is never finished; with no children, one without a script
    // is finished.
    if (mScript) return false;
    bool finished = true;
    ForAnimatedChildren(*this, depth, [&](TAnimatedSprite& child) {
        finished = child.IsFinished(depth - 1);
        return finished;
    });
    return finished;
}
