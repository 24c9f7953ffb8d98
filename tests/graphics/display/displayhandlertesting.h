// A display handler on the recording device and the fake host, made when a
// test first asks for it, with an asset that counts its releases and
// restores.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "displaytesting.h"
#include "foundation/assets/assetmanager.h"
#include "foundation/files/virtualfiles.h"
#include "graphics/display/displayhandler.h"

const char* const kWindow = "CreateScreen(800x600 window)";
const char* const kFull = "CreateScreen(800x600 full)";

// Counts how often the display asks it to let go of its device resources
// and to take them back.
class CountingAsset : public TAsset {
public:
    void Release() override { ++releases; }
    void Restore() override { ++restores; }
    int releases = 0;
    int restores = 0;
};

class DxDisplayHandlerTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        SetDataFolders("", mCommon.Path().c_str(), "");
    }
    void TearDown() override {
        mHandler.reset();
        SetAssetManager(nullptr);
        SetDataFolders("", "", "");
        DisplayTest::TearDown();
    }

    TDxDisplayHandler& Handler() {
        if (!mHandler) mHandler = std::make_unique<TDxDisplayHandler>(mDevice, mHost);
        return *mHandler;
    }
    // A fresh log for what comes next.
    void NewLog() { SetLogFolder(mLogFolder.Path().c_str()); }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            ASSERT_TRUE(Handler().BeginDraw(true));
            Handler().EndDraw(true);
        }
    }
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (const TFakeDisplayHost::Box& box : mHost.boxes) texts.push_back(box.text);
        return texts;
    }
    void UseAssets() {
        SetAssetManager(&mAssets);
        mAssets.RegisterAsset("counted", mAsset);
    }

    TempFolder mCommon;
    std::unique_ptr<TDxDisplayHandler> mHandler;
    TAssetManager mAssets;
    std::shared_ptr<CountingAsset> mAsset = std::make_shared<CountingAsset>();
};
