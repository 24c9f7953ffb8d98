/*
 * Tests TScriptCode, the cache of compiled script byte code that TScript::RunScript loads from.
 * The fixture registers script text as memory files and installs the asset manager and the script
 * file reader. It then swaps in a reader that counts reads in gReads, which shows when code is
 * compiled again and when the cache is used. The tests cover compiling once while a holder keeps
 * the code, compile failures that are never cached, missing and failing scripts, a script
 * returning a function, byte code files read as binary, and asset maps that load scripts by
 * extension.
 */
#include "core/scripting/scriptcode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "core/scripting/script.h"
#include "lua/lauxlib.h"
#include "lua/lua.h"
#include "foundation/assets/assetmanager.h"
#include "foundation/assets/assetmap.h"
#include "foundation/files/virtualfiles.h"
#include "tests/support/luatesting.h"

namespace {

// Zeroed at the end of SetUp, so only reads made by a test are counted.
int gReads = 0;

// Passes the read on to ReadScriptFile unchanged; it only adds the count.
bool CountingReader(const char* fileName, std::string& contents) {
    ++gReads;
    return ReadScriptFile(fileName, contents);
}

const char kCounting[] = "runs = (runs or 0) + 1";
const char kBroken[] = "runs = = 1";
const char kFailing[] = "error('stop here')";
// In Lua source the escape gives text a real carriage return, so string.len(text) is 3 and the
// compiled byte code holds a raw 0x0D byte.
const char kCarriageReturn[] = "runs = (runs or 0) + 1 text = 'a\\rb'";
// The chunk returns a function that yields until ticks reaches 2, so two Animate calls finish it.
const char kCoroutine[] = "ticks = 0 return function() while ticks < 2 do coroutine.yield() ticks = ticks + 1 end end";
// Every name TearDown clears, including compiled.lua, which only one test registers.
const char* const kFileNames[] = {"scripts/count.lua", "scripts/broken.lua", "scripts/failing.lua",
                                  "scripts/coroutine.lua", "scripts/compiled.lua", "scripts/cr.lua"};

// Script files as memory files; every read of one is counted.
class ScriptCodeTest : public testing::Test {
protected:
    void SetUp() override {
        AddFile("scripts/count.lua", kCounting);
        AddFile("scripts/broken.lua", kBroken);
        AddFile("scripts/failing.lua", kFailing);
        AddFile("scripts/coroutine.lua", kCoroutine);
        AddFile("scripts/cr.lua", kCarriageReturn);
        SetAssetManager(&manager);
        InstallScriptFileReader();
        // Set after InstallScriptFileReader so the counting wrapper replaces the installed reader;
        // gReads is zeroed last so nothing read during setup counts.
        luaL_setfilereader(CountingReader);
        gReads = 0;
    }
    void TearDown() override {
        luaL_setfilereader(ReadScriptFile);
        SetAssetManager(nullptr);
        // Registers each name with no data, so no test sees files left by another.
        for (const char* name : kFileNames) RegisterMemoryFile(name, nullptr, 0);
    }

    static void AddFile(const char* name, const char* text) { RegisterMemoryFile(name, text, std::strlen(text)); }

    // Pushes the global and lets PopNumber take it off; the tests expect an unset global such as
    // runs to read as 0.
    double Number(const char* name) {
        lua_State* L = script.GetState();
        lua_pushstring(L, name);
        lua_gettable(L, LUA_GLOBALSINDEX);
        return script.PopNumber();
    }

    TestLog log;
    TAssetManager manager;
    TScript script;
};

TEST_F(ScriptCodeTest, HeldCodeIsCompiledOnce) {
    std::shared_ptr<TScriptCode> held = TScriptCode::Get("scripts/count.lua", "", nullptr);
    ASSERT_NE(held, nullptr);
    EXPECT_STREQ(held->GetClassName(), "TScriptCode");
    EXPECT_TRUE(held->IsA(TScriptCode::ClassId));
    EXPECT_TRUE(held->IsA(TAsset::ClassId));
    EXPECT_GT(held->GetSize(), 0);
    // Pushed so the test can check that RunScript leaves existing stack entries alone; the stack
    // height is still 1 afterwards.
    lua_pushstring(script.GetState(), "mine");
    EXPECT_TRUE(script.RunScript("scripts/count.lua"));
    EXPECT_TRUE(script.RunScript("scripts/count.lua"));
    EXPECT_EQ(Number("runs"), 2);
    EXPECT_EQ(gReads, 1) << "both runs loaded the cached byte code";
    EXPECT_EQ(TScriptCode::Get("scripts/count.lua", "", nullptr), held);
    EXPECT_EQ(lua_gettop(script.GetState()), 1);

    // The cache holds code only while someone does.
    held.reset();
    // With the last holder gone the code is no longer cached, so this run reads the file again and
    // gReads becomes 2.
    EXPECT_TRUE(script.RunScript("scripts/count.lua"));
    EXPECT_EQ(gReads, 2);
}

TEST_F(ScriptCodeTest, SyntaxErrorsAreReportedEveryRunAndNotCached) {
    TString error;
    // A compile failure returns null, fills the error text with a message naming the file, and
    // puts nothing in the asset manager.
    EXPECT_EQ(TScriptCode::Get("scripts/broken.lua", "", &error), nullptr);
    EXPECT_NE(error.Find("scripts/broken.lua"), -1) << error.c_str();
    EXPECT_FALSE(manager.GetAsset("scripts/broken.lua"));

    EXPECT_FALSE(script.RunScript("scripts/broken.lua"));
    EXPECT_FALSE(script.RunScript("scripts/broken.lua"));
    // Three reads: one by Get and one for each RunScript, because nothing is cached after a failed
    // compile.
    EXPECT_EQ(gReads, 3);
    EXPECT_EQ(log.Count("Lua error: "), 2u);
    EXPECT_EQ(log.Count(error.c_str()), 2u) << "the compile message goes to _ALERT";
    EXPECT_EQ(lua_gettop(script.GetState()), 0);
    EXPECT_EQ(Number("runs"), 0);
}

TEST_F(ScriptCodeTest, MissingAndFailingScripts) {
    EXPECT_FALSE(script.RunScript(""));
    EXPECT_FALSE(script.RunScript("scripts/absent.lua"));
    EXPECT_EQ(TScriptCode::Get("", "", nullptr), nullptr);
    TString error;
    EXPECT_EQ(TScriptCode::Get("scripts/absent.lua", "", &error), nullptr);
    // Find returning 0 means the message starts with the cannot-read text.
    EXPECT_EQ(error.Find("cannot read scripts/absent.lua"), 0) << error.c_str();

    EXPECT_FALSE(script.RunScript("scripts/failing.lua"));
    EXPECT_TRUE(log.Contains("Failed to run script scripts/failing.lua: 1"));
    EXPECT_TRUE(log.Contains("stop here"));
    EXPECT_EQ(lua_gettop(script.GetState()), 0);
}

TEST_F(ScriptCodeTest, ScriptReturningAFunctionBecomesACoroutineTask) {
    EXPECT_TRUE(script.RunScript("scripts/coroutine.lua"));
    EXPECT_EQ(lua_gettop(script.GetState()), 0);
    EXPECT_TRUE(script.IsYielded());
    // Elapsed is not -1 while the task is yielded and becomes -1 once the function has finished.
    EXPECT_NE(script.Elapsed(), -1);
    script.Animate();
    script.Animate();
    EXPECT_EQ(Number("ticks"), 2);
    EXPECT_FALSE(script.IsYielded());
    EXPECT_EQ(script.Elapsed(), -1);
}

TEST_F(ScriptCodeTest, ByteCodeFilesLoadInBinaryMode) {
    std::shared_ptr<TScriptCode> source = TScriptCode::Get("scripts/cr.lua", "", nullptr);
    ASSERT_NE(source, nullptr);
    TString bytes = source->GetCode();
    std::string compiled(bytes.c_str(), static_cast<size_t>(source->GetSize()));
    // Lua byte code starts with an ESC byte. This shows GetCode returned compiled code and not
    // source.
    ASSERT_EQ(compiled[0], '\033');
    ASSERT_NE(compiled.find('\r'), std::string::npos) << "a byte a text read would drop";
    RegisterMemoryFile("scripts/compiled.lua", compiled.data(), compiled.size());
    std::string read;
    ASSERT_TRUE(ReadScriptFile("scripts/compiled.lua", read));
    EXPECT_EQ(read, compiled);
    EXPECT_TRUE(script.RunScript("scripts/compiled.lua"));
    EXPECT_EQ(Number("runs"), 1);
    // A length of 3 shows the carriage return survived the binary read of the byte code.
    EXPECT_EQ(script.DoLuaString("return string.len(text)", -1, 1), 0);
    EXPECT_EQ(script.PopNumber(), 3);
}

TEST_F(ScriptCodeTest, AssetMapsLoadScriptsByExtension) {
    {
        TAssetMap map;
        // The name has no extension; the test shows the map caches it as a .lua TScriptCode, and
        // RunScript then reads nothing more.
        map.AddAsset("scripts/count");
        std::shared_ptr<TAsset> cached = manager.GetAsset("scripts/count.lua");
        ASSERT_TRUE(cached);
        EXPECT_TRUE(cached->IsA(TScriptCode::ClassId));
        EXPECT_TRUE(script.RunScript("scripts/count.lua"));
        EXPECT_EQ(gReads, 1);
    }
    // Once the map leaves scope, the manager no longer holds the cached code.
    EXPECT_FALSE(manager.GetAsset("scripts/count.lua")) << "released with the map";
}

}  // namespace
