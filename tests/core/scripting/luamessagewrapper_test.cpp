/*
 * Tests the wrapper that turns a script's message value into a queued message. Built from the
 * value on top of a script state's stack, the wrapper pops that value and reports the message's
 * type, name and target. It keeps the script's message alive through collections until it is
 * itself deleted; only then can a collection delete the message, and closing the state afterwards
 * deletes nothing more. A message only stored in a script global is deleted when the state closes,
 * and a nil value still gives a wrapper of generic type with no message.
 */
#include "core/scripting/luamessagewrapper.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/scripting/messagescript.h"
#include "core/scripting/script.h"
#include "lua/lua.h"
#include "tests/core/scripting/countedmessage.h"
#include "tests/support/luatesting.h"

namespace {

class LuaMessageWrapperTest : public testing::Test {
protected:
    // The state belongs to the script, so tests that reset the script must not touch L afterwards.
    void SetUp() override { L = script->GetState(); }

    // In this Lua API a zero threshold forces a full collection at once; tests call it twice to
    // show a second pass changes nothing.
    void Collect() { lua_setgcthreshold(L, 0); }

    // Hands the message to the script as the global name.
    void SetGlobalMessage(const char* name, TMessage* message) {
        PushMessage(L, message);
        // The name is pushed after the message and moved beneath it, because lua_settable wants
        // the key below the value.
        lua_pushstring(L, name);
        lua_insert(L, -2);
        lua_settable(L, LUA_GLOBALSINDEX);
    }

    TestLog log;
    std::unique_ptr<TScript> script = std::make_unique<TScript>();
    lua_State* L = nullptr;
    int deletions = 0;
};

TEST_F(LuaMessageWrapperTest, QueuedMessageSurvivesCollectionsAndIsDeletedOnce) {
    auto* message = new CountedMessage(TMessage::kQuitNow, "close", deletions);
    PushMessage(L, message);
    // The wrapper takes its value from the top of the stack; the empty stack checked next shows
    // that the value was popped.
    auto* wrapper = new TLuaMessageWrapper(L);
    EXPECT_EQ(lua_gettop(L), 0);
    EXPECT_EQ(wrapper->GetType(), TMessage::kQuitNow);
    EXPECT_STREQ(wrapper->GetName().c_str(), "close");
    EXPECT_EQ(wrapper->GetTarget(), message->GetTarget());

    Collect();
    Collect();
    EXPECT_EQ(deletions, 0) << "the queued wrapper keeps the script's message alive";
    EXPECT_EQ(wrapper->GetLuaMessage().GetMessage(), message);

    delete wrapper;  // delivered
    EXPECT_EQ(deletions, 0);
    Collect();
    EXPECT_EQ(deletions, 1);
    // Closing the state after the message was collected must not delete it a second time.
    script.reset();
    EXPECT_EQ(deletions, 1);
}

TEST_F(LuaMessageWrapperTest, MessageLeftToTheScriptIsDeletedWhenTheStateCloses) {
    SetGlobalMessage("kept", new CountedMessage(3, "button", deletions));
    Collect();
    EXPECT_EQ(deletions, 0);
    script.reset();
    EXPECT_EQ(deletions, 1);
}

TEST_F(LuaMessageWrapperTest, ScriptsReadTypeAndName) {
    SetGlobalMessage("m", new CountedMessage(5, "close", deletions));
    // The message was built with a null target, which the script sees as nil.
    ASSERT_EQ(script->DoLuaString("return m.type .. ' ' .. m.name .. ' ' .. tostring(m.target)", -1, 1), 0);
    EXPECT_STREQ(script->PopString().c_str(), "5 close nil");
}

TEST_F(LuaMessageWrapperTest, ClassIdentity) {
    lua_pushnil(L);
    // A nil value still makes a wrapper, with the generic type, an empty name and no message.
    TLuaMessageWrapper fromNil(L);
    EXPECT_EQ(fromNil.GetType(), TMessage::kGeneric);
    EXPECT_EQ(fromNil.GetName().Length(), 0);
    EXPECT_EQ(fromNil.GetLuaMessage().GetMessage(), nullptr);
    EXPECT_STREQ(fromNil.GetClassName(), "TLuaMessageWrapper");
    EXPECT_TRUE(fromNil.IsKindOf(TLuaMessageWrapper::ClassId()));
    EXPECT_TRUE(fromNil.IsKindOf(TMessage::ClassId()));
    TMessage plain(0, "", nullptr);
    EXPECT_FALSE(plain.IsKindOf(TLuaMessageWrapper::ClassId()));
}

}  // namespace
