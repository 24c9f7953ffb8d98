/*
 * Provides a layered window built with three layers that shows the first layer once its style has
 * been read.
 */
#include "game/widgets/layeredwindow.h"

#include "game/widgets/widgetclass.h"

TWindow* BLayeredWindow::Create() {
    return new BLayeredWindow();
}

BLayeredWindow::BLayeredWindow() : TLayeredWindow(kLayers) {}

const char* BLayeredWindow::GetClassName() const {
    return "BLayeredWindow";
}

bool BLayeredWindow::IsA(TWindowClassId id) const {
    return IsClassIdIn(id, {ClassId(), TLayeredWindow::ClassId(), TWindow::ClassId()});
}

void BLayeredWindow::PostInit(const TWindowStyle& style) {
    TLayeredWindow::PostInit(style);
    // Runs after the base PostInit, so layer 0 shows whatever that setup left.
    SetLayer(0);
}
