// The display device's account of what a presented frame asked of the
// driver, in total and by the frame group each part was asked under.
#pragma once

#include <string>
#include <vector>

namespace display {

// The part of a frame asked for while the device's frame group had this
// name: a draw call and its bind count where its batch began, pixels where
// they were asked for.
struct FrameGroup {
    std::string name;
    int drawCalls = 0;
    int textureBinds = 0;
    double pixelsFilled = 0;
    bool operator==(const FrameGroup&) const = default;
};

// What one presented frame asked of the driver. Pixels count every pixel
// written (clears, copies and the present's copy to the window included);
// over the back buffer's area they give the overdraw.
struct FrameStats {
    int drawCalls = 0;
    int textureBinds = 0;
    int targetSwitches = 0;
    // Clears, copies and draws that cover the whole back buffer or window.
    int fullScreenPasses = 0;
    double pixelsFilled = 0;
    // The same split by group, in the order the frame first met them.
    std::vector<FrameGroup> groups;
    bool operator==(const FrameStats&) const = default;
};

}  // namespace display
