/*
 * Draws a window into a fresh texture of its size. The window is moved so its screen rectangle
 * starts at the texture's origin. It is drawn through the renderer's render-target calls or, for a
 * text window in text-aware mode, straight into the texture's pixels. It is then put back.
 */
#include "game/drawing/rendertotexture.h"

#include "core/windows/window.h"
#include "game/drawing/texturepixeltarget.h"
#include "graphics/render/renderer.h"
#include "graphics/texture.h"
#include "widgets/text.h"

namespace {

// The tree is clipped to the window's screen rectangle: the window goes
// where that rectangle starts at the texture's origin.
TPoint OriginInParent(const TWindow& window) {
    // Example: a parent whose origin is at (100, 50) on screen gives (-100, -50), placing the
    // window's top-left at (0, 0).
    TWindow* parent = window.GetParent();
    TPoint parentOrigin = parent ? parent->LocalToGlobal(TPoint(0, 0)) : TPoint(0, 0);
    return TPoint(-parentOrigin.x, -parentOrigin.y);
}

void DrawTreeInTarget(TWindow* window, const std::shared_ptr<TTexture>& texture, int mode) {
    TRenderer* renderer = TRenderer::GetInstance();
    // When the target cannot be begun, nothing is drawn and EndRenderTarget is not called.
    if (!renderer->BeginRenderTarget(texture, mode)) return;
    TWindow::DrawWindowTree(window, TWindow::kDrawAll);
    renderer->EndRenderTarget();
}

void DrawOverFill(TWindow* window, const std::shared_ptr<TTexture>& texture, const TColor4f& colour) {
    TRenderer* renderer = TRenderer::GetInstance();
    if (!renderer->BeginRenderTarget(texture, 0)) return;
    // The fill needs 2D drawing; if that cannot begin, the tree is still drawn over whatever the
    // texture holds.
    if (renderer->Begin2d()) {
        renderer->FillRect(TRect(0, 0, window->GetWidth(), window->GetHeight()), colour, texture);
        renderer->End2d();
    }
    TWindow::DrawWindowTree(window, TWindow::kDrawAll);
    renderer->EndRenderTarget();
}

}  // namespace

std::shared_ptr<TTexture> RenderWindowToTexture(TWindow* window, bool textAware, const TColor4f& colour) {
    if (!window || window->GetWidth() <= 0 || window->GetHeight() <= 0) return nullptr;
    std::shared_ptr<TTexture> texture = TTexture::Create(window->GetWidth(), window->GetHeight(), textAware);
    if (!texture) return nullptr;
    // Kept so every branch can restore the position; the texture is returned even if its drawing
    // failed.
    TRect kept = window->GetRect();
    TPoint origin = OriginInParent(*window);
    window->SetPosition(origin.x, origin.y);
    if (!textAware) {
        DrawOverFill(window, texture, colour);
    } else if (TText* text = CastToTText(window)) {
        RenderTextToTexture(text, texture);
    } else {
        DrawTreeInTarget(window, texture, 1);
        DrawTreeInTarget(window, texture, 4);
    }
    window->SetPosition(kept.left, kept.top);
    return texture;
}

void RenderTextToTexture(TText* text, const std::shared_ptr<TTexture>& texture) {
    TTextLayout* layout = text ? text->GetLayout() : nullptr;
    if (!layout || !texture) return;
    TTexturePixelTarget target(texture);
    layout->DrawInRect(TRect(0, 0, texture->GetWidth(), texture->GetHeight()), 1.0f, 0, 1.0f, &target);
}
