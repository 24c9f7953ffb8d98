/*
 * Builds the statistics overlay's mark-up each frame from settings counters and the renderer's
 * frame statistics, and draws it through one text layout that is created on first use. Draw enters
 * 2D mode, sizes the backdrop to the number of group lines, replaces the layout's text and draws
 * it over a 512-pixel square. It leaves 2D mode only when its own Begin2d call reported that it
 * began it.
 */
#include "graphics/text/textlayoutoverlay.h"

#include <algorithm>
#include <vector>

#include "foundation/settings/settings.h"
#include "graphics/render/renderer.h"
#include "platform/display/framestats.h"

namespace {

constexpr int kOverlaySide = 512;
constexpr int kOverlayTextSize = 16;
// Covers the fixed figures; each shown group adds kGroupLineHeight below it, so ten groups make
// the box 120 + 180 = 300 pixels tall.
const TRect kBackdrop(0, 0, 340, 120);
// The groups that filled most, a line each below the figures.
constexpr size_t kShownGroups = 10;
constexpr int kGroupLineHeight = 18;

int SettingAsInt(const char* key) {
    return GetSetting(key, TString()).ToInt();
}

// The frame's groups that filled most, most first.
std::vector<display::FrameGroup> LargestGroups(const display::FrameStats& frame) {
    std::vector<display::FrameGroup> groups = frame.groups;
    // Sorting is stable, so groups with equal fill keep the frame's order; the sort runs on a
    // copy, so frame.groups keeps its order.
    std::stable_sort(groups.begin(), groups.end(), [](const display::FrameGroup& a, const display::FrameGroup& b) {
        return a.pixelsFilled > b.pixelsFilled;
    });
    if (groups.size() > kShownGroups) groups.resize(kShownGroups);
    return groups;
}

}  // namespace

TString TTextLayoutOverlay::FormatStatistics(float framesPerSecond, const display::FrameStats& frame,
                                             const TRect& screen) {
    // No allocation tracker feeds the process's memory figures.
    const int memoryInUse = 0;
    const int memoryPeak = 0;
    int sprites = SettingAsInt("current_sprite_count");
    int textureMemory = SettingAsInt("texture_ram_allocated");
    int textureMemoryPeak = SettingAsInt("max_texture_ram_allocated");
    // Computed in double, so a large screen's width times height cannot overflow int.
    double screenPixels = static_cast<double>(screen.right - screen.left) * (screen.bottom - screen.top);
    // Overdraw is pixels filled per screen pixel: 2,073,600 pixels filled on a 1920x1080 screen
    // gives 1.00x. An empty or inverted screen rectangle gives 0 instead of dividing by zero.
    auto overdraw = [&](double pixels) { return screenPixels > 0 ? pixels / screenPixels : 0; };
    // Each <br> ends a line and each tab tag moves the pen to 150 pixels, so the figures form two
    // columns. The kB figures are byte counts divided by 1024 with integer truncation.
    TString text = TString::Format("Kindlemoor Version %d.%d.%d.%d<br>%f FPS<tab pos='150'>Sprites: %d<br>"
                           "Mem: %dkB<tab pos='150'>TexMem: %dkB<br>MaxMem: %dkB<tab pos='150'>MaxTexMem: %dkB<br>"
                           "Draws: %d<tab pos='150'>Binds: %d<br>Targets: %d<tab pos='150'>Passes: %d<br>"
                           "Fill: %.2fx<br>",
                           4, 0, 15, 0, static_cast<double>(framesPerSecond), sprites, memoryInUse / 1024,
                           textureMemory / 1024, memoryPeak / 1024, textureMemoryPeak / 1024, frame.drawCalls,
                           frame.textureBinds, frame.targetSwitches, frame.fullScreenPasses,
                           overdraw(frame.pixelsFilled));
    // One line per group, at most kShownGroups, with its name, draw count and its own overdraw at
    // columns 180 and 280.
    for (const display::FrameGroup& group : LargestGroups(frame)) {
        text += TString::Format("%s<tab pos='180'>Draws: %d<tab pos='280'>%.2fx<br>",
                                group.name.empty() ? "(unnamed)" : group.name.c_str(), group.drawCalls,
                                overdraw(group.pixelsFilled));
    }
    return text;
}

void TTextLayoutOverlay::Draw(TRenderer& renderer) {
    if (!mLayout) {
        mLayout = TTextLayout::Create(kOverlaySide, kOverlaySide, TString(), kOverlayTextSize, TColor4f(1, 0, 0, 1),
                                      0, TString());
    }
    bool begun = renderer.Begin2d();
    display::FrameStats frame = renderer.GetFrameStats();
    TRect backdrop = kBackdrop;
    // Uses the same cap as LargestGroups, so the backdrop grows by exactly the number of group
    // lines written.
    backdrop.bottom += kGroupLineHeight * static_cast<int>(std::min(frame.groups.size(), kShownGroups));
    renderer.FillRect(backdrop, TColor4f(0, 0, 0, 0));
    mLayout->SetText(FormatStatistics(renderer.GetFramesPerSecond(), frame, renderer.GetScreenRect()));
    mLayout->DrawInRect(TRect(0, 0, kOverlaySide, kOverlaySide), 1, 0, 1);
    // Whether this call closes the 2D section depends on what Begin2d returned.
    if (begun) renderer.End2d();
}
