/*
 * Keeps a map from key to weak asset reference and runs the display-device hooks over the assets
 * still alive. Lookups turn a weak entry into a shared one. ReleaseAssets and RestoreAssets copy
 * strong references out of the map first and only then call the hooks. A process-wide pointer
 * gives other code the current manager.
 */
#include "foundation/assets/assetmanager.h"

#include <vector>

namespace {

// Null until SetAssetManager is called; the pointer is not owned.
TAssetManager* gAssetManager = nullptr;

}  // namespace

std::shared_ptr<TAsset> TAssetManager::GetAsset(const TString& key) const {
    auto found = mAssets.find(key);
    // An expired entry yields an empty pointer but stays in the map until ReleaseAssets or
    // RemoveAsset drops it.
    return found == mAssets.end() ? nullptr : found->second.lock();
}

void TAssetManager::RegisterAsset(const TString& key, const std::shared_ptr<TAsset>& asset) {
    mAssets[key] = asset;
}

void TAssetManager::RemoveAsset(const TString& key) {
    mAssets.erase(key);
}

void TAssetManager::ReleaseAssets() {
    // Collected first, so an asset's Release may use the manager.
    std::vector<std::shared_ptr<TAsset>> live;
    for (auto entry = mAssets.begin(); entry != mAssets.end();) {
        if (auto asset = entry->second.lock()) {
            live.push_back(std::move(asset));
            ++entry;
        } else {
            // erase returns the next position, so the loop advances itself only in the live
            // branch.
            entry = mAssets.erase(entry);
        }
    }
    // The collected shared pointers keep each asset alive through its call, even if its other
    // holders let go meanwhile.
    for (const auto& asset : live) {
        asset->Release();
    }
}

void TAssetManager::RestoreAssets() {
    // Unlike ReleaseAssets, this skips expired entries but keeps them in the map.
    std::vector<std::shared_ptr<TAsset>> live;
    for (const auto& [key, weak] : mAssets) {
        if (auto asset = weak.lock()) {
            live.push_back(std::move(asset));
        }
    }
    for (const auto& asset : live) {
        asset->Restore();
    }
}

TAssetManager* GetAssetManager() {
    return gAssetManager;
}

void SetAssetManager(TAssetManager* manager) {
    gAssetManager = manager;
}
