/*
 * Keeps the assets named by the current asset list in a name-to-asset map, and holds the previous
 * list's assets in a second map while a new list loads. LoadAssetList walks the XML list through
 * LoadElement, which fetches each texture, animated texture or sound and hands it to
 * RegisterAsset. RegisterAsset keeps a per-name load count through TrackTexture: the first load
 * adds the texture's sizes to the system and loaded byte totals, and the last release takes them
 * away again. Each frame, BeginFrame resets the drawn figures, then MarkTextureUsed adds each
 * drawn texture's surface bytes once. GetMemoryReport prints these totals.
 */
#include "game/assets/gameassetmanager.h"

#include <algorithm>

#include "foundation/log/debuglog.h"
#include "foundation/xml/xmlnode.h"
#include "graphics/animatedtexture.h"
#include "graphics/texture.h"
#include "sound/sound.h"

namespace {

// Also rejects an empty pointer, so a name registered with no asset counts as no texture.
bool IsTexture(const std::shared_ptr<TAsset>& asset) {
    return asset && asset->IsA(TTexture::GetClassId());
}

}  // namespace

TString FormatMemorySize(uint32_t bytes) {
    // At the bounds: 1023 gives "1023 bytes", 1024 gives "1.00 kB", 1048575 is still kB and
    // 1048576 gives "1.00 MB".
    if (bytes <= 1023) return TString::Format("%i bytes", static_cast<int>(bytes));
    if (bytes <= 1048575) return TString::Format("%0.2f kB", bytes / 1024.0);
    return TString::Format("%0.2f MB", bytes / 1024.0 / 1024.0);
}

void VAssetManager::LoadAssetList(const TString& file, bool retire) {
    // The previous assets stay referenced in the retired map until the whole new list is
    // registered, and are let go only at DropRetiredAssets below.
    if (retire) RetireCurrentAssets();
    TXmlNode document;
    if (document.LoadFile(file)) {
        // A document read only in part is still walked, so the elements it did read are
        // registered.
        if (!document.IsWhole()) DebugLog("VAssetManager: the asset list %s is cut short or malformed", file.c_str());
        TString name;
        TXmlNode* node = nullptr;
        document.ResetChildIterator();
        while (document.NextChild(name, node)) LoadElement(name, *node);
    } else {
        DebugLog("VAssetManager: cannot read the asset list %s", file.c_str());
    }
    if (retire) DropRetiredAssets();
}

void VAssetManager::LoadElement(const TString& element, TXmlNode& node) {
    // A nested "assets" element is read the same way as the top level, child by child.
    if (element == "assets") {
        TString name;
        TXmlNode* child = nullptr;
        node.ResetChildIterator();
        while (node.NextChild(name, child)) LoadElement(name, *child);
        return;
    }
    TString file = node.GetAttribute("file");
    // Elements other than these three register nothing.
    if (element == "texture") {
        TString mask = node.GetAttribute("mask");
        int flags = node.GetAttribute("flags").ToInt();
        RegisterAsset(file, mask.Length() == 0 ? TTexture::GetWithOptions(file, flags)
                                               : TTexture::GetMasked(file, mask, flags));
    } else if (element == "animatedtexture") {
        RegisterAsset(file, TAnimatedTexture::Get(file));
    } else if (element == "sound") {
        bool memory = node.GetAttribute("memory") == "true";
        // Only the exact text "true" asks for a sound kept in memory; any other value or a missing
        // attribute gives 0.
        RegisterAsset(file, TSound::Get(file, memory ? 1 : 0, node.GetAttribute("type").ToInt()));
    }
}

void VAssetManager::RegisterAsset(const TString& name, const std::shared_ptr<TAsset>& asset) {
    // A texture replaced under its name leaves the figures first, so a name
    // listed twice counts once.
    auto old = mCurrentAssets.find(name);
    // A null asset still replaces the entry, but it is not tracked, so lookups of that name answer
    // empty from then on.
    if (old != mCurrentAssets.end() && IsTexture(old->second)) TrackTexture(name, false);
    mCurrentAssets[name] = asset;
    if (IsTexture(asset)) TrackTexture(name, true);
}

std::shared_ptr<TTexture> VAssetManager::GetTexture(const TString& name) const {
    auto found = mCurrentAssets.find(name);
    if (found == mCurrentAssets.end() || !IsTexture(found->second)) return nullptr;
    return std::static_pointer_cast<TTexture>(found->second);
}

std::shared_ptr<TAnimatedTexture> VAssetManager::GetAnimatedTexture(const TString& name) const {
    auto found = mCurrentAssets.find(name);
    if (found == mCurrentAssets.end() || !found->second || !found->second->IsA(TAnimatedTexture::GetClassId())) {
        return nullptr;
    }
    return std::static_pointer_cast<TAnimatedTexture>(found->second);
}

void VAssetManager::TrackTexture(const TString& name, bool loaded) {
    std::shared_ptr<TTexture> texture = GetTexture(name);
    // The texture is found through mCurrentAssets, so a load must be tracked after the asset is
    // stored and a release before it is replaced or removed; RegisterAsset and RetireCurrentAssets
    // keep that order.
    if (name.Length() == 0 || !texture) return;
    TextureRecord& record = mTextureRecords[name];
    if (loaded) {
        // Only the first load adds bytes: loads going 0 to 1 adds, 1 to 2 only counts; a release
        // from 2 to 1 only counts, and from 1 to 0 subtracts.
        if (record.loads == 0) TrackLoad(record, *texture);
        ++record.loads;
    } else if (record.loads > 0 && --record.loads < 1) {
        TrackRelease(record);
    }
}

void VAssetManager::TrackLoad(TextureRecord& record, const TTexture& texture) {
    TPoint surface = texture.GetPaddedSize();
    record.imageWidth = texture.GetWidth();
    record.imageHeight = texture.GetHeight();
    record.surfaceWidth = surface.x;
    record.surfaceHeight = surface.y;
    // Four bytes per pixel: a 100 x 60 image padded to 128 x 64 gives 32768 texture bytes and
    // 24000 image bytes, so system bytes grow by 56768.
    record.textureBytes = static_cast<uint32_t>(surface.x) * static_cast<uint32_t>(surface.y) * 4;
    record.imageBytes = static_cast<uint32_t>(record.imageWidth) * static_cast<uint32_t>(record.imageHeight) * 4;
    mSystemBytes += record.imageBytes + record.textureBytes;
    mLoadedTextureBytes += record.textureBytes;
}

void VAssetManager::TrackRelease(TextureRecord& record) {
    // Takes away what TrackLoad added, so the figure returns to where it was.
    mSystemBytes -= record.imageBytes + record.textureBytes;
    mLoadedTextureBytes -= record.textureBytes;
    record = TextureRecord();
}

void VAssetManager::MarkTextureUsed(const TString& name, bool used) {
    if (name.Length() == 0) return;
    TextureRecord& record = mTextureRecords[name];
    // Only loaded textures count, and only on their first use in the frame, so a texture drawn
    // three times adds its bytes and one surface-width count once.
    if (used && record.loads > 0) {
        if (record.frameUses == 0) {
            mFrameTextureBytes += record.textureBytes;
            ++mSizeCounts[record.surfaceWidth];
            mPeakFrameTextureBytes = std::max(mPeakFrameTextureBytes, mFrameTextureBytes);
        }
        ++record.frameUses;
    } else if (record.frameUses > 0 && --record.frameUses <= 0) {
        mFrameTextureBytes -= record.textureBytes;
        record.frameUses = 0;
    }
}

// The peak is not reset, so it keeps the largest frame total seen since the process began.
void VAssetManager::BeginFrame() {
    mFrameTextureBytes = 0;
    for (auto& [name, record] : mTextureRecords) record.frameUses = 0;
    mSizeCounts.clear();
}

void VAssetManager::UntrackCurrentTextures() {
    for (const auto& [name, asset] : mCurrentAssets) {
        if (IsTexture(asset)) TrackTexture(name, false);
    }
}

void VAssetManager::RetireCurrentAssets() {
    // Untracking has to come before the swap, because TrackTexture only finds textures still in
    // mCurrentAssets.
    UntrackCurrentTextures();
    // Whatever was retired earlier is let go here, so at most one previous list is held.
    mRetiredAssets.clear();
    mRetiredAssets.swap(mCurrentAssets);
}

void VAssetManager::DropRetiredAssets() {
    mRetiredAssets.clear();
}

void VAssetManager::ReleaseAll() {
    UntrackCurrentTextures();
    mCurrentAssets.clear();
    mRetiredAssets.clear();
}

TString VAssetManager::GetMemoryReport(bool details) const {
    // "Current VRam" is the bytes drawn this frame, "Max VRam" all loaded texture bytes, "Peak
    // VRam" the largest frame total.
    TString report = TString::Format(
        "SystemRam: %s\nCurrent VRam: %s\nMax VRam: %s\nPeak VRam: %s\n", FormatMemorySize(mSystemBytes).c_str(),
        FormatMemorySize(mFrameTextureBytes).c_str(), FormatMemorySize(mLoadedTextureBytes).c_str(),
        FormatMemorySize(mPeakFrameTextureBytes).c_str());
    if (!details) return report;
    // Surface width is printed twice, as in "128 x 128 : 3".
    for (const auto& [width, count] : mSizeCounts) report += TString::Format("%i x %i : %i\n", width, width, count);
    return report;
}
