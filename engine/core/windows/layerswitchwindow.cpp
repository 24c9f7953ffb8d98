/*
 * Tracks which children each layer of a window with a fixed number of layers shows. AddChild files
 * each accepted child under the current layer, or under every layer while the current layer is
 * kAllLayers. RemoveChild drops a child from all layers. SetLayer hides the children, makes
 * visible those of the chosen layer (layer 0's list for kAllLayers) and asks the window manager
 * link to invalidate.
 */
#include "core/windows/layerswitchwindow.h"

#include <algorithm>

#include "core/windows/windowmanagerlink.h"
#include "core/windows/windowspider.h"
#include "foundation/log/debuglog.h"

namespace {

void AddOnce(std::vector<TWindow*>& layer, TWindow* child) {
    // Duplicates are skipped, so a child added twice appears once per layer.
    if (std::find(layer.begin(), layer.end(), child) == layer.end()) layer.push_back(child);
}

}  // namespace

// A negative count gives no layers: SetLayer then always refuses, and AddChild files nothing.
TLayeredWindow::TLayeredWindow(int layerCount) : mLayers(static_cast<size_t>(std::max(layerCount, 0))) {}

TLayeredWindow::~TLayeredWindow() = default;

TWindow* TLayeredWindow::AbstractClass() {
    // Answering its own address marks the class as one that creates nothing.
    return reinterpret_cast<TWindow*>(reinterpret_cast<void*>(&AbstractClass));
}

const char* TLayeredWindow::GetClassName() const {
    return "TLayeredWindow";
}

bool TLayeredWindow::IsA(TWindowClassId id) const {
    return id == ClassId() || TWindow::IsA(id);
}

bool TLayeredWindow::IsLayer(int layer) const {
    return layer >= 0 && layer < static_cast<int>(mLayers.size());
}

bool TLayeredWindow::AddChild(TWindow* child, bool attach) {
    // A child the base refuses gets no layer entry.
    if (!TWindow::AddChild(child, attach)) return false;
    // If the current layer is neither kAllLayers nor a valid index, the child is added but belongs
    // to no layer.
    if (mCurrentLayer == kAllLayers) {
        for (auto& layer : mLayers) AddOnce(layer, child);
    } else if (IsLayer(mCurrentLayer)) {
        AddOnce(mLayers[static_cast<size_t>(mCurrentLayer)], child);
    }
    return true;
}

void TLayeredWindow::RemoveChild(TWindow* child) {
    TWindow::RemoveChild(child);
    for (auto& layer : mLayers) layer.erase(std::remove(layer.begin(), layer.end(), child), layer.end());
}

void TLayeredWindow::SetLayer(int layer) {
    // Choosing the current layer again does nothing and invalidates nothing.
    if (layer == mCurrentLayer) return;
    // kAllLayers shows layer 0's children, but it is stored as the current layer so that later
    // children join every layer.
    int shown = layer == kAllLayers ? 0 : layer;
    if (!IsLayer(shown)) {
        DebugLog("TLayeredWindow::SetLayer: '%s' has no layer %d", GetName().c_str(), layer);
        return;
    }
    mCurrentLayer = layer;
    TWindowClearFlags hide(~static_cast<uint32_t>(kVisible), false);
    // Every child is hidden first, so only the chosen layer's children end up visible.
    VisitChildren(hide, false);
    for (TWindow* child : mLayers[static_cast<size_t>(shown)]) child->SetFlags(child->GetFlags() | kVisible);
    // Without a window manager link the change is not invalidated.
    if (TWindowManagerLink* link = GetWindowManagerLink()) link->Invalidate();
}

const std::vector<TWindow*>& TLayeredWindow::GetLayerChildren(int layer) const {
    // A static empty list keeps the returned reference valid for an index out of range.
    static const std::vector<TWindow*> kNone;
    return IsLayer(layer) ? mLayers[static_cast<size_t>(layer)] : kNone;
}
