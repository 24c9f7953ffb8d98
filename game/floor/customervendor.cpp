/*
 * Reads the level's style tables into template objects and makes live objects as copies of them.
 * SetUpAssets fills the four art templates, and LoadCommonTypes and LoadLevelTypes fill two maps
 * of customer templates. CreateCustomer and CreateRandomCustomer copy a template into a new
 * customer tied to this vendor through shared_from_this, which works because the private
 * constructor leaves Create as the only way to get one. The Make methods copy an art template and
 * set the asset it shows.
 */
#include "game/floor/customervendor.h"

#include <vector>

#include "core/scripting/luaobject.h"
#include "foundation/log/debuglog.h"
#include "game/floor/customer.h"
#include "game/floor/thoughtbubble.h"
#include "game/objects/carriable.h"
#include "game/objects/objectdescription.h"
#include "game/scripting/luastyle.h"
#include "game/random/gamerandom.h"

namespace {

// The art entries of the "posse" table, which are no customer kinds.
bool IsArtEntry(const TString& key) { return key == "thought_bubble" || key == "anim_menu" || key == "anim_money"; }

// Loads the object from the entry when the table has it; otherwise the
// template stays missing.
template <typename T>
std::shared_ptr<T> LoadTemplate(VLuaStyle& objects, const char* entry, std::shared_ptr<T> made) {
    // An entry the table lacks gives a description that is not valid; the object passed in is then
    // dropped and callers get an empty template.
    std::shared_ptr<VLuaStyle> description = objects.GetSubStyle(entry);
    if (!description->IsValid()) {
        DebugLog("VCustomerVendor: no \"%s\" among the level's objects; customers go without it", entry);
        return nullptr;
    }
    made->Load(description);
    // Assets are preloaded once here on the template, when SetUpAssets runs, not for each copy.
    made->PreloadAssets("all", "all", true);
    return made;
}

// A copy of the template showing the asset; empty without a template.
template <typename T>
std::shared_ptr<T> CopyShowing(const std::shared_ptr<T>& source, std::shared_ptr<T> copy, const char* asset) {
    // With no template the fresh object the caller built is discarded.
    if (!source) return nullptr;
    source->CopyObjectTo(copy);
    // A null asset leaves the copy showing whatever the template showed, as MakeOrderables relies
    // on.
    if (asset) copy->SetAsset(asset, "default", "default");
    return copy;
}

}  // namespace

std::shared_ptr<VCustomerVendor> VCustomerVendor::Create() {
    return std::shared_ptr<VCustomerVendor>(new VCustomerVendor());
}

void VCustomerVendor::SetUpAssets(const std::shared_ptr<VLuaStyle>& objects) {
    // All four are cleared first, so an invalid or missing table leaves nothing from an earlier
    // level.
    mBubbleTemplate.reset();
    mMenuTemplate.reset();
    mMoneyTemplate.reset();
    mOrderablesTemplate.reset();
    if (!objects || !objects->IsValid()) return;
    mBubbleTemplate = LoadTemplate(*objects, "thought_bubble", VThoughtBubble::Create());
    mMenuTemplate = LoadTemplate(*objects, "anim_menu", VObject::Create(TString(), TString(), 0));
    mMoneyTemplate = LoadTemplate(*objects, "anim_money", VObject::Create(TString(), TString(), 0));
    mOrderablesTemplate = LoadTemplate(*objects, "orderables", VCarriable::Create(1));
}

void VCustomerVendor::LoadCommonTypes(const std::shared_ptr<VLuaStyle>& table) { LoadTypes(table, true, mCommonTypes); }

void VCustomerVendor::LoadLevelTypes(const std::shared_ptr<VLuaStyle>& table) { LoadTypes(table, false, mLevelTypes); }

void VCustomerVendor::LoadTypes(const std::shared_ptr<VLuaStyle>& table, bool common, Templates& into) {
    // A reload replaces the whole map; an invalid table leaves it empty.
    into.clear();
    if (!table || !table->IsValid()) return;
    ForEachTableEntry(*table->GetLuaTable(), [&](const TString& key, const TLuaObjectWrapper& value) {
        // Only the common table skips the art keys; a level table's entry under such a key is
        // loaded as a customer.
        if (common && IsArtEntry(key)) return;
        if (!value.IsTable()) {
            DebugLog("VCustomerVendor: customer kind \"%s\" is no table; skipped", key.c_str());
            return;
        }
        std::shared_ptr<VLuaStyle> description = VLuaStyle::CreateFromObject(nullptr, value);
        std::shared_ptr<VCustomer> customer = VCustomer::Create(nullptr);
        customer->Load(description);
        customer->PreloadAssets("all", "all", true);
        // Keyed by the description's "name", not the table key, so entries sharing a name
        // overwrite each other and the last one visited stays.
        into[description->GetString("name", TString())] = customer;
    });
}

const std::shared_ptr<VCustomer>* VCustomerVendor::FindTemplate(const TString& type) const {
    // The common map is searched first, so a kind in both tables resolves to the common template;
    // the pointer stays valid until that map is reloaded.
    for (const Templates* templates : {&mCommonTypes, &mLevelTypes}) {
        auto found = templates->find(type);
        if (found != templates->end()) return &found->second;
    }
    DebugLog("VCustomerVendor: no customer of the kind \"%s\"", type.c_str());
    return nullptr;
}

std::shared_ptr<VCustomer> VCustomerVendor::CreateCustomer(const TString& type) {
    const std::shared_ptr<VCustomer>* found = FindTemplate(type);
    return found ? MakeFrom(*found) : nullptr;
}

bool VCustomerVendor::HasKind(const TString& type) const {
    return FindTemplate(type) != nullptr;
}

std::shared_ptr<VCustomer> VCustomerVendor::CreateRandomCustomer() {
    std::vector<std::shared_ptr<VCustomer>> all;
    for (const Templates* templates : {&mCommonTypes, &mLevelTypes}) {
        for (const auto& [name, customer] : *templates) all.push_back(customer);
    }
    if (all.empty()) return nullptr;
    // With three templates and a draw of 7, 7 % 3 = 1 picks the second. A kind in both maps is
    // listed twice, doubling its chance.
    size_t index = all.size() == 1 ? 0 : PlatformRandom() % all.size();
    return MakeFrom(all[index]);
}

std::shared_ptr<VCustomer> VCustomerVendor::MakeFrom(const std::shared_ptr<VCustomer>& source) {
    std::shared_ptr<VCustomer> customer = VCustomer::Create(shared_from_this());
    source->CopyTo(customer);
    // Reset runs after CopyTo, so whatever it sets overrides the state copied from the template.
    customer->Reset();
    return customer;
}

std::shared_ptr<VThoughtBubble> VCustomerVendor::MakeBubble() const {
    return CopyShowing(mBubbleTemplate, VThoughtBubble::Create(), "transparent");
}

std::shared_ptr<VObject> VCustomerVendor::MakeMenu() const {
    return CopyShowing(mMenuTemplate, VObject::Create(TString(), TString(), 0), "menu");
}

std::shared_ptr<VObject> VCustomerVendor::MakeMoney() const {
    return CopyShowing(mMoneyTemplate, VObject::Create(TString(), TString(), 0), "money");
}

std::shared_ptr<VCarriable> VCustomerVendor::MakeOrderables() const {
    return CopyShowing(mOrderablesTemplate, VCarriable::Create(1), nullptr);
}
