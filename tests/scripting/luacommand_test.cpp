// Lua statements queued for the main script's loop.
#include <gtest/gtest.h>

#include "game/scripting/luacommand.h"
#include "tests/widgets/widgetstesting.h"

namespace {

// The empty command still takes a slot in gCommandQueue, so four entries are queued although only
// three of them change ran.
TEST_F(WidgetsTest, QueuedCommandsLandInTheCommandQueueInOrder) {
    QueueLuaCommand("ran = (ran or '') .. 'a'");
    QueueLuaCommand("");
    QueueLuaCommand("ran = ran .. 'b'");
    QueueLuaCommand("ran = ran .. 'c' -- a comment ends the command");
    ASSERT_EQ(Eval("table.getn(gCommandQueue)"), "4");
    // Each queued entry is a function, and calling them in queue order builds "abc" from the three
    // that append to ran.
    ASSERT_EQ(Run("for i = 1, table.getn(gCommandQueue) do gCommandQueue[i]() end"), "");
    EXPECT_EQ(Eval("ran"), "abc");
}

TEST_F(WidgetsTest, ACommandThatDoesNotCompileQueuesNothing) {
    // A compile failure is logged under "Lua Error:" and adds nothing to the queue.
    QueueLuaCommand("this is not lua");
    EXPECT_EQ(Eval("table.getn(gCommandQueue)"), "0");
    EXPECT_TRUE(log.Contains("Lua Error:"));
}

}  // namespace
