/*
 * Builds sprites from Lua descriptions. Load reads settings, transform, named assets, child
 * objects, text sprites and plain properties, and reuses any old asset, child or text that has the
 * same lowercased name. Assets, children, texts and properties are all kept in maps keyed by
 * lowercased names, so lookups ignore case. SetAsset picks a state of an asset, falling back to a
 * second state once, and sets the inherited sprite's animation, frame and layer from it.
 * CopyObjectTo shares the asset pointers with the target but builds new child objects and text
 * sprites.
 */
#include "game/objects/object.h"

#include "core/scripting/luaobject.h"
#include "foundation/log/debuglog.h"
#include "game/objects/objectasset.h"
#include "game/objects/objectdescription.h"
#include "game/scripting/luastyle.h"
#include "game/sprites/textsprite.h"

namespace {

// Special asset names. For UnloadAssets, "all" unloads every asset and "unused" every asset except
// the current one. For PreloadAssets, "all" preloads every asset.
const TString kAllAssets("all");
const TString kUnusedAssets("unused");
// A description that holds itself through "children" would nest forever.
constexpr int kMaxChildNesting = 32;

// Ids count up from 0 across all objects and give unnamed objects a distinct default name, e.g.
// type "door" with id 3 becomes "object_door3".
int gNextObjectId = 0;
// Depth of the LoadChildren calls in progress, kept in step by ChildNesting.
int gChildNesting = 0;

// Counts the children being loaded inside one another.
class ChildNesting {
public:
    // Because the count lives in a constructor/destructor pair, the depth drops again however the
    // scope is left, including by an exception.
    ChildNesting() { ++gChildNesting; }
    ~ChildNesting() { --gChildNesting; }
    ChildNesting(const ChildNesting&) = delete;
    ChildNesting& operator=(const ChildNesting&) = delete;
};

template <typename Map>
typename Map::mapped_type FindNamed(const Map& map, const TString& name) {
    // The name is lowercased to match the keys every adder stores. A miss gives a null pointer.
    auto found = map.find(LowerCase(name));
    return found != map.end() ? found->second : nullptr;
}

}  // namespace

std::shared_ptr<VObject> VObject::Create(const TString& name, const TString& type, int layer) {
    auto object = std::make_shared<VObject>(name, type, layer);
    Adopt(object);
    return object;
}

VObject::VObject(const TString& name, const TString& type, int layer)
    : VSprite(name, layer), mObjectId(gNextObjectId++), mType(type) {
    if (name.Length() == 0) SetName(TString::Format("object_%s%i", type.c_str(), mObjectId));
}

VObject::~VObject() = default;

std::shared_ptr<VAsset> VObject::GetAsset(const TString& name) const {
    return FindNamed(mAssets, name);
}

std::shared_ptr<VObject> VObject::GetChildObject(const TString& name) const {
    return FindNamed(mChildObjects, name);
}

std::shared_ptr<VTextSprite> VObject::GetTextSprite(const TString& name) const {
    return FindNamed(mTextSprites, name);
}

// Drawing and animation

void VObject::Draw(const TDrawState& parentState, int depth) {
    VSprite::Draw(parentState, depth);
    // After drawing, the current asset state is touched. mTouchMemo carries over between draws and
    // is forgotten whenever SetAsset runs.
    MarkImageUsed();
}

void VObject::MarkImageUsed() {
    if (mCurrentAsset) mCurrentAsset->Touch(mCurrentState, true, mTouchMemo);
}

void VObject::Reset() {
    VSprite::Reset();
    // Restores an asset in this order of preference: the current asset and state, then the auto
    // asset and state, then the first asset in map order with the auto state. Each uses the
    // default state as fallback.
    if (mCurrentAsset) {
        SetAsset(mCurrentAsset->GetName(), mCurrentState, kDefaultAssetState);
    } else if (mAutoAsset.Length() > 0) {
        SetAsset(mAutoAsset, mAutoState, kDefaultAssetState);
    } else if (!mAssets.empty()) {
        SetAsset(mAssets.begin()->first, mAutoState, kDefaultAssetState);
    }
    StartContinuous();
    // Iterates over a copy of the child map, so a child's Reset cannot disturb the loop.
    for (const auto& [name, child] : ChildMap(mChildObjects)) child->Reset();
}

void VObject::StopAnimation(bool recursive) {
    VSprite::StopAnimation(recursive);
    // Maps the frame the sprite stopped on back to the state's base frame.
    if (mCurrentAsset) SetFrame(mCurrentAsset->GetBaseFrame(mCurrentState, GetCurrentFrame()));
}

void VObject::DoAnim(const TString& name, bool repeat, bool recursive, int delay) {
    // Requests are ignored when there is no current asset or its current state is not animated.
    if (!mCurrentAsset || !mCurrentAsset->IsAnimated(mCurrentState)) return;
    // An empty name plays the state's own play name.
    TString animation = name.Length() > 0 ? name : mCurrentAsset->GetPlayName(mCurrentState);
    VSprite::DoAnim(animation, repeat, recursive, delay);
}

void VObject::StartContinuous() {
    // Continuous objects loop their state's default animation; other objects start nothing.
    if (mContinuous) DoAnim(TString(), true, false, 0);
}

// Assets

void VObject::SetAsset(const TString& asset, const TString& state, const TString& fallback) {
    // The touch memo belongs to the previous asset, so it is cleared before switching.
    mTouchMemo.Forget();
    mCurrentAsset = GetAsset(asset);
    // An unknown asset clears the animation. StartContinuous then does nothing, since DoAnim
    // returns early without a current asset.
    if (!mCurrentAsset) {
        SetAnimation(nullptr);
        StartContinuous();
        return;
    }
    TString chosen;
    if (mCurrentAsset->HasState(state)) {
        chosen = state;
    } else if (mCurrentAsset->HasState(fallback)) {
        chosen = fallback;
    } else {
        // When neither state exists, the asset pointer has already changed, but the animation,
        // frame, layer and mCurrentState stay as they were.
        return;
    }
    std::shared_ptr<VAsset> shown = mCurrentAsset;  // SetAnimation may run scripts
    TVec2 pivot;
    // The pivot is set only when the state has a registration point; otherwise the previous pivot
    // and flag remain.
    if (shown->GetRegistrationPoint(chosen, pivot)) {
        mDrawState.pivot = pivot;
        mDrawState.flags |= TDrawState::kUsePivot;
    }
    SetAnimation(shown->GetStateTexture(chosen));
    // The current frame and layer are passed in, and the state maps them to its own base frame and
    // layer.
    SetFrame(shown->GetBaseFrame(chosen, GetCurrentFrame()));
    SetLayer(shown->GetLayer(chosen, GetLayer()));
    mCurrentState = chosen;
    StartContinuous();
}

void VObject::SetAssetState(const TString& state, const TString& fallback) {
    if (mCurrentAsset) SetAsset(mCurrentAsset->GetName(), state, fallback);
}

bool VObject::HasAsset(const TString& name) const {
    return mAssets.count(LowerCase(name)) > 0;
}

void VObject::AddAsset(const TString& name, const std::shared_ptr<VAsset>& asset) {
    mAssets[LowerCase(name)] = asset;
}

std::shared_ptr<VObject> VObject::AddChildObject(const TString& asset, const TString& state, int layer) {
    std::shared_ptr<VAsset> shown = GetAsset(asset);
    if (!shown) return nullptr;
    std::shared_ptr<VObject> child = Create(TString(), mType, layer);
    child->SetLeaf(true);
    AddChild(child);
    // The child holds only this one asset object, shared with the parent.
    child->AddAsset(asset, shown);
    child->SetAsset(asset, state, kDefaultAssetState);
    TString base = LowerCase(asset);
    TString name;
    // Finds the first free numbered name. For asset "Lamp" with lamp_0 and lamp_1 taken, the child
    // becomes "lamp_2". The empty-name test makes the loop run at least once.
    for (int number = 0; name.Length() == 0 || mChildObjects.count(name) > 0; ++number) {
        name = TString::Format("%s_%i", base.c_str(), number);
    }
    mChildObjects[name] = child;
    return child;
}

void VObject::UnloadAssets(const TString& asset, const TString& state, bool recursive) {
    if (asset == kAllAssets || asset == kUnusedAssets) {
        bool keepCurrent = asset == kUnusedAssets;
        for (const auto& [name, each] : mAssets) {
            // Assets removed this way are unloaded with the state name "all", and the state
            // argument is ignored.
            if (!(keepCurrent && each == mCurrentAsset)) each->Unload(kAllAssets);
        }
    } else if (std::shared_ptr<VAsset> one = GetAsset(asset)) {
        one->Unload(state);
    }
    if (!recursive) return;
    // The same asset name passes down, so "all" and "unused" apply within each child to that
    // child's own assets and current asset.
    for (const auto& [name, child] : ChildMap(mChildObjects)) child->UnloadAssets(asset, state, true);
}

void VObject::PreloadAssets(const TString& asset, const TString& state, bool recursive) {
    if (asset == kAllAssets) {
        for (const auto& [name, each] : mAssets) each->Preload(state);
    } else if (std::shared_ptr<VAsset> one = GetAsset(asset)) {
        one->Preload(state);
    }
    if (!recursive) return;
    for (const auto& [name, child] : ChildMap(mChildObjects)) child->PreloadAssets(asset, state, true);
}

// Properties

TString VObject::GetProperty(const TString& key, const TString& def) const {
    auto found = mProperties.find(LowerCase(key));
    // An empty stored value counts as missing, so the default is returned for it too.
    return found != mProperties.end() && found->second.Length() > 0 ? found->second : def;
}

void VObject::SetProperty(const TString& key, const TString& value) {
    mProperties[LowerCase(key)] = value;
}

// Copies

void VObject::DetachNamedChildren() {
    // Takes the named children and texts out of the sprite tree but leaves the maps. Load swaps
    // the maps out afterwards and CopyObjectTo clears them.
    for (const auto& [name, child] : mChildObjects) RemoveChild(std::shared_ptr<VSprite>(child));
    for (const auto& [name, text] : mTextSprites) RemoveChild(std::shared_ptr<VSprite>(text));
}

void VObject::CopyObjectTo(const std::shared_ptr<VObject>& target) {
    // Onto itself the copy would first empty what it copies.
    if (!target || target.get() == this) return;
    // The asset pointers are shared with the source. The current asset and state are then
    // reapplied on the target through the target's own map.
    target->mAssets = mAssets;
    if (mCurrentAsset) target->SetAsset(mCurrentAsset->GetName(), mCurrentState, kDefaultAssetState);
    target->mType = mType;
    target->mContinuous = mContinuous;
    target->mProperties = mProperties;
    // The target's old named children leave the sprite tree before the fresh copies are added.
    target->DetachNamedChildren();
    target->mChildObjects.clear();
    target->mTextSprites.clear();
    for (const auto& [name, child] : mChildObjects) {
        std::shared_ptr<VObject> copy = Create(TString(), child->mType, 0);
        // Each child copy is filled by a recursive CopyObjectTo, so every level of named children
        // is duplicated.
        child->CopyObjectTo(copy);
        target->mChildObjects[name] = copy;
        target->AddChild(copy);
    }
    for (const auto& [name, text] : mTextSprites) {
        std::shared_ptr<VTextSprite> copy = VTextSprite::Create();
        text->CopyTextTo(copy);
        target->mTextSprites[name] = copy;
        target->AddChild(copy);
    }
    CopyTo(target);
}

// Loading

void VObject::Load(const std::shared_ptr<VLuaStyle>& description) {
    // Keeps this object alive until Load returns, even if its other owners release it during the
    // load.
    std::shared_ptr<VSprite> hold = GetShared();
    DetachNamedChildren();
    AssetMap oldAssets;
    ChildMap oldChildren;
    TextMap oldTexts;
    // The old maps are swapped out rather than cleared. The loaders look names up in them to reuse
    // same-named assets, children and texts, and whatever is not reused is released when Load
    // returns.
    oldAssets.swap(mAssets);
    oldChildren.swap(mChildObjects);
    oldTexts.swap(mTextSprites);
    // An invalid or null description leaves the object with no assets, children or texts.
    if (!description || !description->IsValid()) return;
    LoadSettings(*description);
    LoadTransform(*description);
    LoadAssets(*description, oldAssets);
    LoadChildren(*description, oldChildren);
    LoadTexts(*description, oldTexts);
    LoadProperties(*description->GetLuaTable());
    // autoAsset and autoState are read under reach 0, the same reach as the transform keys.
    VStyleReach own(*description, 0);
    mAutoAsset = description->GetString("autoAsset", TString());
    mAutoState = description->GetString("autoState", TString());
}

// The keys a child takes from the descriptions around it.
void VObject::LoadSettings(VLuaStyle& description) {
    SetLeaf(description.GetBool("leaf", IsLeaf()));
    SetVisible(description.GetBool("visible", IsVisible()));
    SetMouseEnabled(description.GetBool("mouse", IsMouseEnabled()));
    SetClickable(description.GetBool("clickable", IsClickable()));
    mContinuous = description.GetBool("continuous", mContinuous);
    SetLayer(description.GetInt("layer", GetLayer()));
    mType = description.GetString("type", mType);
    // The scope lasts to the end of the function, so only spriteLayer is read under reach 1.
    VStyleReach oneUp(description, 1);
    SetSpriteLayer(description.GetInt("spriteLayer", GetSpriteLayer()));
}

// The keys of the description itself.
void VObject::LoadTransform(VLuaStyle& description) {
    VStyleReach own(description, 0);
    SetName(description.GetString("name", GetName()));
    SetAnchor(description.GetString("anchor", GetAnchor()));
    TVec2 position = GetPosition();
    SetPosition(TVec2(static_cast<float>(description.GetNumber("x", position.x)),
                      static_cast<float>(description.GetNumber("y", position.y))));
    // Both flips default to off rather than to the current flip, so a description without them
    // clears any flip.
    SetFlip(description.GetBool("hflip", false), description.GetBool("vflip", false));
    mDrawState.blendMode = description.GetInt("blend", mDrawState.blendMode);
    SetAlpha(static_cast<float>(description.GetNumber("alpha", GetAlpha())));
    mDrawState.color = description.GetColor("tint", mDrawState.color);
    if (std::unique_ptr<TLuaTable> rotation = description.GetSubTable("rotation")) {
        // Missing rotation elements count as 0.
        SetRotation(static_cast<float>(rotation->GetNumberAt(1, 0)), static_cast<float>(rotation->GetNumberAt(2, 0)),
                    static_cast<float>(rotation->GetNumberAt(3, 0)));
    }
    if (std::unique_ptr<TLuaTable> scale = description.GetSubTable("scale")) {
        // One element scales both axes; a second one is the vertical factor.
        double x = scale->GetNumberAt(1, 1.0);
        SetScale(static_cast<float>(x), static_cast<float>(scale->GetNumberAt(2, x)));
    }
}

void VObject::LoadAssets(VLuaStyle& description, const AssetMap& old) {
    std::shared_ptr<VLuaStyle> assets = description.GetSubStyle("assets");
    if (!assets->IsValid()) return;
    ForEachTableEntry(*assets->GetLuaTable(), [&](const TString& key, const TLuaObjectWrapper& value) {
        // Non-table entries and the "style" key are skipped; every other table becomes an asset
        // under its lowercased key.
        if (!value.IsTable() || key == "style") return;
        TString name = LowerCase(key);
        std::shared_ptr<VAsset> asset = FindNamed(old, name);
        if (!asset) asset = VAsset::Create(name, true);
        // A reused asset is loaded again from the new description rather than replaced.
        asset->Load(VLuaStyle::CreateFromObject(assets, value), false);
        AddAsset(name, asset);
    });
}

void VObject::LoadChildren(VLuaStyle& description, const ChildMap& old) {
    std::shared_ptr<VLuaStyle> children;
    {
        // The children table is looked up under reach 0 only, and that scope ends before any child
        // loads.
        VStyleReach own(description, 0);
        children = description.GetSubStyle("children");
    }
    if (!children->IsValid()) return;
    // Past 32 levels of LoadChildren, loading stops here with a log entry, so a description that
    // contains itself ends instead of recursing forever.
    if (gChildNesting >= kMaxChildNesting) {
        DebugLog("VObject::Load: children of \"%s\" nested deeper than %d levels are not loaded", GetName().c_str(),
                 kMaxChildNesting);
        return;
    }
    ChildNesting nesting;
    ForEachTableEntry(*children->GetLuaTable(), [&](const TString& key, const TLuaObjectWrapper& value) {
        if (!value.IsTable() || key == "style") return;
        TString name = LowerCase(key);
        std::shared_ptr<VObject> child = FindNamed(old, name);
        // New children get type "autochild" and layer 0 until their own description sets these.
        if (!child) child = Create(name, "autochild", 0);
        child->Load(VLuaStyle::CreateFromObject(children, value));
        mChildObjects[name] = child;
        AddChild(child);
    });
}

void VObject::LoadTexts(VLuaStyle& description, const TextMap& old) {
    std::unique_ptr<TLuaTable> texts;
    {
        VStyleReach own(description, 0);
        texts = description.GetSubTable("text");
    }
    if (!texts) return;
    ForEachTableEntry(*texts, [&](const TString& key, const TLuaObjectWrapper& value) {
        if (!value.IsTable() || key == "style") return;
        TString name = LowerCase(key);
        std::shared_ptr<VTextSprite> text = FindNamed(old, name);
        if (!text) text = VTextSprite::Create();
        // The entry is pushed onto the Lua stack so a TLuaTable can be built from the state for
        // the text sprite to load.
        value.Push();
        TLuaTable table(value.GetState());
        text->Load(table);
        mTextSprites[name] = text;
        AddChild(text);
    });
}

void VObject::LoadProperties(const TLuaTable& table) {
    ForEachTableEntry(table, [&](const TString& key, const TLuaObjectWrapper& value) {
        // Every non-table entry of the description becomes a string property under its lowercased
        // key, including keys such as "x" or "name" that the loaders above also read.
        if (!value.IsTable()) SetProperty(key, value.ToString());
    });
}
