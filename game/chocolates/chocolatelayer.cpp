/*
 * A chocolate layer held as three integers, its layer type, bar type and option, read from a Lua
 * description, with its draw layer set from the layer type. Load reads the three keys, sets the
 * draw layer, then passes the description to the base object. With no description or no table, all
 * three values become -1. CopyTo and Equals work on the same three values.
 */
#include "game/chocolates/chocolatelayer.h"

#include "core/scripting/luaobject.h"
#include "game/scripting/luastyle.h"
#include "lua/lua.h"
#include "lua/numbercast.h"

std::shared_ptr<VChocolateLayer> VChocolateLayer::Create(int layerType, int barType, int option) {
    auto layer = std::make_shared<VChocolateLayer>(layerType, barType, option);
    Adopt(layer);
    return layer;
}

VChocolateLayer::VChocolateLayer(int layerType, int barType, int option)
    : VObject(TString(), "chocolatelayer", 0), mOption(option), mLayerType(layerType), mBarType(barType) {
    SetLayerFromType();
}

VChocolateLayer::~VChocolateLayer() = default;

void VChocolateLayer::SetLayerFromType() {
    // By layer type: bucket, ingredient, chocolate, infusion, topping.
    constexpr int kDrawLayers[] = {0, 2, 1, 3, 4};
    // A type outside 0 to 4, such as the -1 an empty Load leaves, draws at layer 0. In this table
    // the chocolate layer draws below the ingredient.
    SetLayer(mLayerType >= 0 && mLayerType < 5 ? kDrawLayers[mLayerType] : 0);
}

bool VChocolateLayer::ReadKey(const TLuaTable& description, const char* key, int& value) {
    lua_State* L = description.GetState();
    LuaPopState guard(L);
    // Absent and non-number fields both leave -1. Only the return value tells them apart: true
    // when the field is absent, false when it is no number.
    value = -1;
    if (!description.PushField(key)) return true;
    if (lua_type(L, -1) != LUA_TNUMBER) return false;
    value = script::truncateNumber<int>(lua_tonumber(L, -1));
    return true;
}

void VChocolateLayer::Load(const std::shared_ptr<VLuaStyle>& description) {
    if (const TLuaTable* table = description ? description->GetLuaTable() : nullptr) {
        ReadKey(*table, "layerType", mLayerType);
        ReadKey(*table, "barType", mBarType);
        ReadKey(*table, "option", mOption);
    } else {
        mLayerType = mBarType = mOption = -1;
    }
    SetLayerFromType();
    VObject::Load(description);
}

void VChocolateLayer::CopyTo(const std::shared_ptr<VChocolateLayer>& target) {
    if (!target) return;
    target->mOption = mOption;
    target->mLayerType = mLayerType;
    target->mBarType = mBarType;
    CopyObjectTo(target);
}

bool VChocolateLayer::Equals(const std::shared_ptr<VChocolateLayer>& other) const {
    return other && other->mLayerType == mLayerType && other->mBarType == mBarType && other->mOption == mOption;
}
