// The shape renderer's self-test on OpenGL through the display handler, the
// way the game draws text: the start skips it on this device and takes the
// offsets of exact pixel centres, so the test must find those.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "graphics/text/qmminivecdraw.h"
#include "tests/graphics/displayhandlergltesting.h"

namespace {

class SelfTestGlTest : public DxGlTest {};

TEST_F(SelfTestGlTest, FindsTheOffsetsTakenForExactPixelCentres) {
    ASSERT_TRUE(mDevice->HasExactPixelCentres());
    const int width = TQmMiniVecDraw::kSelfTestWidth;
    std::shared_ptr<TTexture> target = TTexture::Create(width, TQmMiniVecDraw::kSelfTestHeight, true);
    ASSERT_NE(target, nullptr);
    TQmMiniVecDraw draw(*mRenderer);
    auto readBack = [&](std::vector<uint32_t>& pixels) {
        uint32_t* locked = nullptr;
        int pitch = 0;
        if (!target->GetTextureData()->Lock(locked, pitch)) return false;
        for (int y = 0; y < TQmMiniVecDraw::kSelfTestHeight; ++y) {
            const uint32_t* row = locked + static_cast<size_t>(y) * pitch;
            std::copy(row, row + width, pixels.begin() + static_cast<ptrdiff_t>(y) * width);
        }
        target->GetTextureData()->Unlock();
        return true;
    };
    ASSERT_TRUE(draw.SelfTest(target, readBack)) << "no candidate lit exactly the span pixels";
    EXPECT_EQ(draw.GetPixelOffsets(), TQmMiniVecDraw::ExactCentreOffsets());
    EXPECT_EQ(draw.GetBatchVertices(), TQmMiniVecDraw::kBatchVertices);
}

}  // namespace
