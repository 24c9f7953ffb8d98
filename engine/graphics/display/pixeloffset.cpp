// Measures the offset that puts a texel on its pixel, once a device exists.
#include "graphics/display/displayhandler.h"

#include "foundation/log/debuglog.h"
#include "graphics/display/devicestates.h"
#include "graphics/render/renderer.h"
#include "graphics/texture.h"

namespace {

// The calibration's probe, its grid and the offsets it tries.
constexpr int kProbeSide = 16;
constexpr int kCellsWidth = 1024, kCellsHeight = 512;
// The red background the cells are drawn over.
const TRect kCellsBackground(0, 0, 512, 512);
constexpr int kCellColumns = 50;
constexpr int kCandidates = 10;
constexpr float kFirstCandidate = -0.5f;
constexpr float kCandidateStep = 0.1f;

float Candidate(int index) {
    return kFirstCandidate + static_cast<float>(index) * kCandidateStep;
}

TPoint Cell(int index) {
    return TPoint(index % kCellColumns * kProbeSide, index / kCellColumns * kProbeSide);
}

}  // namespace

void TDxDisplayHandler::CalibratePixelOffset() {
    TDxDisplayState& state = *mState;
    TRenderer& renderer = *TRenderer::GetInstance();
    // The measure draws through the renderer, which must be idle on this display.
    if (state.calibrated || !state.hasDevice || state.broken || renderer.GetBackEnd() != this ||
        renderer.IsDrawing()) {
        return;
    }
    state.calibrated = true;
    // With texel and pixel centres both at half pixels the first candidate
    // lands exactly; the measure would only find it again.
    std::optional<float> offset = mDevice.HasExactPixelCentres() ? kFirstCandidate : MeasurePixelOffset();
    if (offset) {
        state.pixelOffset = *offset;
    } else {
        DebugLog("CalibratePixelOffset: no measure; the pixel offset stays %f", static_cast<double>(state.pixelOffset));
    }
    TRect screen = GetScreenRect();
    renderer.PushViewRect(screen);
    renderer.FillRect(screen, TColor4f(0, 0, 0, 1));
    renderer.PopViewRect();
}

std::optional<float> TDxDisplayHandler::MeasurePixelOffset() {
    std::shared_ptr<TTexture> probe = TTexture::Create(kProbeSide, kProbeSide, false);
    std::shared_ptr<TTexture> cells = TTexture::Create(kCellsWidth, kCellsHeight, true);
    if (!probe || !cells || !DrawCalibrationCells(*probe, cells)) return std::nullopt;
    return FirstPassingOffset(*cells);
}

bool TDxDisplayHandler::DrawCalibrationCells(TTexture& probe, const std::shared_ptr<TTexture>& cells) {
    // White with black corners at (0, 0) and (15, 15).
    FillTexture(TRect(0, 0, kProbeSide, kProbeSide), TColor4f(1, 1, 1, 1), probe);
    uint32_t* pixels = nullptr;
    int pitch = 0;
    if (!probe.GetTextureData()->Lock(pixels, pitch)) return false;
    pixels[0] = kOpaque;
    pixels[(kProbeSide - 1) * pitch + kProbeSide - 1] = kOpaque;
    probe.GetTextureData()->Unlock();

    TRenderer& renderer = *TRenderer::GetInstance();
    std::shared_ptr<TTexture> previous = renderer.GetTexture();
    if (!renderer.BeginRenderTarget(cells, kOpaqueTarget)) return false;
    // Mode 0 starts from the back buffer: the red goes where the cells are drawn.
    renderer.FillRect(kCellsBackground, TColor4f(1, 0, 0, 1), cells);
    {
        TBegin2dScope block(renderer);
        renderer.SetFilterMode(0);
        const float half = kProbeSide / 2.0f;
        for (int i = 0; i < kCandidates; ++i) {
            mState->pixelOffset = Candidate(i);
            TPoint cell = Cell(i);
            probe.DrawAt(static_cast<float>(cell.x) + half, static_cast<float>(cell.y) + half, 1, 1, 0, 0);
        }
        renderer.SetFilterMode(1);
    }
    renderer.EndRenderTarget();
    renderer.SetTexture(previous);
    return true;
}

float TDxDisplayHandler::FirstPassingOffset(TTexture& cells) {
    uint32_t* pixels = nullptr;
    int pitch = 0;
    if (!cells.GetTextureData()->Lock(pixels, pitch)) return kFirstCandidate;
    auto black = [&](int x, int y) { return (pixels[static_cast<size_t>(y) * pitch + x] & 0x00FFFFFFu) == 0; };
    float offset = kFirstCandidate;
    for (int i = 0; i < kCandidates; ++i) {
        TPoint cell = Cell(i);
        if (black(cell.x, cell.y) && black(cell.x + kProbeSide - 1, cell.y + kProbeSide - 1)) {
            offset = Candidate(i);
            break;
        }
    }
    cells.GetTextureData()->Unlock();
    return offset;
}
