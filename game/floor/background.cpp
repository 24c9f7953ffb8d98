/*
 * The floor's backdrop object. Its asset follows which "aesthetic" background upgrades the player
 * has, and the "statics" and "anims" tables of its description become child objects kept in two
 * maps and registered with the sprite manager. Load rebuilds the maps and picks the backdrop,
 * Reset reapplies the owned look and shows only the statics whose own upgrade is owned, and
 * SetManager moves every child to a new manager. VStateSpider pushes one asset state onto each
 * object it visits.
 */
#include "game/floor/background.h"

#include "core/scripting/luaobject.h"
#include "game/level/upgrademanager.h"
#include "game/objects/objectdescription.h"
#include "game/scripting/luastyle.h"
#include "game/floor/floorscreen.h"
#include "game/sprites/spritemanager.h"

namespace {

const char kName[] = "background";
const char kCategory[] = "aesthetic";
const char kUpgrade1[] = "kBackground1";
const char kUpgrade2[] = "kBackground2";

bool IsOwned(const VUpgradeManager& upgrades, const char* name) {
    return upgrades.IsUpgradeOwned(name, kCategory);
}

// The state of the owned upgrades.
TString OwnedState(const VUpgradeManager& upgrades) {
    // kBackground2 outranks kBackground1 when both are owned.
    if (IsOwned(upgrades, kUpgrade2)) return "upgrade2";
    if (IsOwned(upgrades, kUpgrade1)) return "upgrade1";
    return kDefaultAssetState;
}

}  // namespace

// VStateSpider

std::shared_ptr<VBackground::VStateSpider> VBackground::VStateSpider::Create(const TString& state) {
    return std::make_shared<VStateSpider>(state);
}

bool VBackground::VStateSpider::Visit(const std::shared_ptr<VSprite>& sprite) {
    // Sprites that are not VObjects are passed over.
    if (auto object = std::dynamic_pointer_cast<VObject>(sprite)) object->SetAssetState(mState, kDefaultAssetState);
    return true;
}

// VBackground

std::shared_ptr<VBackground> VBackground::Create() {
    auto background = std::make_shared<VBackground>();
    Adopt(background);
    return background;
}

VBackground::VBackground() : VObject(kName, kName, 0) {}

VBackground::~VBackground() = default;

void VBackground::Update(bool paused) {
    VObject::Update(paused);
}

void VBackground::Load(const std::shared_ptr<VLuaStyle>& description) {
    VObject::Load(description);
    // Earlier children are unregistered and dropped first, so a reload does not leave them in the
    // manager; an invalid description leaves both maps empty.
    DetachObjects();
    if (description && description->IsValid()) {
        mStatics = LoadObjects(description, "statics");
        mAnims = LoadObjects(description, "anims");
    }
    ShowUpgradedBackdrop();
}

VBackground::ObjectMap VBackground::LoadObjects(const std::shared_ptr<VLuaStyle>& description, const char* table) {
    ObjectMap objects;
    std::shared_ptr<VLuaStyle> entries;
    {
        VStyleReach own(*description, 0);
        entries = description->GetSubStyle(table);
    }
    // A missing table gives an empty map.
    if (!entries->IsValid()) return objects;
    std::shared_ptr<VSpriteManager> manager = GetManager();
    // Entries that are not tables are skipped; the object is named by the lowercased key but
    // stored under the key as written.
    ForEachTableEntry(*entries->GetLuaTable(), [&](const TString& key, const TLuaObjectWrapper& value) {
        if (!value.IsTable()) return;
        std::shared_ptr<VObject> object = VObject::Create(LowerCase(key), TString(), 0);
        object->Load(VLuaStyle::CreateFromObject(entries, value));
        // Shows its first look and starts a continuous animation.
        object->Reset();
        objects[key] = object;
        // Without a manager the objects are only kept; SetManager registers them later.
        if (manager) manager->AddSprite(object);
    });
    return objects;
}

// Each upgrade counts as shown when owned, in endless mode, or while the
// pre-level shop previews it; the last step that applies decides.
void VBackground::ShowUpgradedBackdrop() {
    std::shared_ptr<VUpgradeManager> upgrades = VUpgradeManager::GetIfCreated();
    if (!upgrades) return;
    VFloorScreen* screen = VFloorScreen::GetCurrent();
    bool endless = screen && screen->IsEndlessMode();
    bool preview = screen && screen->LevelNeedsPrelevel();
    auto shown = [&](const char* upgrade) {
        return IsOwned(*upgrades, upgrade) || endless || (preview && upgrades->IsUpgradeActive(upgrade, kCategory));
    };
    // Example: with only kBackground1 owned in endless mode, upgrade2 is set first and then
    // replaced by upgrade1; with kBackground2 owned, neither later call runs.
    bool owned1 = IsOwned(*upgrades, kUpgrade1);
    bool owned2 = IsOwned(*upgrades, kUpgrade2);
    if (shown(kUpgrade2)) SetAsset(kName, "upgrade2", kDefaultAssetState);
    if (!owned2 && shown(kUpgrade1)) SetAsset(kName, "upgrade1", kDefaultAssetState);
    if (!owned1 && !owned2) SetAsset(kName, kDefaultAssetState, kDefaultAssetState);
}

void VBackground::Reset() {
    VObject::Reset();
    std::shared_ptr<VUpgradeManager> upgrades = VUpgradeManager::GetIfCreated();
    TString state = upgrades ? OwnedState(*upgrades) : kDefaultAssetState;
    // Without an upgrade manager the object's own state is left as Reset made it, and every static
    // below is hidden.
    if (upgrades) SetAssetState(state, kDefaultAssetState);
    for (const auto& [key, object] : mStatics) {
        // Each static names its own upgrade and category, defaulting to an empty upgrade and the
        // aesthetic category.
        TString category = object->GetProperty("category", kCategory);
        TString upgrade = object->GetProperty("upgrade", TString());
        bool owned = upgrades && upgrades->IsUpgradeOwned(upgrade, category);
        if (owned) {
            object->SetAssetState(state, kDefaultAssetState);
            object->Reset();
            std::shared_ptr<VStateSpider> spider = VStateSpider::Create(state);
            spider->Visit(object);
            // The spider sets the state on the object itself and is then handed to the object's
            // Visit.
            object->Visit(spider, true);
        } else {
            // Unowned statics stop animating and are hidden; the anims are untouched here.
            object->StopAnimation(false);
        }
        object->SetVisible(owned);
    }
}

void VBackground::SetManager(const std::shared_ptr<VSpriteManager>& manager) {
    std::shared_ptr<VSpriteManager> old = GetManager();
    // Only a real change moves the children, so setting the same manager again does no removing or
    // adding.
    if (manager != old) {
        for (const ObjectMap* objects : {&mStatics, &mAnims}) {
            for (const auto& [key, object] : *objects) {
                if (old) old->RemoveSprite(object);
                if (manager) manager->AddSprite(object);
            }
        }
    }
    VObject::SetManager(manager);
}

// Out of the managers that hold them, and forgotten.
void VBackground::DetachObjects() {
    for (ObjectMap* objects : {&mStatics, &mAnims}) {
        for (const auto& [key, object] : *objects) {
            if (std::shared_ptr<VSpriteManager> holder = object->GetManager()) holder->RemoveSprite(object);
        }
        objects->clear();
    }
}
