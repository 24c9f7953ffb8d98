// A window that keeps track of its own changes (a sprite scene) and tells the
// window manager where they show: right before a frame is drawn, so that the
// frame covers every change made since the last one, and right after, for
// changes made while drawing (effects that place their sprites as they draw).
#pragma once

#include "graphics/dirtyregion.h"

class TWindow;

class TFrameChangeSource {
public:
    virtual ~TFrameChangeSource() = default;
    // Adds where the window changed since it last told; false when the
    // change may show anywhere on the screen.
    virtual bool CollectChanges(TDirtyRegion& area) = 0;
    // The window whose changes these are: asked only while the frame draws
    // it (a window shown again is drawn whole). Null: asked always.
    virtual const TWindow* GetChangingWindow() const { return nullptr; }
};
