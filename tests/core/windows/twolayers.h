// A layered window of two layers, which a window script can also make.
#pragma once

#include "core/windows/layerswitchwindow.h"

class TwoLayers : public TLayeredWindow {
public:
    static TWindow* Create() { return new TwoLayers(); }
    TwoLayers() : TLayeredWindow(2) {}
};
