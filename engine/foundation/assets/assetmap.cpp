/*
 * Loads named resources through per-extension loaders and keeps them alive in a per-map table.
 * Each name has its backslashes made forward slashes and any "?" query split off. The file is
 * found as given or with a standard extension, and the loader is picked by that file's final
 * extension. The loaded asset is stored under the normalised name, while the loaders live in one
 * table shared by all maps.
 */
#include "foundation/assets/assetmap.h"

#include "foundation/log/debuglog.h"
#include "foundation/files/file.h"

namespace {

// Tried in this order when the name itself names no file.
const char* const kStandardExtensions[] = {".xml", ".anm", ".jpg", ".png", ".ogg", ".mesh", ".lua"};

// A function-local static built on first use, so loaders can be registered before any map exists.
std::map<TString, TAssetLoader>& Loaders() {
    static std::map<TString, TAssetLoader> loaders;
    return loaders;
}

// The name itself when it exists, else the name with the first standard
// extension that exists; empty when none does.
TString FindAssetFile(const TString& base) {
    // A name that already names a file is taken as it is. Otherwise the list is tried in order and
    // the first hit wins, so "a.xml" is chosen over "a.png".
    if (FileExists(base)) {
        return base;
    }
    for (const char* extension : kStandardExtensions) {
        TString candidate = base + extension;
        if (FileExists(candidate)) {
            return candidate;
        }
    }
    return TString();
}

}  // namespace

void TAssetMap::RegisterLoader(const TString& extension, TAssetLoader loader) {
    if (loader) {
        Loaders()[extension] = std::move(loader);
    } else {
        Loaders().erase(extension);
    }
}

void TAssetMap::AddAsset(const TString& name, const std::shared_ptr<TAsset>& asset) {
    if (asset) {
        // A supplied asset is stored under the name exactly as given, with no slash or query
        // handling.
        mAssets[name] = asset;
        return;
    }
    TString requested = name;
    // For example, "gfx\logo?mip=0" becomes "gfx/logo?mip=0", with base "gfx/logo" and query
    // "?mip=0". If gfx/logo.png exists, the "png" loader gets "gfx/logo.png?mip=0" and the result
    // is stored under "gfx/logo?mip=0".
    requested.Replace("\\", "/", TString::kReplaceAll);
    TString base = requested;
    TString query;
    int queryStart = requested.FindChar('?');
    if (queryStart >= 0) {
        base = requested.SubString(0, queryStart);
        query = requested.SubString(queryStart);
    }
    TString file = FindAssetFile(base);
    if (file.Length() == 0) {
        DebugLog("TAssetMap::AddAsset: Failed to find asset %s with any standard extension (jpg/png/anm/xml/ogg/mesh)",
                 requested.c_str());
        return;
    }
    int dot = file.FindChar('.', TString::kBackwards);
    // Without a dot the extension is empty, which only a loader registered for the empty extension
    // would serve.
    TString extension = dot >= 0 ? file.SubString(dot + 1) : TString();
    TString loadName = file + query;
    auto loader = Loaders().find(extension);
    std::shared_ptr<TAsset> loaded = loader != Loaders().end() ? loader->second(loadName) : nullptr;
    // A missing loader and a failing loader both end here, leaving the map unchanged.
    if (!loaded) {
        DebugLog("TAssetMap::AddAsset: Error loading %s", loadName.c_str());
        return;
    }
    mAssets[requested] = loaded;
}

void TAssetMap::AddAssets(const char* const* names) {
    // A null list does nothing; otherwise the walk stops at the first null entry.
    for (; names && *names; ++names) {
        AddAsset(*names);
    }
}
