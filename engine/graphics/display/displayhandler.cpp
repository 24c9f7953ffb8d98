/*
 * TDxDisplayHandler puts the engine's drawing calls onto the display device and keeps the frame,
 * target and view state it shares in one TDxDisplayState. A frame runs BeginDraw, which waits out
 * the flip and opens a scene, then EndDraw, which ends the scene, takes a pending capture and
 * presents; a lost surface on the way leads to Restore. A render target is drawn into the back
 * buffer under a pushed viewport between BeginRenderTarget and EndRenderTarget, and the back
 * buffer is then copied or masked into the texture. Every state change goes through ApplyStates,
 * which rewrites the device's whole state block; mouse and window calls pass to the context.
 */
#include "graphics/display/displayhandler.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "foundation/assets/assetmanager.h"
#include "foundation/log/debuglog.h"
#include "foundation/settings/settings.h"
#include "foundation/files/virtualfiles.h"
#include "foundation/xml/xmlnode.h"
#include "graphics/display/screenobject.h"
#include "graphics/display/devicestates.h"
#include "graphics/display/viewport.h"
#include "graphics/render/renderer.h"
#include "graphics/texture.h"
#include "platform/os/replacefile.h"

namespace {

// Render-target modes beside the opaque one.
constexpr int kAlphaTarget = 1;
// kOverTarget and kOverTargetToo both first copy the texture onto the back buffer so drawing lands
// over its old picture; kAlphaTarget keeps the drawn alpha; kAlphaMaskTarget starts from
// transparent black and writes only the alpha byte into the texture.
constexpr int kOverTarget = 2;
constexpr int kOverTargetToo = 3;
constexpr int kAlphaMaskTarget = 4;

// The most recently constructed handler; a destructor clears it, and the texture factory, only if
// it still names itself.
TDxDisplayHandler* gInstance = nullptr;

// A range check, so it takes the primitive values from LineList to TriangleFan as one contiguous
// run; anything outside is refused by PrepareDraw.
bool IsPrimitive(int type) {
    return type >= static_cast<int>(display::Primitive::LineList) &&
           type <= static_cast<int>(display::Primitive::TriangleFan);
}

// Any kind not named here, unknown values included, draws as Lit.
display::VertexKind VertexKindOf(int kind) {
    if (kind == TVertexSet::kLit || kind == TVertexSet::kLit2d) return display::VertexKind::Transformed;
    if (kind == TVertexSet::kTransformed) return display::VertexKind::PreTransformed;
    return display::VertexKind::Lit;
}

const display::Vertex* DeviceVertices(const TVertexSet& vertices) {
    // The same 32-byte layout; both headers assert it.
    return reinterpret_cast<const display::Vertex*>(vertices.GetVertices());
}

}  // namespace

// Registers itself as gInstance and installs the factory, so every texture data made from now on
// is a TDxTextureData owned by this handler. mTextureSurface yields kNoSurface for texture data of
// another type, which the fill, target and texture calls treat as nothing to draw into.
TDxDisplayHandler::TDxDisplayHandler(display::Device& device, TDisplayHost& host)
    : mDevice(device), mHost(host), mState(std::make_unique<TDxDisplayState>(device, host)) {
    gInstance = this;
    if (!mHost.IsHosted()) ReadDisplaySettings();
    SetTextureDataFactory([this] { return CreateTextureData(); });
    mTextureSurface = [](const TTexture& texture) {
        auto* data = dynamic_cast<const TDxTextureData*>(texture.GetTextureData());
        return data ? data->GetSurface() : display::kNoSurface;
    };
}

TDxDisplayHandler::~TDxDisplayHandler() {
    // Textures may outlive the handler; forgetting first keeps their surface objects from reaching
    // back into it.
    TDxTextureData::ForgetOwner(*this);
    // A newer handler keeps the factory it installed.
    if (gInstance != this) return;
    SetTextureDataFactory(nullptr);
    gInstance = nullptr;
}

std::unique_ptr<TTextureData> TDxDisplayHandler::CreateTextureData() {
    return std::make_unique<TDxTextureData>(*this);
}

TDxDisplayHandler* TDxDisplayHandler::GetInstance() {
    return gInstance;
}

// ---- Frames ----

bool TDxDisplayHandler::BeginDraw(bool checkContext) {
    TDxDisplayState& state = *mState;
    // A missing or broken device, or a flip still in progress, refuses the frame without logging;
    // other flip results are logged and the frame goes on.
    if (!state.hasDevice || state.broken) return false;
    display::Result flip = mDevice.GetFlipStatus();
    if (flip == display::Result::StillDrawing) return false;
    DxCheck(flip, mHost, kUnit, __LINE__);
    if (checkContext && !state.context.HasDevice()) {
        MarkBroken();
        return false;
    }
    if (!OpenScene()) {
        state.frameOpen = false;
        return false;
    }
    // workingCount and the viewport change only for a scene that really opened; frameOpen is what
    // later lets EndDraw end it.
    ++state.workingCount;
    ApplyViewportInView();
    state.frameOpen = true;
    return true;
}

// A lost surface gets one Restore and one more BeginScene, and a failed retry marks the device
// broken. While a restore is under way (inRestore), the device is marked broken at once instead of
// restoring again from inside it.
bool TDxDisplayHandler::OpenScene() {
    display::Result result = mDevice.BeginScene();
    if (result == display::Result::Ok) return true;
    if (result != display::Result::SurfaceLost) {
        DxCheck(result, mHost, kUnit, __LINE__);
        return false;
    }
    DebugLog("TRenderer::BeginDraw: DDERR_SURFACELOST on BeginScene");
    if (mState->inRestore) {
        MarkBroken();
        return false;
    }
    Restore();
    if (mState->broken) return false;
    result = mDevice.BeginScene();
    if (DxCheck(result, mHost, kUnit, __LINE__)) return true;
    MarkBroken();
    return false;
}

void TDxDisplayHandler::EndDraw(bool present) {
    TDxDisplayState& state = *mState;
    // frameOpen is cleared before anything else, so a second EndDraw for the same frame does
    // nothing, even if the device went away meanwhile.
    if (!state.frameOpen) return;
    state.frameOpen = false;
    if (!state.hasDevice) return;
    display::Result result = mDevice.EndScene();
    // SceneEndFailed marks the device broken with no Restore; every other failure, from EndScene
    // or Present, falls through to Restore below.
    if (result == display::Result::SceneEndFailed) {
        MarkBroken();
        return;
    }
    // A render target's own frame copies nothing into the capture.
    if (!state.renderTarget) CaptureFrame();
    // Presenting is skipped while the host is frozen, while the screen is left undrawn, or when
    // EndScene already failed; that failure is still handled below.
    if (present && !mHost.IsFrozen() && !state.screenUndrawn && result == display::Result::Ok) {
        result = state.context.Present();
    }
    if (result == display::Result::Ok) return;
    if (result == display::Result::SurfaceLost) {
        DebugLog("TPlatform::EndDraw: DDERR_SURFACELOST on UpdateFrame or EndScene");
    } else {
        DxCheck(result, mHost, kUnit, __LINE__);
        DebugLog("TPlatform::EndDraw: Unexpected error (see above) on UpdateFrame or EndScene");
    }
    Restore();
}

void TDxDisplayHandler::CaptureFrame() {
    // The request is taken off the renderer before use. An opaque target leaves the back buffer as
    // it is, so the immediate EndRenderTarget copies the frame just drawn into the texture, with
    // opaque alpha if it has alpha. Only a failed start puts the request back.
    TRenderer& renderer = *TRenderer::GetInstance();
    std::shared_ptr<TTexture> capture = renderer.GetCaptureTexture();
    if (!capture) return;
    renderer.SetCaptureTexture(nullptr);
    if (BeginRenderTarget(capture, kOpaqueTarget)) {
        EndRenderTarget();
        return;
    }
    // Tried again after the next frame.
    renderer.SetCaptureTexture(capture);
}

// ---- Render targets ----

display::SurfaceId TDxDisplayHandler::SurfaceOf(const TTexture& texture) const {
    return mTextureSurface ? mTextureSurface(texture) : display::kNoSurface;
}

bool TDxDisplayHandler::BeginRenderTarget(const std::shared_ptr<TTexture>& texture, int mode) {
    TDxDisplayState& state = *mState;
    // Refuses without a device, when broken, for a null texture or for one with no surface; no
    // state changes in these cases.
    if (!state.hasDevice || state.broken || !texture) return false;
    display::SurfaceId surface = SurfaceOf(*texture);
    if (surface == display::kNoSurface) {
        DebugLog("BeginRenderTarget: the texture has no surface to receive the drawing");
        return false;
    }
    // From here on the state changes; every step is undone below if BeginDraw fails.
    state.renderTargetMode = mode;
    state.renderTarget = texture;
    while (mDevice.GetFlipStatus() == display::Result::StillDrawing) mHost.Sleep(1);
    // The target is drawn at scale 1, and its size becomes both the pushed viewport and
    // state.target; the drawing itself goes into the back buffer from its top-left corner.
    mHost.SetViewScale(1.0f);
    TRect target(0, 0, texture->GetWidth(), texture->GetHeight());
    PushViewport(target);
    state.target = target;
    mHost.Invalidate();
    TRect onScreen;
    // Only the part of the target that lies on the screen is copied, used as both source and
    // destination rectangle.
    onScreen.Intersect(target, state.screen);
    // Over modes put the texture's current picture under the drawing, alpha-mask mode starts from
    // transparent black, and other modes draw over whatever the back buffer holds.
    if (mode == kOverTarget || mode == kOverTargetToo) {
        DxCheck(mDevice.Copy(surface, ToDisplayRect(onScreen), display::kBackBuffer, ToDisplayRect(onScreen)), mHost,
                kUnit, __LINE__);
    } else if (mode == kAlphaMaskTarget) {
        FillOnScreen(target, TColor4f(0, 0, 0, 0));
    }
    // BeginDraw runs without the context check; once it opens, the states are sent again so that
    // alphaSourceOver turns on for the open target.
    if (BeginDraw(false)) {
        // The target's alpha is written, blended source-over.
        ApplyStates([](display::DrawStates&) {});
        return true;
    }
    state.renderTarget.reset();
    state.renderTargetMode = -1;
    PopViewport();
    state.target = state.screen;
    mHost.RestoreViewScale();
    return false;
}

void TDxDisplayHandler::EndRenderTarget() {
    TDxDisplayState& state = *mState;
    // The view scale is restored even when no target is open.
    mHost.RestoreViewScale();
    if (!state.renderTarget) return;
    // EndDraw runs while renderTarget is still set, so it presents nothing and makes no capture.
    EndDraw(false);
    PopViewport();
    TRect target = state.target;
    state.target = state.screen;
    // The copied area is the target size cut to the screen, from the origin: a 1024x512 target on
    // an 800x600 screen copies (0, 0, 800, 512).
    display::Rect copy{0, 0, std::min(target.right, state.screen.Width()), std::min(target.bottom, state.screen.Height())};
    std::shared_ptr<TTexture> texture = std::move(state.renderTarget);
    int mode = state.renderTargetMode;
    state.renderTargetMode = -1;
    // With renderTarget now empty, resending the states turns alphaSourceOver off again.
    ApplyStates([](display::DrawStates&) {});
    // Nothing reaches the texture when the area is empty or the device is gone.
    if (copy.Width() > 0 && copy.Height() > 0 && state.hasDevice) EndTarget(*texture, mode, copy);
}

void TDxDisplayHandler::EndTarget(const TTexture& texture, int mode, const display::Rect& copy) {
    // Only textures with an alpha channel get the mask or the opaque pass; without one, alpha-mask
    // mode leaves the texture unchanged.
    bool alpha = texture.GetTextureData()->HasOption(TTextureData::kAlpha);
    if (mode == kAlphaMaskTarget) {
        if (alpha) MaskAlpha(texture, copy);
        return;
    }
    // Other modes copy the drawn area from the back buffer into the same rectangle of the texture
    // surface; kAlphaTarget keeps the drawn alpha and every other mode makes the texture opaque.
    display::Result copied = mDevice.Copy(display::kBackBuffer, copy, SurfaceOf(texture), copy);
    if (!DxCheck(copied, mHost, kUnit, __LINE__)) return;
    if (mode != kAlphaTarget && alpha) MakeOpaque(texture);
}

void TDxDisplayHandler::MaskAlpha(const TTexture& texture, const display::Rect& copy) {
    // The back buffer is read as 32-bit pixels, row after row with no gaps, while the locked
    // texture steps by pitch entries per row.
    std::vector<uint32_t> screen(static_cast<size_t>(copy.Width()) * copy.Height());
    if (!DxCheck(mDevice.ReadPixels(display::kBackBuffer, copy, screen.data()), mHost, kUnit, __LINE__)) return;
    uint32_t* pixels = nullptr;
    int pitch = 0;
    TTextureData& data = *texture.GetTextureData();
    if (!data.Lock(pixels, pitch)) return;
    for (int y = 0; y < copy.Height(); ++y) {
        uint32_t* row = pixels + static_cast<size_t>(y) * pitch;
        const uint32_t* drawn = &screen[static_cast<size_t>(y) * copy.Width()];
        // Bits 16 to 23 of each drawn pixel become the texel's top byte and its other bits are
        // kept: drawn 0xFF804020 over texel 0x00112233 gives 0x80112233.
        for (int x = 0; x < copy.Width(); ++x) row[x] = (row[x] & 0x00FFFFFFu) | (drawn[x] >> 16 & 0xFF) << 24;
    }
    data.Unlock();
}

void TDxDisplayHandler::MakeOpaque(const TTexture& texture) {
    uint32_t* pixels = nullptr;
    int pitch = 0;
    TTextureData& data = *texture.GetTextureData();
    if (!data.Lock(pixels, pitch)) return;
    // Every entry of the locked surface, padding and row slack included, gets the kOpaque bits.
    size_t count = static_cast<size_t>(pitch) * data.GetSurfaceHeight();
    for (size_t i = 0; i < count; ++i) pixels[i] |= kOpaque;
    data.Unlock();
}

bool TDxDisplayHandler::IsFrameDone() const {
    return mDevice.GetFlipStatus() != display::Result::StillDrawing;
}

void TDxDisplayHandler::Deactivated() {
    // An inactive OpenGL window keeps its surfaces: nothing is lost here.
}

// ---- Device states ----

void TDxDisplayHandler::ApplyStates(const std::function<void(display::DrawStates&)>& change) {
    // The whole state block is read, changed by the caller and written back, so each call sends
    // every state. alphaSourceOver is set after the change, so no change can alter it; it is true
    // exactly while a render target is open.
    display::DrawStates states = mDevice.GetStates();
    change(states);
    states.alphaSourceOver = mState->renderTarget != nullptr;
    mDevice.SetStates(states);
}

TBlendSetup TDxDisplayHandler::BlendSetup() const {
    const TDxDisplayState& state = *mState;
    // Reads the target mode and the flags kept by SetTexture and OnRenderHint, so those only take
    // effect in states built after they change.
    return {state.renderTargetMode == kAlphaMaskTarget, state.textured, state.newSubtractive, state.newRenderBlend};
}

void TDxDisplayHandler::ResetWorldAndView() {
    mDevice.SetTransform(display::Transform::World, display::Matrix());
    mDevice.SetTransform(display::Transform::View, display::Matrix());
}

bool TDxDisplayHandler::Begin2d() {
    TDxDisplayState& state = *mState;
    // The stored blendMode is what SetTexture later uses for the texture stage; each block starts
    // it at normal (0).
    state.blendMode = 0;
    state.zEnable = state.zWrite = false;
    ApplyStates([&](display::DrawStates& states) {
        Set2dStates(states);
        SetBlendStates(states, 0, BlendSetup());
    });
    ResetWorldAndView();
    // in2d makes PrepareDraw rebuild the 2D projection at every draw until End2d.
    state.in2d = true;
    return true;
}

void TDxDisplayHandler::End2d() {
    ResetWorldAndView();
    mState->in2d = false;
}

bool TDxDisplayHandler::Begin3d() {
    TDxDisplayState& state = *mState;
    state.blendMode = 0;
    state.zEnable = state.zWrite = true;
    state.in2d = false;
    ApplyStates([&](display::DrawStates& states) {
        // Specular lighting is on unless noSpecularGouraud is set.
        Set3dStates(states, !state.noSpecularGouraud);
        SetBlendStates(states, 0, BlendSetup());
    });
    return true;
}

void TDxDisplayHandler::End3d() {
    // The next block installs its own states.
}

void TDxDisplayHandler::SetBlendMode(int mode) {
    // Stored so that a later SetTexture can redo the texture stage for this mode.
    mState->blendMode = mode;
    ApplyStates([&](display::DrawStates& states) { SetBlendStates(states, mode, BlendSetup()); });
}

void TDxDisplayHandler::SetFilterMode(int mode) {
    ApplyStates([&](display::DrawStates& states) { SetFilterStates(states, mode); });
}

void TDxDisplayHandler::SetAddressMode(int uKind, int vKind) {
    ApplyStates([&](display::DrawStates& states) {
        states.addressU = AddressOf(uKind);
        states.addressV = AddressOf(vKind);
    });
}

void TDxDisplayHandler::SetCullMode(int kind) {
    ApplyStates([&](display::DrawStates& states) { states.cull = CullOf(kind); });
}

void TDxDisplayHandler::SetZEnable(bool on) {
    mState->zEnable = on;
    ApplyStates([&](display::DrawStates& states) { states.zEnable = on; });
}

void TDxDisplayHandler::SetZWrite(bool on) {
    mState->zWrite = on;
    ApplyStates([&](display::DrawStates& states) { states.zWrite = on; });
}

void TDxDisplayHandler::SetShadeMode(int kind) {
    // Kind 2 turns gouraud shading on; any other kind turns it off.
    ApplyStates([&](display::DrawStates& states) { states.gouraud = kind == 2; });
}

void TDxDisplayHandler::SetTexture(const std::shared_ptr<TTexture>& texture) {
    // Ignored while the device is not ready, which keeps the previous binding and textured flag.
    if (!IsDeviceReady()) return;
    display::SurfaceId surface = texture && mTextureSurface ? mTextureSurface(*texture) : display::kNoSurface;
    mDevice.SetTexture(surface);
    // textured feeds BlendSetup, and the texture stage is redone because its states depend on it.
    mState->textured = surface != display::kNoSurface;
    int mode = mState->blendMode;
    ApplyStates([&](display::DrawStates& states) { SetStageStates(states, mode, BlendSetup()); });
}

void TDxDisplayHandler::DrawVertices(int primitiveType, const TVertexSet& vertices) {
    if (!PrepareDraw("DrawVertices", primitiveType)) return;
    display::Result result = mDevice.Draw(static_cast<display::Primitive>(primitiveType),
                                          VertexKindOf(vertices.GetKind()), DeviceVertices(vertices),
                                          vertices.GetCount());
    // Plain draws that fail mark the device broken; indexed draws below only log.
    ReportDrawResult(result, true);
}

void TDxDisplayHandler::DrawIndexedVertices(int primitiveType, const TVertexSet& vertices, const uint16_t* indices,
                                            int indexCount) {
    if (!PrepareDraw("DrawIndexedVertices", primitiveType)) return;
    display::Result result =
        mDevice.DrawIndexed(static_cast<display::Primitive>(primitiveType), VertexKindOf(vertices.GetKind()),
                            DeviceVertices(vertices), vertices.GetCount(), indices, indexCount);
    ReportDrawResult(result, false);
}

bool TDxDisplayHandler::PrepareDraw(const char* caller, int primitiveType) {
    if (!IsPrimitive(primitiveType)) {
        DebugLog("%s: unknown primitive type %d", caller, primitiveType);
        return false;
    }
    // An empty view rectangle shows nothing; the device would refuse it and
    // keep drawing into the last viewport it took.
    if (IsViewEmpty() || IsDrawingUnseen()) return false;
    // Inside a 2D block the projection follows the viewport, view rectangle
    // and pixel offset as they are at each draw.
    const TDxDisplayState& state = *mState;
    display::Matrix projection;
    // When Projection2d refuses, the last projection stays in place.
    if (state.in2d && Projection2d(state.viewport, state.screen, state.view, state.pixelOffset, projection)) {
        ApplyProjection(projection);
    }
    return true;
}

bool TDxDisplayHandler::IsDrawingUnseen() const {
    // Only drawing to the screen is skipped while screenUndrawn is set; an open render target
    // still receives it.
    return mState->screenUndrawn && !mState->renderTarget;
}

void TDxDisplayHandler::ReportDrawResult(display::Result result, bool markBroken) {
    if (result == display::Result::Ok) return;
    // Running out of video memory goes to OnOutOfVideoMemory and never marks the device broken.
    if (result == display::Result::OutOfVideoMemory) {
        DebugLog("DrawVertices out of video memory");
        OnOutOfVideoMemory();
        return;
    }
    DxCheck(result, mHost, kUnit, __LINE__);
    if (markBroken) MarkBroken();
}

void TDxDisplayHandler::OnRenderHint(const TString& key, const TString& value) {
    // A value counts as on when its integer value is above 0, so "1" or "2" are on and "0" is off.
    bool on = value.ToInt() > 0;
    TDxDisplayState& state = *mState;
    if (key == "antialias") {
        state.antialias = on;
        // Only antialias reaches the device at once; newSubtractive and newRenderBlend take effect
        // when BlendSetup is next read. Unknown keys are ignored.
        if (state.hasDevice) ApplyStates([on](display::DrawStates& states) { states.antialias = on; });
    } else if (key == "hint_antialias") {
        state.hintAntialias = on;
    } else if (key == "new_subtractive") {
        state.newSubtractive = on;
    } else if (key == "new_render_blend") {
        state.newRenderBlend = on;
    } else if (key == kSettingNoDraw) {
        state.screenUndrawn = on;
    }
}

// ---- Viewports and projections ----

TRect TDxDisplayHandler::GetScreenRect() const {
    TRect rect;
    // The viewport cut to the screen, not to the view rectangle.
    rect.Intersect(mState->viewport, mState->screen);
    return rect;
}

bool TDxDisplayHandler::ReadScreen(std::vector<uint32_t>& pixels) {
    const TDxDisplayState& state = *mState;
    // Undrawn, the screen holds no picture of the game to compare or check.
    if (!state.hasDevice || state.broken || state.screen.IsEmpty() || state.screenUndrawn) return false;
    // One 32-bit entry per screen pixel; the contents only hold the screen when true is returned.
    pixels.resize(static_cast<size_t>(state.screen.Width()) * state.screen.Height());
    return DxCheck(mDevice.ReadPixels(display::kBackBuffer, ToDisplayRect(state.screen), pixels.data()), mHost, kUnit,
                   __LINE__);
}

display::Result TDxDisplayHandler::ApplyViewport(const TRect& rect) {
    const TDxDisplayState& state = *mState;
    return mDevice.SetViewport(
        DeviceViewport(rect, state.screen.Width(), state.screen.Height(), mHost.IsEmbedded(), mHost.GetViewScale()));
}

display::Result TDxDisplayHandler::ApplyViewportInView() {
    TRect inView;
    // Cuts the viewport to the view rectangle before sending it.
    inView.Intersect(mState->viewport, mState->view);
    return ApplyViewport(inView);
}

void TDxDisplayHandler::SetViewport(const TRect& rect) {
    TDxDisplayState& state = *mState;
    // Without a device nothing is stored.
    if (!state.hasDevice) return;
    TRect previous = state.viewport;
    state.viewport = rect;
    display::Result result = ApplyViewportInView();
    if (!DxCheck(result, mHost, kUnit, __LINE__)) {
        DebugLog("Bad viewport: %d, %d, %d, %d", rect.left, rect.top, rect.right, rect.bottom);
        // On a device error the stored viewport is put back to the previous one.
        state.viewport = previous;
    }
}

// An embedded display scales its drawing: it is never clipped.
void TDxDisplayHandler::SetClip(const TRect& rect) {
    if (mState->hasDevice) mDevice.SetClip(mHost.IsEmbedded() ? display::Rect{} : ToDisplayRect(rect));
}

void TDxDisplayHandler::PushViewport(const TRect& rect) {
    // The current viewport is pushed even when SetViewport stores nothing or fails, so each push
    // is matched by one pop.
    mState->viewportStack.push_back(mState->viewport);
    SetViewport(rect);
}

void TDxDisplayHandler::PopViewport() {
    TDxDisplayState& state = *mState;
    if (state.viewportStack.empty()) {
        DebugLog("PopViewport: no viewport was pushed");
        return;
    }
    // The popped viewport is sent as it is, not cut to the view rectangle.
    state.viewport = state.viewportStack.back();
    state.viewportStack.pop_back();
    if (state.hasDevice) DxCheck(ApplyViewport(state.viewport), mHost, kUnit, __LINE__);
}

bool TDxDisplayHandler::IsViewEmpty() const {
    TRect inView;
    inView.Intersect(mState->viewport, mState->view);
    return inView.Width() <= 0 || inView.Height() <= 0;
}

void TDxDisplayHandler::SetViewRect(const TRect& rect) {
    mState->view = rect;
    // An empty view is stored but not sent; PrepareDraw then skips every draw until the view or
    // viewport change.
    if (mState->hasDevice && !IsViewEmpty()) DxCheck(ApplyViewportInView(), mHost, kUnit, __LINE__);
}

void TDxDisplayHandler::ApplyProjection(const display::Matrix& matrix) {
    // An unchanged matrix is not sent: the device would end its batch.
    if (matrix == mState->projection) return;
    mState->projection = matrix;
    mDevice.SetTransform(display::Transform::Projection, matrix);
}

void TDxDisplayHandler::SetPerspective(float nearPlane, float farPlane, float fov, float aspect) {
    TDxDisplayState& state = *mState;
    // The planes are stored even when the projection is kept.
    state.nearPlane = nearPlane;
    state.farPlane = farPlane;
    display::Matrix matrix;
    if (!ProjectionPerspective(state.viewport, state.screen, state.view, nearPlane, farPlane, fov, aspect, matrix)) {
        DebugLog("SetPerspective: nothing of the viewport is visible; the projection is kept");
        return;
    }
    ApplyProjection(matrix);
}

bool TDxDisplayHandler::FillRect(const TRect& rect, const TColor4f& color, const std::shared_ptr<TTexture>& target) {
    // The open render target is filled in the back buffer, any other texture has its surface
    // filled directly, and the screen is drawn on through the renderer while it draws and filled
    // directly otherwise. Only the texture routes can return false.
    if (target && target == mState->renderTarget) return FillOpenTarget(rect, color);
    if (target) return FillTexture(rect, color, *target);
    if (TRenderer::GetInstance()->IsDrawing()) {
        FillThroughRenderer(rect, color);
    } else {
        FillOnScreen(rect, color);
    }
    return true;
}

bool TDxDisplayHandler::FillTexture(const TRect& rect, const TColor4f& color, const TTexture& texture) {
    TRect clipped;
    clipped.Intersect(rect, TRect(0, 0, texture.GetWidth(), texture.GetHeight()));
    // Clipped to the texture's size; an empty result counts as done, a texture with no surface as
    // failure.
    if (clipped.Width() <= 0 || clipped.Height() <= 0) return true;
    display::SurfaceId surface = SurfaceOf(texture);
    if (surface == display::kNoSurface) return false;
    return DxCheck(mDevice.ColorFill(surface, ToDisplayRect(clipped), TColor(color).ARGB()), mHost, kUnit, __LINE__);
}

bool TDxDisplayHandler::FillOpenTarget(const TRect& rect, const TColor4f& color) {
    TRect inTarget;
    // The target is drawn from the back buffer's origin, so the rectangle is cut to the target and
    // the screen; the fill writes colour and alpha as given, with no blending.
    inTarget.Intersect(rect, mState->target);
    TRect clipped;
    clipped.Intersect(inTarget, mState->screen);
    if (clipped.Width() <= 0 || clipped.Height() <= 0) return true;
    // Replaces the pixels, alpha included.
    return DxCheck(mDevice.ColorFill(display::kBackBuffer, ToDisplayRect(clipped), TColor(color).ARGB()), mHost, kUnit,
                   __LINE__);
}

void TDxDisplayHandler::FillThroughRenderer(const TRect& rect, const TColor4f& color) {
    TRenderer& renderer = *TRenderer::GetInstance();
    // Leaves any 3D block and opens a 2D block if none is open, and clears the texture and sets
    // normal blending; the texture and blocks are put back afterwards.
    bool was3d = renderer.InBegin3d();
    if (was3d) renderer.End3d();
    bool began2d = !renderer.InBegin2d() && renderer.Begin2d();
    std::shared_ptr<TTexture> texture = renderer.GetTexture();
    renderer.SetTexture(nullptr);
    renderer.SetBlendMode(0);

    // Drawing coordinates start at the viewport's corner.
    float left = static_cast<float>(rect.left - mState->viewport.left);
    // Example: with the viewport at x 100, a rectangle from x 150 draws from x 50.
    float top = static_cast<float>(rect.top - mState->viewport.top);
    float right = static_cast<float>(rect.right - mState->viewport.left);
    float bottom = static_cast<float>(rect.bottom - mState->viewport.top);
    // Alpha is kept only in alpha-mask mode, where it is the value written; otherwise the quad is
    // drawn opaque.
    float alpha = mState->renderTargetMode == kAlphaMaskTarget ? color.a : 1.0f;
    uint32_t diffuse = TColor(TColor4f(color.r, color.g, color.b, alpha)).ARGB();
    TRenderVertex fan[4];
    const float corners[4][2] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    for (int i = 0; i < 4; ++i) {
        fan[i].x = corners[i][0];
        fan[i].y = corners[i][1];
        fan[i].diffuse = diffuse;
    }
    TVertexSet vertices;
    vertices.Init2d(fan, 4);
    renderer.DrawVertices(TRenderer::kTriangleFan, vertices);

    renderer.SetTexture(texture);
    if (began2d) renderer.End2d();
    if (was3d) renderer.Begin3d();
}

void TDxDisplayHandler::FillOnScreen(const TRect& rect, const TColor4f& color) {
    const TDxDisplayState& state = *mState;
    // Nothing is drawn without a device, or while the screen is undrawn and no render target is
    // open.
    if (!state.hasDevice || IsDrawingUnseen()) return;
    TRect onScreen;
    onScreen.Intersect(state.screen, state.view);
    TRect clipped;
    clipped.Intersect(rect, onScreen);
    if (clipped.Width() <= 0 || clipped.Height() <= 0) return;
    display::Rect fill{clipped.left, clipped.top, clipped.right, clipped.bottom};
    float scale = mHost.GetViewScale();
    // On an embedded host with no render target, the rectangle is scaled to window pixels and kept
    // within the scaled screen: at scale 2 on a 640x480 screen, (100, 50, 640, 480) becomes (200,
    // 100, 1280, 960).
    if (mHost.IsEmbedded() && state.renderTargetMode < 0 && scale > 0 && std::isfinite(scale)) {
        auto scaled = [scale](int value) { return static_cast<int>(std::lround(value * scale)); };
        fill = {scaled(fill.left), scaled(fill.top), std::min(scaled(fill.right), scaled(state.screen.Width())),
                std::min(scaled(fill.bottom), scaled(state.screen.Height()))};
    }
    DxCheck(mDevice.ColorFill(display::kBackBuffer, fill, TColor(color).ARGB()), mHost, kUnit, __LINE__);
}

// ---- Mouse cursor ----

bool TDxDisplayHandler::GetMousePosition(TPoint& position) const {
    // The position is always written; the result tells whether the mouse is inside.
    position = mState->context.GetMousePosition();
    return mState->context.IsMouseInside();
}

void TDxDisplayHandler::MouseMoved() {
    mState->context.MouseMoved();
}

void TDxDisplayHandler::MouseLeft() {
    mState->context.MouseLeft();
}

void TDxDisplayHandler::ShowMouseCursor(bool show) {
    mState->context.ShowMouseCursor(show);
}

void TDxDisplayHandler::SetMouseImage(const std::shared_ptr<TTexture>& image, int hotX, int hotY, int flags) {
    mState->context.SetMouseImage(image, hotX, hotY, flags);
}

void TDxDisplayHandler::UpdateSystemCursor() {
    // The window system keeps the cursor it was last given; there is no
    // class cursor to set again.
}

void TDxDisplayHandler::UpdateWindowRect() {
    mState->context.GetDisplay().UpdateBounds();
}

TPoint TDxDisplayHandler::GetWindowOrigin() {
    return mState->context.GetDisplay().GetWindowOrigin();
}
