/*
 * Holds the helpers shared by the gauge windows: clamping values, looking up images, turning
 * window positions into texture coordinates, and drawing textured indexed vertices inside a 2D
 * drawing scope.
 */
#include "game/widgets/gauge.h"

#include "core/windows/windowmanager.h"
#include "game/drawing/draw2dscope.h"
#include "game/widgets/widgetclass.h"
#include "graphics/render/renderer.h"
#include "graphics/texture.h"

TWindow* KGauge::Create() {
    // Returns null, so the abstract class id builds nothing.
    return nullptr;
}

const char* KGauge::GetClassName() const {
    return "KGauge";
}

bool KGauge::IsA(TWindowClassId id) const {
    return IsClassIdIn(id, {ClassId(), TWindow::ClassId()});
}

float KGauge::ClampUnit(float value) {
    // The negated test sends NaN to 0 as well as zero and negative values.
    if (!(value > 0)) return 0;
    return value > 1 ? 1 : value;
}

std::shared_ptr<TTexture> KGauge::GetImage(const TString& name) {
    return name.Length() > 0 ? TTexture::GetWithOptions(name, 0) : nullptr;
}

float KGauge::TexCoord(float position, int side, int imageSide, int surfaceSide) {
    if (side <= 0 || surfaceSide <= 0) return 0;
    // For example, position 50 on a side of 100, with an image 200 wide on a 256-wide surface,
    // gives 0.5 * 200 / 256 = 0.390625.
    return position / static_cast<float>(side) * static_cast<float>(imageSide) / static_cast<float>(surfaceSide);
}

void KGauge::SetTexCoord(TRenderVertex& vertex, const std::shared_ptr<TTexture>& image) const {
    // Without an image every size is 1, so u and v become plain fractions of the window.
    int imageWidth = 1;
    int imageHeight = 1;
    int surfaceWidth = 1;
    int surfaceHeight = 1;
    if (image) {
        imageWidth = image->GetWidth();
        imageHeight = image->GetHeight();
        surfaceWidth = static_cast<int>(image->GetTextureData()->GetSurfaceWidth());
        surfaceHeight = static_cast<int>(image->GetTextureData()->GetSurfaceHeight());
    }
    vertex.u = TexCoord(vertex.x, GetWidth(), imageWidth, surfaceWidth);
    vertex.v = TexCoord(vertex.y, GetHeight(), imageHeight, surfaceHeight);
}

void KGauge::DrawIndexed(const std::shared_ptr<TTexture>& image, int primitiveType,
                         const std::vector<TRenderVertex>& vertices, const uint16_t* indices, int indexCount) {
    TDraw2dScope scope;
    // Nothing is drawn when the 2D scope could not open.
    if (!scope.IsOpen()) return;
    TRenderer* renderer = TRenderer::GetInstance();
    renderer->SetTexture(image);
    TVertexSet set;
    set.Init2d(vertices.data(), static_cast<int>(vertices.size()));
    renderer->DrawIndexedVertices(primitiveType, set, indices, indexCount);
}

void KGauge::InvalidateScreen() {
    if (TWindowManager* manager = TWindowManager::GetInstance()) manager->Invalidate();
}
