/*
 * Helpers for the description readers: walking a Lua table's entries, wrapping sub-tables as
 * styles that stand alone, lower-casing names, and a scope guard that limits how many parent
 * styles a lookup climbs.
 */
#include "game/objects/objectdescription.h"

#include <memory>

#include "core/scripting/luaobject.h"
#include "game/scripting/luastyle.h"

void ForEachTableEntry(const TLuaTable& table,
                       const std::function<void(const TString& key, const TLuaObjectWrapper& value)>& visit) {
    TLuaObjectWrapper* key = nullptr;
    while (TLuaObjectWrapper* next = table.Next(key)) {
        // Each value wrapper from Next is owned here and freed after its visit.
        std::unique_ptr<TLuaObjectWrapper> value(next);
        // The visit may look up other keys; the traversal key is pinned.
        TString name = key->ToString();
        // A key whose text form is empty is skipped.
        if (name.Length() > 0) visit(name, *value);
    }
}

std::shared_ptr<VLuaStyle> OwnSubStyle(const VLuaStyle& description, const char* name) {
    std::unique_ptr<TLuaTable> table = description.GetSubTable(name);
    if (!table || !table->IsTable()) return nullptr;
    // The null parent keeps the new style from inheriting anything, and the style takes over the
    // released table.
    return VLuaStyle::Create(table.release(), nullptr);
}

std::shared_ptr<VLuaStyle> OwnStyleOf(const TLuaObjectWrapper& value) {
    if (!value.IsTable()) return nullptr;
    value.Push();
    // The value must be pushed first, because the new table is built from the top of the Lua
    // stack.
    return VLuaStyle::Create(new TLuaTable(value.GetState()), nullptr);
}

TString LowerCase(const TString& text) {
    TString lowered = text;
    lowered.ToLower();
    return lowered;
}

VStyleReach::VStyleReach(VLuaStyle& style, int levels) : mStyle(style), mOldInherit(style.GetInherit()) {
    // The previous limit is saved here and restored by the destructor, so nested reaches unwind in
    // reverse order.
    mStyle.SetInherit(levels);
}

VStyleReach::~VStyleReach() {
    mStyle.SetInherit(mOldInherit);
}

std::unique_ptr<TLuaTable> GetOwnSubTable(VLuaStyle& description, const char* name) {
    // The zero-level limit holds only for this lookup and is undone on return.
    VStyleReach own(description, 0);
    return description.GetSubTable(name);
}
