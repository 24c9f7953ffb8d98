/*
 * Records whether the constructor itself began 2D drawing, so the destructor ends only that.
 */
#include "game/drawing/draw2dscope.h"

TDraw2dScope::TDraw2dScope() {
    TRenderer* renderer = TRenderer::GetInstance();
    if (!renderer->InBegin2d()) mBegun = renderer->Begin2d();
}

TDraw2dScope::~TDraw2dScope() {
    if (mBegun) TRenderer::GetInstance()->End2d();
}
