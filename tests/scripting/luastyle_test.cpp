// Style tables: lookups through the table, its "style" sub-table and the
// parents, typed reads, array entries, and chains of "style" tables that
// lead back into themselves.
#include "game/scripting/luastyle.h"

#include "core/scripting/luaobject.h"
#include "tests/runtime/runtimetesting.h"

namespace {

class LuaStyleTest : public PlatformTest {
protected:
    // A style of the global table of that name.
    std::shared_ptr<VLuaStyle> Style(const char* global, const std::shared_ptr<VLuaStyle>& parent = nullptr) {
        // The global is looked up by name in the running script, so Run must have defined the
        // table before Style is called.
        return VLuaStyle::Create(TWindowManager::GetInstance()->GetScript()->GetGlobalTable(global), parent);
    }
};

TEST_F(LuaStyleTest, LookupsFallBackThroughNestedStyleAndParents) {
    ASSERT_EQ(Run(R"(
        top = { only_top = "top", both = "top" }
        mid = { }
        low = { }
        leaf = { own = "leaf", style = { both = "nested", nested_only = "nested" } }
    )"), "");
    auto top = Style("top");
    auto mid = Style("mid", top);
    auto low = Style("low", mid);
    auto leaf = Style("leaf", low);

    // Each case sets how many parent levels the leaf may climb before it reads name. -1 keeps the
    // style's initial depth. 0 reads only the leaf and its nested "style" table. "none" is the
    // default passed to GetString when nothing is found.
    const struct {
        const char* name;
        int inherit;
        const char* expected;
    } kCases[] = {
        {"own", -1, "leaf"},
        {"nested_only", -1, "nested"},
        {"both", -1, "nested"},     // the nested table before the parents
        {"only_top", -1, "top"},    // four styles up with the initial depth
        {"only_top", 0, "none"},    // no parent levels
        {"only_top", 2, "none"},    // top is three levels up
        {"only_top", 3, "top"},
        {"absent", -1, "none"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.inherit));
        // The same leaf is reused for every case, so each SetInherit replaces the depth the
        // previous case set.
        leaf->SetInherit(c.inherit);
        EXPECT_EQ(std::string(leaf->GetString(c.name, "none").c_str()), c.expected);
    }
}

TEST_F(LuaStyleTest, ReleasedParentAndMissingSubStyleFallBack) {
    ASSERT_EQ(Run("parent = { key = 'p', n = 4 } child = { }"), "");
    auto parent = Style("parent");
    auto child = Style("child", parent);
    // A sub-style under a key that is absent is not valid. It still answers lookups from its
    // parent and holds no array entries.
    auto missing = parent->GetSubStyle("nothing");
    EXPECT_FALSE(missing->IsValid());
    EXPECT_EQ(std::string(missing->GetString("key", "d").c_str()), "p");
    EXPECT_EQ(missing->GetCount(), 0);

    EXPECT_EQ(std::string(child->GetString("key", "d").c_str()), "p");
    // After the test drops its handles to the parent and to the sub-style, the child's lookup no
    // longer finds key and gives the default "d".
    parent.reset();
    missing.reset();
    EXPECT_EQ(std::string(child->GetString("key", "d").c_str()), "d");
}

TEST_F(LuaStyleTest, TypedReadsAndArrayEntries) {
    ASSERT_EQ(Run(R"(
        t = { "first", "second", { 0.5, 0.25, 1, 1 }, { name = "sub" },
              flag = true, size = -7.9, big = 1e300, color = { 1, 0, 0, 0.5 },
              child = { name = "child" } }
    )"), "");
    auto style = Style("t");
    // Only the four positional entries count; named keys such as flag and size do not.
    EXPECT_EQ(style->GetCount(), 4);
    EXPECT_TRUE(style->HasKey("flag"));
    EXPECT_FALSE(style->HasKey("nothing"));
    EXPECT_TRUE(style->GetBool("flag", false));
    // -7.9 becomes -7, truncated toward zero, and 1e300 is clamped to the int maximum instead of
    // overflowing.
    EXPECT_EQ(style->GetInt("size", 0), -7);
    EXPECT_EQ(style->GetInt("big", 0), std::numeric_limits<int>::max());
    EXPECT_DOUBLE_EQ(style->GetNumber("size", 0), -7.9);
    EXPECT_FLOAT_EQ(style->GetColor("color", TColor4f(0, 0, 0, 0)).a, 0.5f);
    // Positions are 1-based as in Lua: 2 is "second", and 9 lies past the end, so the default is
    // returned.
    EXPECT_EQ(std::string(style->GetStringAt(2, "").c_str()), "second");
    EXPECT_EQ(std::string(style->GetStringAt(9, "none").c_str()), "none");
    EXPECT_FLOAT_EQ(style->GetColorAt(3, TColor4f(0, 0, 0, 0)).g, 0.25f);
    EXPECT_EQ(std::string(style->GetSubStyleAt(4)->GetString("name", "").c_str()), "sub");
    auto child = style->GetSubStyle("child");
    EXPECT_EQ(std::string(child->GetString("name", "").c_str()), "child");
    EXPECT_TRUE(child->GetBool("flag", false));  // from its parent
    EXPECT_NE(style->GetSubTable("child"), nullptr);
    // flag holds a boolean, not a table, so no sub-table is returned for it.
    EXPECT_EQ(style->GetSubTable("flag"), nullptr);
    auto entry = style->GetTable("child");
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->IsTable());
}

TEST_F(LuaStyleTest, TablesFromObjectsAndReplacedTables) {
    ASSERT_EQ(Run("a = { k = 'a', style = { s = 'a' } } b = { k = 'b' } n = 5"), "");
    lua_State* L = Script();
    lua_pushstring(L, "a");
    lua_gettable(L, LUA_GLOBALSINDEX);
    // The wrapper is built from the value that the two calls above leave on top of the Lua stack.
    TLuaObjectWrapper object(L);
    auto style = VLuaStyle::CreateFromObject(nullptr, object);
    EXPECT_EQ(std::string(style->GetString("s", "").c_str()), "a");

    // SetTable swaps the whole table. b's own k is read afterwards, and a's nested s can no longer
    // be reached.
    style->SetTable(TWindowManager::GetInstance()->GetScript()->GetGlobalTable("b"));
    EXPECT_EQ(std::string(style->GetString("k", "").c_str()), "b");
    EXPECT_EQ(std::string(style->GetString("s", "none").c_str()), "none");
    style->SetTable(nullptr);
    EXPECT_TRUE(style->IsValid());

    lua_pushstring(L, "n");
    lua_gettable(L, LUA_GLOBALSINDEX);
    TLuaObjectWrapper number(L);
    // A non-table value, here the number n, gives a style that is not valid.
    EXPECT_FALSE(VLuaStyle::CreateFromObject(nullptr, number)->IsValid());
    EXPECT_EQ(VLuaStyle::Create(nullptr, nullptr)->GetTable("k"), nullptr);
}

TEST_F(LuaStyleTest, StyleChainsThatLeadBackOrRunDeepStop) {
    // loop is its own style table. ring's style points back to ring one table down. deep gets a
    // chain of 40 nested style tables, each holding its own level number.
    ASSERT_EQ(Run(R"(
        loop = { k = 'own' } loop.style = loop
        ring = { } ring.style = { style = ring, deep = 'second' }
        deep = { } local t = deep
        for i = 1, 40 do t.style = { level = i } t = t.style end
    )"), "");
    auto loop = Style("loop");
    EXPECT_EQ(std::string(loop->GetString("k", "").c_str()), "own");
    EXPECT_EQ(std::string(loop->GetString("none", "d").c_str()), "d");
    auto ring = Style("ring");
    EXPECT_EQ(std::string(ring->GetString("deep", "").c_str()), "second");
    auto deep = Style("deep");
    // The nearest nested table wins, so level reads 1 even though the chain is 40 deep.
    EXPECT_EQ(deep->GetInt("level", 0), 1);
    // Across the lookups above, chains that lead back are reported twice in all and the 40-level
    // chain once, and every lookup still returns a value or its default.
    EXPECT_EQ(mLog.Count("leads back into its own chain"), 2u);
    EXPECT_EQ(mLog.Count("nested deeper than 16 levels"), 1u);
}

}  // namespace
