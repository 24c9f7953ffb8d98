// A lost device and its restore: broken marks, the rebuilt display and the
// surfaces and assets made again.
#include "graphics/display/displayhandler.h"

#include "foundation/assets/assetmanager.h"
#include "foundation/log/debuglog.h"
#include "graphics/display/devicestates.h"

namespace {

// The time window, in mHost.Timer() units, within which a second throttled mark is skipped.
constexpr uint32_t kBrokenThrottle = 250;
// The least workingCount at which RestoreSurfaces restores the surfaces instead of rebuilding or
// marking broken.
constexpr uint32_t kWorkingFrames = 3;
constexpr int kCooperativePasses = 3;

}  // namespace

void TDxDisplayHandler::MarkBroken() {
    mState->broken = true;
    mState->brokenTime = mHost.Timer();
}

void TDxDisplayHandler::MarkBrokenThrottled() {
    uint32_t now = mHost.Timer();
    // Broken at 1000 and now 1200: 200 is within 250, so the earlier mark stands. When no time has
    // been kept yet, the mark always goes through.
    if (mState->brokenTime && now - *mState->brokenTime <= kBrokenThrottle) return;
    MarkBroken();
}

bool TDxDisplayHandler::IsDeviceReady() const {
    if (mState->broken) return false;
    // Without a device, the query marks the state broken the way MarkBroken does, and fails.
    if (mState->hasDevice) return true;
    // The state is held by pointer: a const query may still mark it.
    mState->broken = true;
    mState->brokenTime = mHost.Timer();
    return false;
}

void TDxDisplayHandler::ResetWorkingCount() {
    mState->workingCount = 0;
}

void TDxDisplayHandler::RestoreAssets() {
    if (!IsDeviceReady()) {
        DebugLog("RestoreAssets: DX broken");
        return;
    }
    if (TAssetManager* assets = GetAssetManager()) assets->RestoreAssets();
    mHost.RunRestoreTasks();
    mHost.Invalidate();
}

void TDxDisplayHandler::Restore() {
    TDxDisplayState& state = *mState;
    // A Restore is already running, so this call only marks broken and sleeps.
    if (state.inRestore) {
        MarkBroken();
        mHost.Sleep(kReentrySleep);
        return;
    }
    // No display was asked for yet: there is nothing to bring back.
    if (state.screen.Width() <= 0) return;
    state.inRestore = true;
    RestoreDevice();
    state.inRestore = false;
}

void TDxDisplayHandler::RestoreDevice() {
    if (mHost.IsSuspended()) {
        mHost.Sleep(kSuspendedSleep);
        return;
    }
    // Assets are released before any rebuild or surface restore; RestoreAssets makes them again
    // once the device is ready.
    if (TAssetManager* assets = GetAssetManager()) assets->ReleaseAssets();
    if (!mState->hasDevice || mState->reconfigureNotice) {
        DebugLog("TDxDisplayHandler::RestoreDevice: rebuilding the display (%s)",
                 mState->hasDevice ? "its set-up is to change" : "no display device");
        RebuildDisplay(true);
        return;
    }
    // The cooperative level decides between restoring the surfaces and entering the retry loop.
    display::Result result = mDevice.TestCooperativeLevel();
    if (result == display::Result::Ok) {
        RestoreSurfaces();
    } else {
        RetryCooperativeLevel(result);
    }
}

void TDxDisplayHandler::RebuildDisplay(bool quiet) {
    SetDisplay(mState->screen.Width(), mState->screen.Height(), mState->fullScreen, true, quiet, false);
}

void TDxDisplayHandler::RestoreSurfaces() {
    TDxDisplayState& state = *mState;
    // When workingCount is below kWorkingFrames, an active host rebuilds the display and an
    // inactive one stays broken.
    if (state.workingCount < kWorkingFrames) {
        if (mHost.IsActive()) {
            DebugLog("TPlatformData::Restore: Working count too small (%d). Calling SetDisplay()",
                     static_cast<int>(state.workingCount));
            RebuildDisplay(false);
        } else {
            MarkBroken();
        }
        return;
    }
    state.workingCount = 0;
    // Cleared before RestoreAssets, whose IsDeviceReady check fails while broken is set.
    state.broken = false;
    display::Result result = mDevice.RestoreAllSurfaces();
    if (result == display::Result::Ok) {
        RestoreAssets();
        mHost.Invalidate();
        return;
    }
    if (result == display::Result::WrongMode) {
        DebugLog("Restore: RestoreAllSurfaces resulted in DDERR_WRONGMODE. Calling SetDisplay.");
    } else {
        DebugLog("RestoreAllSurfaces failed!\n");
        DxCheck(result, mHost, kUnit, __LINE__);
    }
    RebuildDisplay(false);
}

void TDxDisplayHandler::RetryCooperativeLevel(display::Result result) {
    // Each pass sleeps once. With an unchanged result, the fifth pass (attempt 4) gives up; an Ok
    // result ends the loop and goes on to the rebuild below.
    for (int attempt = 0; result != display::Result::Ok; ++attempt) {
        if (result == display::Result::WrongMode) {
            RebuildDisplay(false);
            return;
        }
        // An inactive host stops retrying without rebuilding.
        if (!mHost.IsActive()) return;
        mHost.Sleep(kSuspendedSleep);
        // This result ends the retries after one sleep.
        if (result == display::Result::ExclusiveModeAlreadySet) return;
        // Asking again is how this device takes the screen back.
        if (result == display::Result::NoExclusiveMode) result = mDevice.TestCooperativeLevel();
        if (attempt > kCooperativePasses) return;
    }
    DebugLog("Restore: Test Cooperative level failed. Calling SetDisplay");
    RebuildDisplay(false);
}
