/*
 * Loads an asset's states from a Lua description table, keeps one record per state, and loads each
 * state's texture on first use: through the asset manager, else straight from the file. Unknown
 * states fall back to "default" in the texture and play-name queries, but not in the registration,
 * base-frame or layer queries. Touch reports a state's file to the asset manager as drawn. A
 * program-wide load counter lets each caller cache that file name in a TouchMemo until any asset
 * loads again.
 */
#include "game/objects/objectasset.h"

#include <cfloat>
#include <set>

#include "core/scripting/luaobject.h"
#include "game/objects/objectdescription.h"
#include "game/assets/gameassetmanager.h"
#include "game/scripting/luastyle.h"
#include "graphics/animatedtexture.h"
#include "graphics/texture.h"

namespace {

// The state name that Preload and Unload take to mean every state.
const TString kAllStates("all");
// A registration coordinate that was not given.
constexpr double kNoRegistration = FLT_MIN;

// Loads of any asset so far: a file name found after the last load is current.
uint64_t gLoads = 0;

// One string per file name for all assets. The objects of a kind load the
// same names, and every frame hands each drawn one to the asset manager: one
// shared copy stays in cache where a copy per object would not.
TString SharedFileName(const TString& name) {
    // The set only grows and lives for the whole program. Inserting a name already present returns
    // the stored element, so every asset with that path gets the same stored string.
    static std::set<TString> names;
    return *names.insert(name).first;
}

}  // namespace

std::shared_ptr<VAsset> VAsset::Create(const TString& name, bool animateDefault) {
    return std::make_shared<VAsset>(name, animateDefault);
}

// The "default" record made here has an empty file, so Find treats it as undefined until Load
// reads a "default" state.
VAsset::VAsset(const TString& name, bool animateDefault) : mName(LowerCase(name)) {
    mStates[kDefaultAssetState].animated = animateDefault;
}

VAsset::~VAsset() = default;

void VAsset::Load(const std::shared_ptr<VLuaStyle>& description, bool preload) {
    // Bumping the counter first makes every TouchMemo stale, even when the description proves
    // invalid.
    ++gLoads;
    // Clearing first means an invalid description leaves the asset with no states at all, not even
    // the constructor's "default" record.
    mStates.clear();
    if (!description || !description->IsValid()) return;
    TString baseDir = description->GetString("baseDir", TString());
    // Each table-valued entry other than "style" becomes one state, and scalar entries such as
    // baseDir are skipped. Two entries naming the same state: the later one in traversal order
    // wins.
    ForEachTableEntry(*description->GetLuaTable(), [&](const TString& key, const TLuaObjectWrapper& value) {
        // "style" holds defaults of the description, no state.
        if (!value.IsTable() || key == "style") return;
        LoadState(VLuaStyle::CreateFromObject(description, value), baseDir, preload);
    });
}

// Each key climbs the parents as far as the description format allows: the
// asset description is one level up, the "assets" table two, the object three.
void VAsset::LoadState(const std::shared_ptr<VLuaStyle>& entry, const TString& baseDir, bool preload) {
    State state;
    TString name;
    {
        // Zero levels: state, file and mask are never inherited from parent styles.
        VStyleReach own(*entry, 0);
        name = entry->GetString("state", kDefaultAssetState);
        TString file = entry->GetString("file", TString());
        // The stored path is baseDir joined with file. An empty path drops the entry and keeps any
        // earlier state of that name.
        state.file = SharedFileName(baseDir + file);
        if (state.file.Length() == 0) return;
        TString mask = entry->GetString("mask", TString());
        if (mask.Length() > 0) state.mask = baseDir + mask;
    }
    {
        // "anim" may come from the "assets" table two levels up and defaults to true.
        VStyleReach twoUp(*entry, 2);
        state.animated = entry->GetBool("anim", true);
    }
    {
        VStyleReach oneUp(*entry, 1);
        // A missing coordinate reads as the sentinel. One given coordinate is enough to set
        // hasRegistration, and the other then stays the sentinel cast to float.
        double x = entry->GetNumber("regX", kNoRegistration);
        double y = entry->GetNumber("regY", kNoRegistration);
        state.hasRegistration = x != kNoRegistration || y != kNoRegistration;
        state.registration = TVec2(static_cast<float>(x), static_cast<float>(y));
        // "base" defaults to 0 rather than kNotGiven, so GetBaseFrame returns the caller's default
        // only for an undefined state.
        state.baseFrame = entry->GetInt("base", 0);
        state.playName = entry->GetString("play", TString());
    }
    {
        VStyleReach threeUp(*entry, 3);
        // The layer may come from the object description three levels up. kNotGiven lets a caller
        // keep its current layer.
        state.layer = entry->GetInt("layer", kNotGiven);
    }
    // A preload that fails stores a null texture, and GetStateTexture tries again on first use.
    if (preload) state.texture = LoadTexture(state);
    mStates[name] = state;
}

const VAsset::State* VAsset::Find(const TString& state) const {
    auto found = mStates.find(state);
    // A record with an empty file, like the constructor's "default", counts as absent.
    return found != mStates.end() && found->second.file.Length() > 0 ? &found->second : nullptr;
}

const VAsset::State* VAsset::Resolve(const TString& state) const {
    const State* found = Find(state);
    // For example, Resolve("over") on an asset that defines only "default" yields the "default"
    // record.
    return found ? found : Find(kDefaultAssetState);
}

bool VAsset::HasState(const TString& state) const {
    return Find(state) != nullptr;
}

std::shared_ptr<TTexture> VAsset::GetStateTexture(const TString& state) {
    const State* used = Resolve(state);
    if (!used) return nullptr;
    // The texture field is mutable so a const record can cache it. A null result is not kept, so
    // the next call loads again.
    if (!used->texture) used->texture = LoadTexture(*used);
    return used->texture;
}

std::shared_ptr<TTexture> VAsset::LoadTexture(const State& state) {
    std::shared_ptr<VAssetManager> assets = VAssetManager::Get();
    // An animated state ignores its mask. It takes the manager's animated texture, else loads the
    // file itself.
    if (state.animated) {
        std::shared_ptr<TAnimatedTexture> texture = assets->GetAnimatedTexture(state.file);
        return texture ? texture : TAnimatedTexture::Get(state.file);
    }
    // A static state takes the manager's texture first, then the masked load when a mask is set,
    // then a plain load.
    if (std::shared_ptr<TTexture> texture = assets->GetTexture(state.file)) return texture;
    if (state.mask.Length() > 0) return TTexture::GetMasked(state.file, state.mask, 0);
    return TTexture::GetWithOptions(state.file, 0);
}

bool VAsset::GetRegistrationPoint(const TString& state, TVec2& point) const {
    const State* found = Find(state);
    // There is no fallback to "default" here, unlike Resolve.
    if (!found || !found->hasRegistration) return false;
    point = found->registration;
    return true;
}

int VAsset::GetBaseFrame(const TString& state, int def) const {
    const State* found = Find(state);
    return found && found->baseFrame != kNotGiven ? found->baseFrame : def;
}

int VAsset::GetLayer(const TString& state, int def) const {
    const State* found = Find(state);
    return found && found->layer != kNotGiven ? found->layer : def;
}

TString VAsset::GetPlayName(const TString& state) const {
    const State* used = Resolve(state);
    return used ? used->playName : TString();
}

bool VAsset::IsAnimated(const TString& state) const {
    // This reads the record directly, without Find, so the constructor's file-less "default" still
    // reports its animateDefault flag.
    auto found = mStates.find(state);
    return found != mStates.end() && found->second.animated;
}

void VAsset::Preload(const TString& state) {
    if (state == kAllStates) {
        // Only states with a file are loaded, each by its own name, so no fallback is involved.
        for (const auto& [name, record] : mStates) {
            if (record.file.Length() > 0) GetStateTexture(name);
        }
        return;
    }
    // A single unknown state preloads the "default" texture through Resolve.
    GetStateTexture(state);
}

void VAsset::Unload(const TString& state) {
    if (state == kAllStates) {
        // Only this asset's references are dropped.
        for (auto& [name, record] : mStates) record.texture.reset();
        return;
    }
    auto found = mStates.find(state);
    if (found != mStates.end()) found->second.texture.reset();
}

void VAsset::Touch(const TString& state, bool used) {
    // A throwaway memo makes each call look the state up again.
    TouchMemo memo;
    Touch(state, used, memo);
}

void VAsset::Touch(const TString& state, bool used, TouchMemo& memo) {
    // The memo is refreshed when it is first used or after any asset anywhere has loaded.
    // Otherwise the cached file is reused even if the state argument differs, so callers must
    // Forget when they switch state. For example, a memo filled at load count 5 is filled again
    // once another Load raises the count to 6.
    if (!memo.mKnown || memo.mLoads != gLoads) {
        const State* found = Find(state);
        // An undefined state passes an empty file name to the manager.
        memo.mFile = found ? found->file : TString();
        memo.mLoads = gLoads;
        memo.mKnown = true;
    }
    VAssetManager::Get()->MarkTextureUsed(memo.mFile, used);
}
