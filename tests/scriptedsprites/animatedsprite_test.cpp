/*
 * Tests TAnimatedSprite playing animations, given as XML or ANM files over a shared sheet texture,
 * whose script coroutines wait on a task list owned by a fake host and are timed by a fake timer.
 * Tick advances the timer and runs the list once, so frame changes are checked at exact
 * millisecond steps. A global userdata whose __gc bumps a counter tells when a sprite's Lua state
 * has closed, which shows when scripts are freed after Die, RemoveSprite or destruction. Further
 * tests cover pausing sprite trees, outside clocks, errors in the log, and bounds under mirrors
 * and per-frame transforms.
 */
#include "scriptedsprites/animatedsprite.h"

#include <gtest/gtest.h>

#include <string>

#include "core/app/tasklist.h"
#include "core/scripting/luaobject.h"
#include "core/scripting/script.h"
#include "foundation/tasks/clock.h"
#include "scriptedsprites/animationhost.h"
#include "lua/lua.h"
#include "platform/os/timer.h"
#include "tests/graphics/texturetesting.h"

namespace {

// Host that hands sprites the test's task list and a Rand that always returns 7, so the script's
// Random is predictable.
class FakeAnimationHost : public TAnimationHost {
public:
    TTaskList& GetTaskList() override { return tasks; }
    uint32_t Rand() override { return random; }

    TTaskList tasks;
    uint32_t random = 7;
};

// An all-white opaque 64 x 32 sheet, so every pixel of every frame counts for hit tests.
std::string SheetPng() {
    return EncodePng(RgbaPng(64, 32, [](int, int) { return 0xFFFFFFFFu; }));
}

// Three 16 x 32 frames, registration points at their feet.
std::string ThreeFrames(const std::string& script = "") {
    // The third frame gives no registration point; the first two put it at x 4 and x 8, both at y
    // 30.
    return "<sequence name=\"walk\"><img name=\"sheet.png\" w=\"64\" h=\"32\"/><framelist>"
           "<frame x=\"0\" w=\"16\" h=\"32\" regx=\"4\" regy=\"30\"/>"
           "<frame x=\"16\" w=\"16\" h=\"32\" regx=\"8\" regy=\"30\"/>"
           "<frame x=\"32\" w=\"16\" h=\"32\"/></framelist>" +
           (script.empty() ? std::string() : "<script luascript=\"" + script + "\"/>") + "</sequence>";
}

int gCollected = 0;

int CountCollection(lua_State*) {
    ++gCollected;
    return 0;
}

// A global whose collection (when the state closes) counts in gCollected.
void PlantCollectable(lua_State* L) {
    // Key first, then the userdata with its metatable, then rawset into the globals: the global is
    // the only reference, so __gc runs only when the state closes.
    lua_pushstring(L, "collectable");
    lua_newuserdata(L, 1);
    lua_newtable(L);
    lua_pushstring(L, "__gc");
    lua_pushcfunction(L, CountCollection);
    lua_rawset(L, -3);
    lua_setmetatable(L, -2);
    lua_rawset(L, LUA_GLOBALSINDEX);
}

// rawget bypasses any metatable on the globals; lua_tonumber gives 0 for nil, so an absent global
// reads as 0.
double NumberGlobal(TScript& script, const char* name) {
    lua_State* L = script.GetState();
    lua_pushstring(L, name);
    lua_rawget(L, LUA_GLOBALSINDEX);
    double value = lua_tonumber(L, -1);
    lua_pop(L, 1);
    return value;
}

class AnimatedSpriteTest : public TextureTest {
protected:
    void SetUp() override {
        TextureTest::SetUp();
        // The timer and host must be in place before any sprite is made, and the collection
        // counter starts at 0 in every test.
        os::SetCurrentTimer(&timer);
        SetAnimationHost(&host);
        WriteAsset("anims/sheet.png", SheetPng());
        gCollected = 0;
    }
    void TearDown() override {
        // Tasks are cleared while the host and timer are still set, undoing SetUp in reverse
        // order.
        host.tasks.Clear();
        SetAnimationHost(nullptr);
        os::SetCurrentTimer(nullptr);
        TextureTest::TearDown();
    }

    // A sprite showing the animation written under the name.
    std::shared_ptr<TAnimatedSprite> Animated(const std::string& name, const std::string& description) {
        WriteAsset(name, description);
        auto sprite = TAnimatedSprite::Create(0);
        std::shared_ptr<TAnimatedTexture> texture = TAnimatedTexture::Get(name.c_str());
        EXPECT_TRUE(texture);
        sprite->SetTexture(texture);
        return sprite;
    }

    // Moves the clock and runs an idle pass.
    void Tick(uint32_t milliseconds) {
        // The task list runs once, after the clock has moved.
        timer.Advance(milliseconds);
        host.tasks.RunAll(0);
    }

    // The fake clock starts at 1000 ms rather than at 0.
    os::FakeTimer timer{1000};
    FakeAnimationHost host;
};

// The default script waits 60 ms per frame: at 59 ms the frame still shows, and 1 ms more moves
// on.
TEST_F(AnimatedSpriteTest, DefaultScriptShowsEachFrameForSixtyMilliseconds) {
    auto sprite = Animated("anims/walk.xml", ThreeFrames());
    // Before Play there is no coroutine, so the sprite counts as finished.
    EXPECT_TRUE(sprite->IsFinished(-1));
    sprite->SetCurrentFrame(2);
    // Play starts from frame 0 whatever frame was set before.
    sprite->Play("DoAnim");
    EXPECT_EQ(sprite->GetCurrentFrame(), 0);
    EXPECT_TRUE(sprite->IsPlaying(0));
    EXPECT_FALSE(sprite->IsFinished(0));
    const int shown[] = {0, 1, 2};
    for (int frame : shown) {
        SCOPED_TRACE(frame);
        Tick(59);
        EXPECT_EQ(sprite->GetCurrentFrame(), frame);
        Tick(1);
    }
    EXPECT_FALSE(sprite->IsPlaying(-1));
    EXPECT_EQ(sprite->GetCurrentFrame(), 2);
    EXPECT_FALSE(sprite->IsFinished(-1));  // the script stays
    EXPECT_FALSE(log.Contains("rror"));
}

// The ANM file is built by hand: integers are four bytes, low byte first, and each string is its
// length followed by its bytes.
TEST_F(AnimatedSpriteTest, AnmAnimationPlaysItsScript) {
    std::string anm = "ANIM";
    auto integer = [&anm](int32_t value) {
        for (int i = 0; i < 4; ++i) anm += static_cast<char>(static_cast<uint32_t>(value) >> (8 * i));
    };
    auto text = [&](const std::string& s) {
        integer(static_cast<int32_t>(s.size()));
        anm += s;
    };
    integer(0);
    integer(2);
    text("run");
    text("");
    anm += "IMGN";
    for (int value : {0, 0, 64, 32}) integer(value);
    text("sheet.png");
    text("");
    anm += "FRMS";
    integer(2);
    for (int frame = 0; frame < 2; ++frame) {
        for (int value : {0, 0, 16 * frame, 0, 16, 32}) integer(value);
        integer(0x3F800000);  // alpha 1.0
        for (int i = 0; i < 6; ++i) integer(0);
        text("");
        integer(0);
    }
    anm += "SCRP";
    // After a 25 ms delay the loop shows frames 2 and 1 twice, 1-based, so the 0-based frames are
    // 1, 0, 1, 0, each for 25 ms.
    text("function Run() delay(25); loop(2, {2, 1}) end");
    auto sprite = Animated("anims/run.anm", anm);
    sprite->Play("Run");
    const int shown[] = {1, 0, 1, 0};
    for (int frame : shown) {
        SCOPED_TRACE(frame);
        EXPECT_EQ(sprite->GetCurrentFrame(), frame);
        Tick(24);
        EXPECT_EQ(sprite->GetCurrentFrame(), frame);
        Tick(1);
    }
    EXPECT_FALSE(sprite->IsPlaying(0));
}

TEST_F(AnimatedSpriteTest, FadeoutInsideFramesReachesZeroAndStops) {
    auto sprite = Animated("anims/fade.xml", ThreeFrames("function DoAnim() frames{1}; fadeout(4); "
                                                         "frames{1,2,3,1,2,3} end"));
    // fadeout(4) spreads over the next four 16 ms frames: alpha falls by 0.25 a frame to 0 and
    // stays there, and the script's alphacount and alphadelta are both back at 0.
    sprite->Play("DoAnim");
    EXPECT_FLOAT_EQ(sprite->GetDrawState().alpha, 1.0f);
    const float alphas[] = {0.75f, 0.5f, 0.25f, 0.0f, 0.0f, 0.0f};
    for (float alpha : alphas) {
        Tick(16);
        EXPECT_NEAR(sprite->GetDrawState().alpha, alpha, 1e-6);
    }
    TScript* script = sprite->GetScript();
    ASSERT_TRUE(script);
    EXPECT_EQ(NumberGlobal(*script, "alphacount"), 0);
    EXPECT_EQ(NumberGlobal(*script, "alphadelta"), 0);
}

TEST_F(AnimatedSpriteTest, PauseOnATreeStopsEveryDescendantAndResumesOneMillisecondLater) {
    // A parent, a middle sprite without an animation and a grandchild, both ends looping; after 16
    // ms the child is on frame 1.
    std::string looping = "function DoAnim() while true do frames{1,2,3} end end";
    auto parent = Animated("anims/a.xml", ThreeFrames(looping));
    auto middle = TAnimatedSprite::Create(0);  // no animation of its own
    auto child = Animated("anims/b.xml", ThreeFrames(looping));
    parent->AddChild(middle);
    middle->AddChild(child);
    parent->Play("DoAnim");
    child->Play("DoAnim");
    Tick(16);
    ASSERT_EQ(child->GetCurrentFrame(), 1);

    // Depth -1 pauses every descendant; the coroutines stay alive, so IsPlaying is still true.
    parent->Pause(true, -1);
    EXPECT_TRUE(parent->IsPlaying(0));  // suspended, not ended
    Tick(500);
    EXPECT_EQ(parent->GetCurrentFrame(), 1);
    EXPECT_EQ(child->GetCurrentFrame(), 1);

    parent->Pause(false, -1);
    // Resuming moves nothing at once: the first step after the pause comes 1 ms later.
    Tick(0);
    EXPECT_EQ(child->GetCurrentFrame(), 1);
    Tick(1);
    EXPECT_EQ(parent->GetCurrentFrame(), 2);
    EXPECT_EQ(child->GetCurrentFrame(), 2);

    // A depth of 1 does not reach the grandchild.
    parent->Pause(true, 1);
    // Depth 1 stops the parent and the middle sprite only, so the grandchild moves on from frame 2
    // back to 0. The middle sprite is playing and unfinished when asked with -1 (its child
    // counted) but not playing and finished with 0 (itself alone).
    Tick(16);
    EXPECT_EQ(parent->GetCurrentFrame(), 2);
    EXPECT_EQ(child->GetCurrentFrame(), 0);
    EXPECT_TRUE(middle->IsPlaying(-1));
    EXPECT_FALSE(middle->IsPlaying(0));
    EXPECT_FALSE(middle->IsFinished(-1));
    EXPECT_TRUE(middle->IsFinished(0));
}

TEST_F(AnimatedSpriteTest, TheSpritesClockTimesItsCoroutines) {
    // With the clock paused, 500 ms of timer leave the coroutine waiting; the frame changes only
    // 16 ms after the clock starts again.
    TClock clock;
    clock.Start();
    auto sprite = Animated("anims/loop.xml", ThreeFrames("function DoAnim() while true do frames{1,2,3} end end"));
    sprite->Play("DoAnim");
    sprite->SetClock(&clock);
    clock.Pause();
    Tick(500);
    EXPECT_EQ(sprite->GetCurrentFrame(), 0);
    clock.Start();
    Tick(16);
    EXPECT_EQ(sprite->GetCurrentFrame(), 1);

    // A coroutine started later runs on the clock too.
    sprite->Play("DoAnim");
    // Play restarts at frame 0, and the new coroutine is also held by the paused clock.
    EXPECT_EQ(sprite->GetCurrentFrame(), 0);
    clock.Pause();
    Tick(500);
    EXPECT_EQ(sprite->GetCurrentFrame(), 0);
    clock.Start();
    Tick(16);
    EXPECT_EQ(sprite->GetCurrentFrame(), 1);
}

TEST_F(AnimatedSpriteTest, PlayWithAnEmptyNameRunsNothing) {
    // An empty name starts no coroutine, runs nothing and logs no error, and the sprite is neither
    // playing nor finished.
    auto sprite = Animated("anims/walk.xml", ThreeFrames("function DoAnim() SetCurrentFrame(2) end"));
    sprite->SetCurrentFrame(1);
    sprite->Play("");
    Tick(100);
    EXPECT_EQ(sprite->GetCurrentFrame(), 1);
    EXPECT_FALSE(sprite->IsPlaying(0));
    EXPECT_FALSE(sprite->IsFinished(0));
    EXPECT_FALSE(log.Contains("rror"));
    // Without an animated texture there is nothing to play.
    auto plain = TAnimatedSprite::Create(0);
    // A sprite without an animated texture is finished at once and reports one frame.
    plain->Play("DoAnim");
    EXPECT_TRUE(plain->IsFinished(0));
    EXPECT_EQ(plain->GetFrameCount(), 1);
}

TEST_F(AnimatedSpriteTest, DieInsideTheCoroutineFinishesTheSpriteAndFreesItAtTheNextCleanUp) {
    auto sprite = Animated("anims/die.xml", ThreeFrames("function DoAnim() frames{1}; die(); SetCurrentFrame(2); "
                                                        "while true do WaitLuaNextFrame(16) end end"));
    TScript* script = sprite->GetScript();
    ASSERT_TRUE(script);
    // Planted before Play, so the counter shows when this script's state closes.
    PlantCollectable(script->GetState());
    sprite->Play("DoAnim");
    Tick(16);
    // After frames{1} the coroutine calls die: the sprite is finished and no longer playing.
    EXPECT_TRUE(sprite->IsFinished(-1));
    EXPECT_FALSE(sprite->IsPlaying(-1));
    // The call after Die still reached the sprite, and the loop gave up.
    EXPECT_EQ(sprite->GetCurrentFrame(), 2);
    Tick(100);
    // Dying does not close the state; it stays until the next clean-up, which Play brings.
    EXPECT_EQ(gCollected, 0);

    sprite->Play("DoAnim");  // a new script: the old one goes now
    EXPECT_EQ(gCollected, 1);
    EXPECT_TRUE(sprite->IsPlaying(0));
}

TEST_F(AnimatedSpriteTest, RemoveSpriteWithTheParentHoldingTheOnlyReference) {
    for (int resumes : {0, 1}) {
        SCOPED_TRACE(resumes);
        auto parent = TSprite::Create(0);
        // Case 0 removes the sprite before the first yield, case 1 after one frame has shown.
        std::string script = resumes ? "function DoAnim() frames{1}; RemoveSprite(); frames{2}; frames{3} end"
                                     : "function DoAnim() RemoveSprite(); frames{2} end";
        auto sprite = Animated("anims/gone.xml", ThreeFrames(script));
        parent->AddChild(sprite);
        std::weak_ptr<TAnimatedSprite> watch = sprite;
        TScript* own = sprite->GetScript();
        PlantCollectable(own->GetState());
        // Only the parent's child list now holds the sprite.
        sprite.reset();
        // The temporary from lock keeps the sprite alive through Play only.
        watch.lock()->Play("DoAnim");
        Tick(16);
        Tick(16);
        // Two ticks run the coroutine to the removal; the sprite, its place in the parent and its
        // Lua state must all be gone, the state closed exactly once.
        EXPECT_TRUE(watch.expired());
        EXPECT_TRUE(parent->GetChildren().empty());
        EXPECT_EQ(gCollected, 1);
        gCollected = 0;
    }
}

// Called on the script from outside any coroutine: the script outlives the
// sprite until the call returns, and goes at a later clean-up.
TEST_F(AnimatedSpriteTest, RemoveSpriteFromADirectCallKeepsTheScriptUntilItReturns) {
    // The script runs straight from DoLuaString, not in a coroutine, while the parent holds the
    // only reference.
    auto parent = TSprite::Create(0);
    auto sprite = Animated("anims/gone.xml", ThreeFrames());
    parent->AddChild(sprite);
    std::weak_ptr<TAnimatedSprite> watch = sprite;
    TScript* script = sprite->GetScript();
    PlantCollectable(script->GetState());
    sprite.reset();
    // DoLuaString returns 0 on success, and the statements after RemoveSprite still run, including
    // SetCurrentFrame on the removed sprite.
    EXPECT_EQ(script->DoLuaString("RemoveSprite(); SetCurrentFrame(2); after = 1"), 0);
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(NumberGlobal(*script, "after"), 1);
    // The sprite is already gone, but its state is not closed yet.
    EXPECT_EQ(gCollected, 0);
    TAnimatedSprite::Create(0)->GetScript();  // a clean-up of another sprite
    EXPECT_EQ(gCollected, 1);
}

TEST_F(AnimatedSpriteTest, DestroyingASpriteTakesItsTasksOffTheList) {
    auto sprite = Animated("anims/walk.xml", ThreeFrames("function DoAnim() while true do frames{1,2} end end"));
    // Releasing the last reference closes the state at once, and the two ticks after it must find
    // no task left for the deleted sprite.
    PlantCollectable(sprite->GetScript()->GetState());
    sprite->Play("DoAnim");
    sprite.reset();
    EXPECT_EQ(gCollected, 1);
    Tick(16);
    Tick(16);

    // A list cleared first (the platform's teardown) deleted them already.
    auto survivor = Animated("anims/walk.xml", ThreeFrames("function DoAnim() while true do frames{1,2} end end"));
    survivor->Play("DoAnim");
    // Clearing the list first deletes the sprite's tasks, and the sprite then reports itself
    // finished and not playing.
    host.tasks.Clear();
    EXPECT_TRUE(survivor->IsFinished(0));
    EXPECT_FALSE(survivor->IsPlaying(0));
}

TEST_F(AnimatedSpriteTest, ScriptErrorsAreLoggedAndTheSpriteStaysDrawable) {
    // A Lua error during Play is logged with its message; so is a function that does not exist.
    // The frame set before the error stays, and the sprite still draws with exactly one vertex
    // draw.
    auto sprite = Animated("anims/bad.xml", ThreeFrames("function DoAnim() SetCurrentFrame(1); error('boom') end"));
    sprite->Play("DoAnim");
    EXPECT_TRUE(log.Contains("TAnimatedSprite::Play: lua_resume error:")) << log.Text();
    EXPECT_TRUE(log.Contains("boom"));
    sprite->Play("Missing");
    EXPECT_TRUE(log.Contains("TAnimatedSprite::Play: lua_resume error: no function Missing"));
    EXPECT_EQ(sprite->GetCurrentFrame(), 1);
    ASSERT_TRUE(Renderer().BeginDraw(false));
    ASSERT_TRUE(Renderer().Begin2d());
    // Only the calls made by the sprite's Draw are counted.
    recorder->ClearCalls();
    sprite->Draw(TDrawState(TVec2(100, 100), 1, 1, 0), -1);
    int draws = 0;
    for (const auto& call : recorder->GetCalls()) draws += call.kind == TRecordingRenderBackEnd::kDrawVertices;
    EXPECT_EQ(draws, 1);
}

TEST_F(AnimatedSpriteTest, WaitLuaNextFrameThatCannotYieldReturns) {
    auto sprite = Animated("anims/wait.xml",
                           ThreeFrames("function DoAnim() pcall(WaitLuaNextFrame, 30); SetCurrentFrame(2); "
                                       "WaitLuaNextFrame(40); SetCurrentFrame(0) end"));
    // On the script itself, outside any coroutine.
    TScript* script = sprite->GetScript();
    // Outside a coroutine WaitLuaNextFrame returns at once, and the rest of the chunk runs.
    EXPECT_EQ(script->DoLuaString("WaitLuaNextFrame(5); done = 1"), 0);
    EXPECT_EQ(NumberGlobal(*script, "done"), 1);

    // Inside pcall the wait cannot yield, so it returns and frame 2 is set during Play; the plain
    // wait after it does yield, for 40 ms.
    sprite->Play("DoAnim");
    EXPECT_EQ(sprite->GetCurrentFrame(), 2);
    Tick(39);
    EXPECT_EQ(sprite->GetCurrentFrame(), 2);
    Tick(1);
    EXPECT_EQ(sprite->GetCurrentFrame(), 0);
    EXPECT_FALSE(log.Contains("rror")) << log.Text();
}

// The list lets a waiting coroutine be until its time; timed anew from
// outside for sooner, it runs at the new time.
TEST_F(AnimatedSpriteTest, ACoroutineTimedAnewForSoonerRunsAtTheNewTime) {
    // The coroutine waits 10000 ms; 32 ms in, an outside call times it anew for 20 ms, i.e. at 52
    // ms, so frame 2 is still absent at 48 ms and present at 64 ms.
    auto sprite = Animated("anims/long.xml",
                           ThreeFrames("function DoAnim() WaitLuaNextFrame(10000); SetCurrentFrame(2) end"));
    sprite->Play("DoAnim");
    Tick(16);
    Tick(16);
    EXPECT_EQ(sprite->GetCurrentFrame(), 0);
    EXPECT_EQ(sprite->GetScript()->DoLuaString("WaitLuaNextFrame(20)"), 0);
    Tick(16);
    EXPECT_EQ(sprite->GetCurrentFrame(), 0);
    Tick(16);
    EXPECT_EQ(sprite->GetCurrentFrame(), 2);
    EXPECT_FALSE(log.Contains("rror")) << log.Text();
}

TEST_F(AnimatedSpriteTest, RandomDrawsBelowTheUpperBound) {
    // With Rand fixed at 7 the results match low + 7 % (high - low): 10 + 7 % 3 = 11 and -3 + 7 %
    // 103 = 4; a high bound not above the low one gives the low bound, 5.
    auto sprite = Animated("anims/walk.xml", ThreeFrames());
    TScript* script = sprite->GetScript();
    ASSERT_EQ(script->DoLuaString("a = Random(10, 13); b = Random(5, 5); c = Random(5, 2); d = random(-3, 100)"), 0);
    EXPECT_EQ(NumberGlobal(*script, "a"), 11);
    EXPECT_EQ(NumberGlobal(*script, "b"), 5);
    EXPECT_EQ(NumberGlobal(*script, "c"), 5);
    EXPECT_EQ(NumberGlobal(*script, "d"), 4);
}

TEST_F(AnimatedSpriteTest, LibraryAndSpriteFunctionsAreThere) {
    // Each name must be a global function in the sprite's script, whether from the library, the
    // sprite's own calls or the default DoAnim.
    auto sprite = Animated("anims/walk.xml", ThreeFrames());
    TScript* script = sprite->GetScript();
    const char* functions[] = {"delay", "pause", "showFrame", "fadeout", "fadein", "setAlpha", "frames", "loop",
                               "run", "die", "halt", "isPlaying", "endReferences", "stop", "random",
                               "SetCurrentFrame", "WaitLuaNextFrame", "Die", "Pause", "IsPlaying", "Load",
                               "GetScript", "SetAlpha", "SetLayer", "RemoveSprite", "Random", "DoAnim"};
    for (const char* name : functions) {
        SCOPED_TRACE(name);
        lua_State* L = script->GetState();
        lua_pushstring(L, name);
        lua_rawget(L, LUA_GLOBALSINDEX);
        EXPECT_TRUE(lua_isfunction(L, -1));
        lua_pop(L, 1);
    }
    // The script's alpha global starts at 1; setAlpha and SetLayer must reach the sprite itself.
    EXPECT_EQ(NumberGlobal(*script, "alpha"), 1);
    ASSERT_EQ(script->DoLuaString("setAlpha(0.5); SetLayer(3); n = GetScript()"), 0);
    EXPECT_FLOAT_EQ(sprite->GetDrawState().alpha, 0.5f);
    EXPECT_EQ(sprite->GetLayer(), 3);
}

// A still image has nothing to play: it gets no script state (no task on
// the list) until one is asked for, and then the whole library is there.
// An animation gets its script at once, its text run.
TEST_F(AnimatedSpriteTest, OnlyAnAnimationGetsItsScriptAtOnceAStillImageWhenAsked) {
    // The still image gets no task from InitScript and counts as finished, while the animation
    // gets one task at once and has run its top-level text; asking for the script then gives both
    // a state with the library and exactly one task.
    WriteAsset("anims/still.png", SheetPng());
    WriteAsset("anims/walk.xml", ThreeFrames("shown = 4"));
    const struct {
        std::shared_ptr<TTexture> texture;
        size_t tasksAtOnce;
        double shown;
    } cases[] = {{TTexture::Get("anims/still.png"), 0, 0}, {TAnimatedTexture::Get("anims/walk.xml"), 1, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tasksAtOnce);
        ASSERT_TRUE(c.texture);
        host.tasks.Clear();
        auto sprite = TAnimatedSprite::Create(0);
        sprite->SetTexture(c.texture);
        sprite->InitScript();
        EXPECT_EQ(host.tasks.Count(), c.tasksAtOnce);
        EXPECT_EQ(sprite->IsFinished(0), c.tasksAtOnce == 0);
        TScript* script = sprite->GetScript();
        ASSERT_NE(script, nullptr);
        EXPECT_EQ(host.tasks.Count(), 1u);
        EXPECT_EQ(NumberGlobal(*script, "shown"), c.shown);
        ASSERT_EQ(script->DoLuaString("setAlpha(0.25)"), 0);
        EXPECT_FLOAT_EQ(sprite->GetDrawState().alpha, 0.25f);
    }
    EXPECT_FALSE(log.Contains("rror"));
}

// run loads anims/other and plays its Jump: frame 2 is set during Play, and after Jump's 10 ms
// wait control returns to DoAnim, which sets frame 1.
TEST_F(AnimatedSpriteTest, RunLoadsAnotherAnimationAndPlaysItsFunction) {
    WriteAsset("anims/other.xml", ThreeFrames("function Jump() SetCurrentFrame(2); WaitLuaNextFrame(10) end"));
    auto sprite = Animated("anims/walk.xml", ThreeFrames("function DoAnim() run{'anims/other', anim = 'Jump'}; "
                                                         "SetCurrentFrame(1) end"));
    sprite->Play("DoAnim");
    EXPECT_EQ(sprite->GetCurrentFrame(), 2);
    // The path without its extension finds the same loaded texture.
    EXPECT_EQ(sprite->GetAnimatedTexture(), TAnimatedTexture::Get("anims/other"));
    Tick(10);
    EXPECT_EQ(sprite->GetCurrentFrame(), 1);
}

TEST_F(AnimatedSpriteTest, StopEndsTheCoroutineAndLeavesNoTemporaryGlobal) {
    // Stop ends the coroutine at once and puts the speed back to 1.0; no frame changes after it,
    // and the _tempGlobalEnv global is left nil.
    auto sprite = Animated("anims/walk.xml", ThreeFrames("function DoAnim() while true do frames{1,2,3} end end"));
    sprite->Play("DoAnim");
    sprite->Stop();
    EXPECT_FALSE(sprite->IsPlaying(0));
    EXPECT_FLOAT_EQ(sprite->GetSpeed(), 1.0f);
    Tick(100);
    EXPECT_EQ(sprite->GetCurrentFrame(), 0);
    lua_State* L = sprite->GetScript()->GetState();
    lua_pushstring(L, "_tempGlobalEnv");
    lua_rawget(L, LUA_GLOBALSINDEX);
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_pop(L, 1);
}

TEST_F(AnimatedSpriteTest, FramesTexturesAndBounds) {
    // Three frames in the file give a frame count of 3, and setting a frame sets it on the shared
    // texture too.
    auto sprite = Animated("anims/walk.xml", ThreeFrames());
    std::shared_ptr<TAnimatedTexture> texture = sprite->GetAnimatedTexture();
    ASSERT_TRUE(texture);
    EXPECT_EQ(sprite->GetFrameCount(), 3);
    sprite->SetCurrentFrame(1);
    EXPECT_EQ(texture->GetCurrentFrame(), 1);
    // A negative frame is ignored and the previous one kept.
    sprite->SetCurrentFrame(-2);
    EXPECT_EQ(sprite->GetCurrentFrame(), 1);
    sprite->SetCurrentFrame(5);  // kept, but the texture has no such frame
    EXPECT_EQ(sprite->GetCurrentFrame(), 5);
    EXPECT_EQ(texture->GetCurrentFrame(), 1);

    sprite->SetCurrentFrame(0);
    sprite->GetDrawState() = TDrawState(TVec2(100, 100), 1, 1, 0);
    // Frame 0 is 16 x 32 with its registration point at (4, 30), so at (100, 100) it covers 96 to
    // 112 across and 70 to 102 down; mirrored, the point moves to 16 - 4 = 12 from the left,
    // giving 88 to 104.
    EXPECT_EQ(sprite->GetBounds(TDrawState(TVec2(0, 0), 1, 1, 0), 0), TRect(96, 70, 112, 102));
    sprite->GetDrawState().flags = TDrawState::kMirrorHorizontal;
    EXPECT_EQ(sprite->GetBounds(TDrawState(TVec2(0, 0), 1, 1, 0), 0), TRect(88, 70, 104, 102));
    EXPECT_EQ(sprite->GetDrawState().flags, TDrawState::kMirrorHorizontal);
    // HitTest sets the sprite's frame 1 on the texture, which the texture keeps afterwards; with
    // its point at x 8 the frame spans 92 to 108 with or without the mirror, so (93, 80) lies
    // inside.
    texture->SetFrame(2);
    sprite->SetCurrentFrame(1);
    EXPECT_TRUE(sprite->HitTest(TPoint(93, 80), TDrawState(TVec2(0, 0), 1, 1, 0), -1, 0));
    EXPECT_EQ(texture->GetCurrentFrame(), 1);

    // A plain texture drops the animated one; Load brings back the same loaded animation, and a
    // failed Load leaves none.
    sprite->SetTexture(TTexture::GetWithOptions("anims/sheet.png", 0));
    EXPECT_FALSE(sprite->GetAnimatedTexture());
    EXPECT_TRUE(sprite->Load("anims/walk.xml", "", ""));
    EXPECT_EQ(sprite->GetAnimatedTexture(), texture);
    EXPECT_FALSE(sprite->Load("anims/none", "", ""));
    EXPECT_FALSE(sprite->GetAnimatedTexture());
}

// The frame is drawn mirrored around its registration point when the
// composed state mirrors it, whether the mirror is the sprite's own or its
// parent's; its bounds follow, and two mirrors cancel.
TEST_F(AnimatedSpriteTest, TheBoundsFollowAMirrorFromTheParent) {
    // The sprite's own flag and the parent's combine: one mirror moves the bounds to 88..104, and
    // two cancel back to 96..112.
    auto sprite = Animated("anims/walk.xml", ThreeFrames());
    sprite->SetCurrentFrame(0);
    const TRect plain(96, 70, 112, 102);
    const TRect mirrored(88, 70, 104, 102);
    struct Case {
        int own;
        int parents;
        TRect bounds;
    };
    const Case cases[] = {
        {0, 0, plain},
        {TDrawState::kMirrorHorizontal, 0, mirrored},
        {0, TDrawState::kMirrorHorizontal, mirrored},
        {TDrawState::kMirrorHorizontal, TDrawState::kMirrorHorizontal, plain},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("own " + std::to_string(c.own) + ", parent's " + std::to_string(c.parents));
        sprite->GetDrawState() = TDrawState(TVec2(100, 100), 1, 1, 0);
        sprite->GetDrawState().flags = c.own;
        TDrawState parent(TVec2(0, 0), 1, 1, 0);
        parent.flags = c.parents;
        EXPECT_EQ(sprite->GetBounds(parent, 0), c.bounds);
        // Composing with the parent's state does not write into the sprite's own flags.
        EXPECT_EQ(sprite->GetDrawState().flags, c.own);
    }
}

// Sprites share an animation's texture: each is measured and drawn at its
// own frame, with the frame's own transform, and a frame that its art lacks
// shows nothing rather than the frame another sprite left on the texture.
TEST_F(AnimatedSpriteTest, EachSpriteOfASharedAnimationShowsItsOwnFrameOrNone) {
    // Two sprites share one texture, and each reads its own frame regardless of what the other
    // last set on it.
    const TDrawState screen(TVec2(0, 0), 1, 1, 0);
    auto walker = Animated("anims/walk.xml", ThreeFrames());
    auto other = Animated("anims/walk.xml", ThreeFrames());
    walker->GetDrawState() = TDrawState(TVec2(100, 100), 1, 1, 0);
    other->SetCurrentFrame(1);
    // Frame 5 is past the art's three frames, so the bounds are empty rather than those of frame
    // 1, which the other sprite left on the texture.
    walker->SetCurrentFrame(5);
    EXPECT_TRUE(walker->GetBounds(screen, 0).IsEmpty()) << "a frame the art lacks";
    other->SetCurrentFrame(1);
    walker->SetCurrentFrame(0);
    EXPECT_EQ(walker->GetBounds(screen, 0), TRect(96, 70, 112, 102)) << "its own frame";

    // The frame's transform doubles the size and moves it 10 to the right: 100 + 10 - 2 * 4 = 102
    // on the left, 102 + 32 = 134 on the right, 100 - 2 * 30 = 40 at the top and 40 + 64 = 104 at
    // the bottom.
    auto scaled = Animated("anims/scaled.xml",
                           "<sequence name=\"scaled\"><img name=\"sheet.png\" w=\"64\" h=\"32\"/><framelist>"
                           "<frame x=\"0\" w=\"16\" h=\"32\" regx=\"4\" regy=\"30\" xform=\"2 0 0 2 10 0\"/>"
                           "</framelist></sequence>");
    scaled->GetDrawState() = TDrawState(TVec2(100, 100), 1, 1, 0);
    EXPECT_EQ(scaled->GetBounds(screen, 0), TRect(102, 40, 134, 104)) << "the frame's transform";

    // The scaled art has one frame, so switching to it from frame 2 resets the sprite to frame 0.
    walker->SetCurrentFrame(2);
    walker->SetTexture(scaled->GetAnimatedTexture());
    EXPECT_EQ(walker->GetCurrentFrame(), 0) << "shorter art starts at its first frame";
}

}  // namespace
