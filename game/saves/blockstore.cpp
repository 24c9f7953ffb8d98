/*
 * Keeps progress blocks in two containers that Add fills together: a vector in registration order,
 * which the load, reset and save passes walk, and a name map for lookup. Clear empties both, so
 * they stay in step.
 */
#include "game/saves/blockstore.h"

void VBlockStore::Add(const std::shared_ptr<RBlock>& block) {
    if (block) {
        mBlocks.push_back(block);
        // A later block of a name already held is not found by it.
        mByName.emplace(block->GetName(), block);
    }
}

std::shared_ptr<RBlock> VBlockStore::Find(const TString& name) const {
    auto found = mByName.find(name);
    return found == mByName.end() ? nullptr : found->second;
}

void VBlockStore::Clear() {
    mBlocks.clear();
    mByName.clear();
}

// Finds by name, then checks the class id before the static cast, so a block of another kind gives
// null instead of a pointer of the wrong type.
template <typename T>
std::shared_ptr<T> VBlockStore::FindKind(const TString& name) const {
    std::shared_ptr<RBlock> block = Find(name);
    if (!block || !block->IsKindOf(T::ClassId)) {
        return nullptr;
    }
    return std::static_pointer_cast<T>(block);
}

std::shared_ptr<RIntBlock> VBlockStore::GetIntBlock(const TString& name) const {
    return FindKind<RIntBlock>(name);
}

std::shared_ptr<VBinaryBlock> VBlockStore::GetBinaryBlock(const TString& name) const {
    return FindKind<VBinaryBlock>(name);
}

void VBlockStore::LoadAll() {
    // False, so nothing is saved between the reset and the loads.
    ResetAll(false);
    for (const auto& block : mBlocks) {
        block->Load();
    }
}

void VBlockStore::ResetAll(bool save) {
    for (const auto& block : mBlocks) {
        block->Reset();
    }
    if (save) {
        SaveAll();
    }
}

void VBlockStore::SaveAll() {
    for (const auto& block : mBlocks) {
        block->Save();
    }
}
