// The display handler on OpenGL in a hidden window, as the renderer's back
// end, with an 800x600 windowed display set up. Without a GL context the
// fixture fails the test rather than skipping it.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "graphics/display/displayhost.h"
#include "graphics/display/displayhandler.h"
#include "graphics/render/renderer.h"
#include "graphics/texture.h"
#include "platform/display/opengl/glattributes.h"
#include "platform/display/opengl/gldevice.h"

// Each test gets a fresh SDL video system, a hidden window and the renderer singleton; an ASSERT
// failure only ends SetUp, so derived fixtures must check HasFatalFailure before going on.
class DxGlTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        ASSERT_TRUE(display::SetGlAttributes()) << SDL_GetError();
        // The GL attributes are set before the window is created, since SDL applies them to
        // contexts made afterwards.
        mWindow = SDL_CreateWindow("display handler test", 0, 0, 800, 600, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(mWindow, nullptr) << SDL_GetError();
        mHost.window = mWindow;
        mDevice = std::make_unique<display::GlDevice>();
        // The renderer takes ownership of the handler, so only a raw pointer is kept for calls
        // such as SetDisplay and IsDeviceReady.
        auto handler = std::make_unique<TDxDisplayHandler>(*mDevice, mHost);
        mHandler = handler.get();
        mRenderer = TRenderer::GetInstance();
        mRenderer->SetBackEnd(std::move(handler));
        mHandler->SetDisplay(800, 600, false, false, false, false);
        ASSERT_TRUE(mHandler->IsDeviceReady()) << "no OpenGL 3.3 core context: " << SDL_GetError();
        mRenderer->SetViewRect(TRect(0, 0, 800, 600));
    }

    void TearDown() override {
        // Destroying the singleton frees the handler, which was built on mDevice and mHost, so it
        // goes before the device; SDL_Quit comes last, after the window.
        TRenderer::DestroyInstance();
        mDevice.reset();
        if (mWindow) SDL_DestroyWindow(mWindow);
        SDL_Quit();
    }

    // The back buffer's pixel (ARGB).
    uint32_t Pixel(int x, int y) {
        uint32_t pixel = 0;
        // A one-pixel rectangle from (x, y) to (x + 1, y + 1) reads just that pixel; if the read
        // fails, the 0 it started with is returned.
        EXPECT_EQ(mDevice->ReadPixels(display::kBackBuffer, {x, y, x + 1, y + 1}, &pixel), display::Result::Ok);
        return pixel;
    }
    // The texture's pixel (ARGB).
    uint32_t TexturePixel(const std::shared_ptr<TTexture>& texture, int x, int y) {
        uint32_t* pixels = nullptr;
        int pitch = 0;
        TTextureData* data = texture->GetTextureData();
        EXPECT_TRUE(data->Lock(pixels, pitch));
        if (!pixels) return 0;
        // The lock's pitch is used as a count of 32-bit pixels per row; Unlock is skipped when
        // Lock gave no pixels.
        uint32_t pixel = pixels[static_cast<size_t>(y) * pitch + x];
        data->Unlock();
        return pixel;
    }

    SDL_Window* mWindow = nullptr;
    std::unique_ptr<display::GlDevice> mDevice;
    TFakeDisplayHost mHost;
    TDxDisplayHandler* mHandler = nullptr;
    TRenderer* mRenderer = nullptr;
};
