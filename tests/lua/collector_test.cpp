// The collector: what is freed and what is kept (stack, registry, globals,
// native upvalues, thread stacks, metatables), weak tables, __gc finalisers
// and the threshold.
#include "lua/collector.h"
#include "lua/lauxlib.h"
#include "lua/lua.h"
#include "lua/lualib.h"
#include "lua/state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace script {

namespace {

// Each test gets a fresh state with a probe table in the registry. The probe's values are weak, so
// recording an object there does not keep it alive; an entry that vanishes after a collection
// shows the object was freed. Tests that close the state themselves set L to null so the
// destructor skips lua_close.
class CollectorTest : public ::testing::Test {
protected:
    CollectorTest() : L(lua_open())
    {
        // A weak-valued probe table at registry["probe"] shows which objects survive.
        lua_pushstring(L, "probe");
        lua_newtable(L);
        lua_newtable(L);
        lua_pushstring(L, "__mode");
        lua_pushstring(L, "v");
        lua_rawset(L, -3);
        lua_setmetatable(L, -2);
        lua_rawset(L, LUA_REGISTRYINDEX);
    }
    ~CollectorTest() override
    {
        if (L)
            lua_close(L);
    }

    // Records the value on top under `name` in the probe table (leaves it there).
    void watch(const char* name)
    {
        // On entry the watched value is on top. After the probe table and the name are pushed,
        // that value sits at -3.
        lua_pushstring(L, "probe");
        lua_rawget(L, LUA_REGISTRYINDEX);
        lua_pushstring(L, name);
        lua_pushvalue(L, -3);
        lua_rawset(L, -3);
        lua_pop(L, 1);
    }

    // A nil lookup means the object was collected or never watched. Both pushed values are popped
    // before returning.
    bool alive(const char* name)
    {
        lua_pushstring(L, "probe");
        lua_rawget(L, LUA_REGISTRYINDEX);
        lua_pushstring(L, name);
        lua_rawget(L, -2);
        bool present = !lua_isnil(L, -1);
        lua_pop(L, 2);
        return present;
    }

    // A new table watched under `name`, left on the stack.
    void newWatchedTable(const char* name)
    {
        lua_newtable(L);
        watch(name);
    }

    // A threshold of 0 lies below the current count, which makes the collection run at once.
    void collect() { lua_setgcthreshold(L, 0); }

    lua_State* L;
};

int returnUpvalue(lua_State* L)
{
    lua_pushvalue(L, lua_upvalueindex(1));
    return 1;
}

TEST_F(CollectorTest, UnreachableObjectsGoAndReachableOnesStay)
{
    newWatchedTable("on stack");
    // This table is popped immediately, so only the weak probe refers to it.
    newWatchedTable("dropped");
    lua_pop(L, 1);
    newWatchedTable("in registry");
    lua_pushstring(L, "kept");
    // The key goes below the table so that lua_rawset receives the key and then the value.
    lua_insert(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
    newWatchedTable("global");
    lua_pushstring(L, "g");
    lua_insert(L, -2);
    lua_rawset(L, LUA_GLOBALSINDEX);
    newWatchedTable("upvalue");
    // The closure takes the table as its upvalue 1, popping it from the stack.
    lua_pushcclosure(L, returnUpvalue, 1);  // the closure stays on the stack
    newWatchedTable("metatable");
    // A new holder table is inserted below the watched table, so lua_setmetatable(-2) makes the
    // watched table the holder's metatable.
    lua_newtable(L);
    lua_insert(L, -2);
    lua_setmetatable(L, -2);  // a table on the stack holds it as metatable
    lua_newuserdata(L, 8);
    newWatchedTable("userdata metatable");
    lua_setmetatable(L, -2);

    collect();
    EXPECT_TRUE(alive("on stack"));
    EXPECT_FALSE(alive("dropped"));
    EXPECT_TRUE(alive("in registry"));
    EXPECT_TRUE(alive("global"));
    EXPECT_TRUE(alive("upvalue"));
    EXPECT_TRUE(alive("metatable"));
    EXPECT_TRUE(alive("userdata metatable"));

    // Once the stack is cleared and the global is removed, only the registry still keeps one of
    // the tables.
    lua_settop(L, 0);
    lua_pushstring(L, "g");
    lua_pushnil(L);
    lua_rawset(L, LUA_GLOBALSINDEX);
    collect();
    EXPECT_FALSE(alive("on stack"));
    EXPECT_FALSE(alive("global"));
    EXPECT_FALSE(alive("upvalue"));
    EXPECT_FALSE(alive("metatable"));
    EXPECT_FALSE(alive("userdata metatable"));
    EXPECT_TRUE(alive("in registry"));
}

TEST_F(CollectorTest, ThreadStacksAndTypeWideMetatablesAreRoots)
{
    newWatchedTable("type-wide");
    lua_setdefaultmetatable(L, LUA_TNUMBER);

    lua_State* thread = lua_newthread(L);  // stays at index 1 of L
    lua_newtable(thread);
    // The copy is moved to L only so it can be watched; the original stays on the thread's stack.
    lua_pushvalue(thread, -1);
    lua_xmove(thread, L, 1);
    watch("on thread");
    lua_pop(L, 1);  // now only the thread's stack holds the table

    collect();
    EXPECT_TRUE(alive("type-wide"));
    EXPECT_TRUE(alive("on thread"));
    lua_getdefaultmetatable(L, LUA_TNUMBER);
    EXPECT_TRUE(lua_istable(L, -1));
    lua_pop(L, 1);

    // With the thread gone from L's stack, nothing reaches it, and its stack contents are freed
    // with it.
    lua_settop(L, 0);  // drop the thread
    collect();
    EXPECT_FALSE(alive("on thread"));
}

TEST_F(CollectorTest, WeakTablesLoseDeadEntriesButKeepStringsAndNumbers)
{
    auto makeWeak = [&](const char* mode) {
        lua_newtable(L);
        lua_newtable(L);
        lua_pushstring(L, "__mode");
        lua_pushstring(L, mode);
        lua_rawset(L, -3);
        lua_setmetatable(L, -2);
    };
    makeWeak("k");   // 1
    makeWeak("v");   // 2
    makeWeak("kv");  // 3
    lua_newtable(L);  // 4: a live object
    // Each weak table receives five entries: a dead key, a dead value, the live object as key, a
    // string-to-string pair, and the live object as value at key 3.
    for (int t = 1; t <= 3; ++t) {
        lua_newtable(L);  // dead key
        lua_pushnumber(L, 1);
        lua_rawset(L, t);
        lua_pushnumber(L, 2);  // dead value
        lua_newtable(L);
        lua_rawset(L, t);
        lua_pushvalue(L, 4);  // live key
        lua_pushstring(L, "live");
        lua_rawset(L, t);
        lua_pushstring(L, "s");
        lua_pushstring(L, "string value");
        lua_rawset(L, t);
        lua_pushnumber(L, 3);  // live value
        lua_pushvalue(L, 4);
        lua_rawset(L, t);
    }
    // count walks the table with lua_next, popping each value and keeping the key for the next
    // step.
    auto count = [&](int t) {
        int n = 0;
        lua_pushnil(L);
        while (lua_next(L, t)) {
            ++n;
            lua_pop(L, 1);
        }
        return n;
    };
    // Trace: "k" loses the dead-key entry (5 becomes 4), "v" loses the dead-value entry (4), and
    // "kv" loses both (3). String values survive in weak-value tables.
    collect();
    EXPECT_EQ(count(1), 4);  // dead key gone
    EXPECT_EQ(count(2), 4);  // dead value gone
    EXPECT_EQ(count(3), 3);  // both gone
    lua_pushstring(L, "s");
    lua_rawget(L, 3);
    EXPECT_STREQ(lua_tostring(L, -1), "string value");
    lua_pop(L, 1);
    lua_rawgeti(L, 2, 3);
    EXPECT_TRUE(lua_rawequal(L, -1, 4));
    lua_pop(L, 1);

    // Only the weak references stay: the object dies too.
    lua_pushnil(L);
    lua_rawseti(L, 1, 3);
    lua_pushvalue(L, 4);
    lua_pushnil(L);
    lua_rawset(L, 2);
    lua_remove(L, 4);
    collect();
    EXPECT_EQ(count(1), 2);
    EXPECT_EQ(count(2), 2);
    EXPECT_EQ(count(3), 1);
}

// finalised points at the running test's vector, so the plain C finaliser can record into it.
std::vector<int>* finalised;

int recordFinaliser(lua_State* L)
{
    finalised->push_back(*static_cast<int*>(lua_touserdata(L, 1)));
    return 0;
}

// A metatable with __gc = recordFinaliser at registry["gcmeta"] and pushed.
void pushFinaliserMetatable(lua_State* L)
{
    // luaL_newmetatable returns false when the name is already registered, so __gc is set only
    // once. The table is pushed in either case.
    if (luaL_newmetatable(L, "gcmeta")) {
        lua_pushstring(L, "__gc");
        lua_pushcfunction(L, recordFinaliser);
        lua_rawset(L, -3);
    }
}

void pushNumberedUserdata(lua_State* L, int n)
{
    *static_cast<int*>(lua_newuserdata(L, sizeof(int))) = n;
    pushFinaliserMetatable(L);
    lua_setmetatable(L, -2);
}

TEST_F(CollectorTest, FinalisersRunOnceNewestFirst)
{
    std::vector<int> order;
    finalised = &order;
    for (int i = 1; i <= 3; ++i)
        pushNumberedUserdata(L, i);
    // Userdata 4 replaces slot 1 and lua_settop(L, 1) drops 2 and 3, so only 1, 2 and 3 become
    // unreachable. They are finalised newest first: 3, 2, 1.
    pushNumberedUserdata(L, 4);  // stays reachable
    lua_replace(L, 1);
    lua_settop(L, 1);
    collect();
    EXPECT_EQ(order, (std::vector<int>{3, 2, 1}));
    // After the first collection the finalised objects still occupy memory. The second collection
    // frees them, so the byte count drops, and no finaliser is called again.
    size_t afterFirst = L->shared->bytesInUse;
    collect();  // the finalised ones are freed now, and not finalised again
    EXPECT_EQ(order, (std::vector<int>{3, 2, 1}));
    EXPECT_LT(L->shared->bytesInUse, afterFirst);

    lua_close(L);  // the reachable one is finalised at close
    // L is set to null so the destructor does not close the state a second time.
    L = nullptr;
    EXPECT_EQ(order, (std::vector<int>{3, 2, 1, 4}));
}

int resurrections;

// resurrect stores the dying userdata in the registry, which makes it reachable again.
int resurrect(lua_State* L)
{
    ++resurrections;
    lua_pushstring(L, "resurrected");
    lua_pushvalue(L, 1);
    lua_rawset(L, LUA_REGISTRYINDEX);
    return 0;
}

TEST_F(CollectorTest, ResurrectedUserdataIsNotFinalisedAgain)
{
    resurrections = 0;
    lua_newuserdata(L, 16);
    lua_newtable(L);
    lua_pushstring(L, "__gc");
    lua_pushcfunction(L, resurrect);
    lua_rawset(L, -3);
    lua_setmetatable(L, -2);
    lua_pop(L, 1);
    collect();
    EXPECT_EQ(resurrections, 1);
    lua_pushstring(L, "resurrected");
    lua_rawget(L, LUA_REGISTRYINDEX);
    EXPECT_TRUE(lua_isuserdata(L, -1));
    lua_pop(L, 1);
    // Once its only reference is removed, neither two collections nor close may call __gc again,
    // so the count stays 1.
    lua_pushstring(L, "resurrected");
    lua_pushnil(L);
    lua_rawset(L, LUA_REGISTRYINDEX);
    collect();
    collect();
    lua_close(L);
    L = nullptr;
    EXPECT_EQ(resurrections, 1);
}

int failingFinaliser(lua_State* L)
{
    lua_pushstring(L, "finaliser failed");
    return lua_error(L);
}

TEST_F(CollectorTest, CloseRunsEveryFinaliserEvenAfterOneFails)
{
    std::vector<int> order;
    finalised = &order;
    // The finaliser that raises sits between userdata 1 and 3. Close still runs the others newest
    // first, giving 3 and then 1.
    pushNumberedUserdata(L, 1);
    lua_newuserdata(L, 4);
    lua_newtable(L);
    lua_pushstring(L, "__gc");
    lua_pushcfunction(L, failingFinaliser);
    lua_rawset(L, -3);
    lua_setmetatable(L, -2);
    pushNumberedUserdata(L, 3);
    lua_close(L);
    L = nullptr;
    EXPECT_EQ(order, (std::vector<int>{3, 1}));
}

TEST_F(CollectorTest, ThresholdFollowsTheHeapAndCountsInKilobytes)
{
    collect();
    int base = lua_getgccount(L);
    // After a collection, the threshold is twice the bytes in use, expressed in kilobytes. For
    // example, 100000 bytes gives 200000 >> 10 = 195.
    EXPECT_EQ(lua_getgcthreshold(L), static_cast<int>((2 * L->shared->bytesInUse) >> 10));
    for (int i = 0; i < 2000; ++i) {
        lua_newtable(L);
        lua_rawseti(L, LUA_REGISTRYINDEX, i + 1000);
    }
    int grown = lua_getgccount(L);
    EXPECT_GT(grown, base);
    for (int i = 0; i < 2000; ++i) {
        lua_pushnil(L);
        lua_rawseti(L, LUA_REGISTRYINDEX, i + 1000);
    }
    // The tables are garbage by now, but a threshold above the count triggers no collection, so
    // the count is unchanged.
    lua_setgcthreshold(L, grown + 1000);  // above the count: nothing happens
    EXPECT_EQ(lua_getgccount(L), grown);
    EXPECT_EQ(lua_getgcthreshold(L), grown + 1000);
    lua_setgcthreshold(L, 0);  // below: collects at once
    EXPECT_LT(lua_getgccount(L), grown);
    // After the forced collection, the threshold is reset at or above the new count.
    EXPECT_GE(lua_getgcthreshold(L), lua_getgccount(L));
}

TEST_F(CollectorTest, AllocationTriggersCollectionAtTheThreshold)
{
    collect();
    int start = lua_getgccount(L);
    // There is no explicit collection call here; collections are triggered by allocation alone
    // whenever the count reaches the threshold.
    for (int i = 0; i < 200000; ++i) {
        lua_newtable(L);
        lua_pop(L, 1);
    }
    // Garbage of 200000 tables would take megabytes; collections kept it down.
    EXPECT_LT(lua_getgccount(L), start + 1024);
}

TEST_F(CollectorTest, PointerUserdataHoldsAnOutsidePointer)
{
    int outside = 42;
    // lua_touserdata returns the outside pointer itself. The stored size is odd, whereas a 3-byte
    // request is stored as 4, so the parity separates the two kinds.
    lua_pushuserpointer(L, &outside);
    EXPECT_EQ(lua_type(L, -1), LUA_TUSERDATA);
    EXPECT_EQ(lua_touserdata(L, -1), &outside);
    EXPECT_EQ(asUserdata(L->top - 1)->size % 2, 1u);
    void* payload = lua_newuserdata(L, 3);
    EXPECT_EQ(asUserdata(L->top - 1)->size, 4u);  // even sizes
    EXPECT_EQ(lua_touserdata(L, -1), payload);
    lua_settop(L, 0);
    collect();
}

// Runs a chunk with the base library open; returns its first result as text
// or "error: " and the message.
std::string runChunk(lua_State* L, const char* code)
{
    lua_settop(L, 0);
    // The length comes from std::string(code), so code must be NUL-terminated.
    int status = luaL_loadbuffer(L, code, std::string(code).size(), "=chunk");
    if (status == 0)
        status = lua_pcall(L, 0, 1, 0);
    const char* text = lua_tostring(L, -1);
    // A failure is prefixed with "error: ". A missing message reads "?", and a non-text result
    // reads "(not text)".
    std::string result = status ? "error: " + std::string(text ? text : "?") : (text ? text : "(not text)");
    lua_settop(L, 0);
    return result;
}

TEST_F(CollectorTest, ScriptClosuresKeepTheirUpvaluesOpenAndClosed)
{
    // The chunks rely on pairs, collectgarbage, coroutine and gcinfo, which come from the base
    // library opened here.
    luaopen_base(L);
    // The upvalue items survives the collections between calls and collects three keys, so the
    // last call returns 3.
    EXPECT_EQ(runChunk(L, R"(
        local function counter()
            local items = {}
            return function(v)
                items[v] = true
                local n = 0
                for _ in pairs(items) do n = n + 1 end
                return n
            end
        end
        local c = counter()
        collectgarbage()
        c("a") collectgarbage() c("b") collectgarbage()
        return c("c"))"),
              "3");
}

TEST_F(CollectorTest, UpvalueOfAFreedCoroutineKeepsItsValue)
{
    luaopen_base(L);
    // The closure outlives the suspended coroutine whose stack held the
    // variable: freeing the coroutine closes the upvalue with its value.
    EXPECT_EQ(runChunk(L, R"(
        local co = coroutine.create(function()
            local x = {tag = "kept"}
            getter = function() return x end
            setter = function(v) x = v end
            coroutine.yield()
        end)
        coroutine.resume(co)
        co = nil
        collectgarbage()
        collectgarbage()
        local first = getter().tag
        setter({tag = "changed"})
        collectgarbage()
        return first .. "/" .. getter().tag)"),
              "kept/changed");
}

TEST_F(CollectorTest, WeakTablesFromScripts)
{
    luaopen_base(L);
    // a is still held and stays, b dies, c is a string and stays, and d is an unreferenced
    // function and goes. That leaves 2 entries, giving "2", "true", "nil" and "text".
    EXPECT_EQ(runChunk(L, R"(
        local cache = setmetatable({}, {__mode = "v"})
        local held = {}
        cache.a = held cache.b = {} cache.c = "text" cache.d = function() end
        collectgarbage()
        local n = 0 for _ in pairs(cache) do n = n + 1 end
        return n .. tostring(cache.a == held) .. tostring(cache.b) .. cache.c)"),
              "2truenil" "text");
}

// The joined value is 2 MB. Once it is dropped, repeated collections must bring the byte count
// back to within 1 KB of the starting level.
TEST_F(CollectorTest, LongJoinedTextsLeaveNoMemoryBehind)
{
    collect();
    const size_t base = L->shared->bytesInUse;
    const std::string half(1 << 20, 'x');
    lua_pushstring(L, half.c_str());
    lua_pushstring(L, half.c_str());
    lua_concat(L, 2);
    EXPECT_EQ(lua_strlen(L, -1), size_t{2} << 20);
    lua_settop(L, 0);
    for (int i = 0; i < 24; ++i)
        collect();
    EXPECT_LT(L->shared->bytesInUse, base + 1024);
}

TEST_F(CollectorTest, HeavyAllocationStaysBounded)
{
    luaopen_base(L);
    // Across 100000 iterations, the peak of gcinfo (in kilobytes) must stay under 20000, and only
    // the last 10 tables are kept.
    EXPECT_EQ(runChunk(L, R"(
        local keep = {}
        local peak = 0
        for i = 1, 100000 do
            local t = {i, tostring(i), function() return i end}
            if i > 99990 then keep[i] = t end
            local k = gcinfo() if k > peak then peak = k end
        end
        collectgarbage()
        local n = 0 for _ in pairs(keep) do n = n + 1 end
        return n .. " " .. tostring(peak < 20000))"),
              "10 true");
}

TEST_F(CollectorTest, FreeingGivesBackEveryCountedByte)
{
    collect();
    size_t base = L->shared->bytesInUse;
    // Each round creates tables, userdata of both kinds, a native closure, a thread and a script
    // closure, then drops them all. The collection must return bytesInUse to exactly the base.
    for (int round = 0; round < 3; ++round) {
        lua_newtable(L);
        for (int i = 1; i <= 300; ++i) {
            lua_pushnumber(L, i * 0.5);
            lua_rawseti(L, -2, i);
        }
        lua_newuserdata(L, 13);
        lua_pushuserpointer(L, &base);
        lua_pushstring(L, "x");
        lua_pushcclosure(L, returnUpvalue, 2);
        lua_newthread(L);
        const char* code = "local a = {1, 2} local function f(b) return a[1] + b end return f";
        ASSERT_EQ(luaL_loadbuffer(L, code, std::string(code).size(), "=c"), 0);
        ASSERT_EQ(lua_pcall(L, 0, 1, 0), 0);
        lua_settop(L, 0);
        collect();
        EXPECT_EQ(L->shared->bytesInUse, base) << "round " << round;
    }
}

}  // namespace

}  // namespace script
