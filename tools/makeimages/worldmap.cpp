/*
 * Draws the world map's pictures from distance functions of a pixel's position and writes each one
 * as a PNG under FOLDER/ui/map. Shapes are painted onto a Canvas in order, so later shapes lie
 * over earlier ones. Map builds the sea with an island around each of the six kLocations.
 * PaintBadge draws one frame of the pin badge into a frame sheet. Small Canvas makers give the pin
 * head, the globes, the padlock and the path dots, and WriteWorldMapArt calls each of them with
 * Write and reports whether every file was written.
 */
#include "tools/makeimages/worldmap.h"

#include <algorithm>
#include <cmath>

#include "tools/makeimages/canvas.h"
#include "tools/makeimages/framesheet.h"
#include "tools/makeimages/pngwriter.h"

namespace makeimages {
namespace {

constexpr int kMapWidth = 800;
constexpr int kMapHeight = 600;
// Each badge frame is a square of this size, and PaintBadge centres its rings at half of it, so
// the outer glow (radius 26) leaves 2 pixels of margin.
constexpr int kBadgeSize = 56;
constexpr int kBadgeFrames = 4;
constexpr int kGlobeSize = 38;

// Where scripts/worldmap.lua puts the six pins, in story order.
const Point kLocations[] = {{140, 420}, {250, 190}, {410, 400}, {540, 150}, {640, 410}, {700, 260}};

// An island around the location: a few overlapping lobes, the same each run.
float IslandDistance(float x, float y, const Point& centre, int seed) {
    float distance = CircleDistance(x, y, centre.x, centre.y, 50);
    for (int lobe = 0; lobe < 4; ++lobe) {
        // The lobe's direction in degrees, turned to radians by the factor; seed 1, lobe 2 gives
        // 97 + 166 = 263 degrees. It depends only on seed and lobe, so every run draws the same
        // coastline.
        float angle = static_cast<float>(seed * 97 + lobe * 83) * 0.0174533f;
        // Reach runs from 36 to 51 pixels; seed 1, lobe 2 gives 36 + (13 + 58) % 16 = 43.
        float reach = 36.0f + static_cast<float>((seed * 13 + lobe * 29) % 16);
        float cx = centre.x + reach * std::cos(angle);
        // Vertical offsets are squeezed to 0.7, so the lobes spread wider than tall.
        float cy = centre.y + 0.7f * reach * std::sin(angle);
        // Lobe radii are 26, 29, 32 and 35 for lobes 0 to 3, and the smaller distance unites each
        // lobe with the base disc of radius 50.
        distance = std::min(distance, CircleDistance(x, y, cx, cy, 26.0f + static_cast<float>(lobe * 3)));
    }
    return distance;
}

// The sea, darker below, with a sandy shore and green land for each location.
Canvas Map() {
    Canvas canvas(kMapWidth, kMapHeight);
    canvas.FillVertical(Colour(120, 186, 214), Colour(40, 96, 146));
    for (int i = 0; i < 6; ++i) {
        const Point& centre = kLocations[i];
        // The location's index serves as the seed, so the six islands differ from one another.
        auto island = [=](float x, float y) { return IslandDistance(x, y, centre, i); };
        // Shifting the distance by 6 grows or shrinks the outline: minus 6 gives a pale shallow
        // halo, the outline itself gives the sand, and plus 6 gives the smaller green land.
        // Painting in this order leaves a sand rim between water and land.
        canvas.Paint([&](float x, float y) { return island(x, y) - 6.0f; }, Solid(Colour(170, 214, 230, 0.6f)));
        canvas.Paint(island, Solid(Colour(232, 212, 160)));
        // The land's gradient spans from 80 pixels above the location to 80 below it, whatever the
        // island's size.
        canvas.Paint([&](float x, float y) { return island(x, y) + 6.0f; },
                     Vertical(Colour(132, 176, 96), Colour(88, 130, 64), centre.y - 80, centre.y + 80));
    }
    // A border like a chart's frame.
    canvas.Paint([](float x, float y) {
        float outer = RoundedBoxDistance(x, y, 4, 4, kMapWidth - 4, kMapHeight - 4, 10);
        // The absolute value turns the rounded box into a band 4 pixels wide, centred 3 pixels in
        // from the box's edge.
        return std::fabs(outer + 3.0f) - 2.0f;
    },
                 Solid(Colour(92, 52, 28)));
    return canvas;
}

// The pin's badge: a brass ring whose light grows frame by frame as the
// pin opens.
void PaintBadge(Canvas& sheet, float left, int frame) {
    // The frame's horizontal place comes from left, while cy is measured from the sheet's top, so
    // the frames sit side by side.
    const float cx = left + kBadgeSize / 2.0f, cy = kBadgeSize / 2.0f;
    // Frame 0 gets light 0 and frame kBadgeFrames - 1 gets 1. The light raises the glow's alpha
    // from 0.15 to 0.65 and moves the centre from brown to cream.
    const float light = static_cast<float>(frame) / (kBadgeFrames - 1);
    sheet.Paint([=](float x, float y) { return CircleDistance(x, y, cx, cy, 26); },
                Solid(Colour(255, 236, 150, 0.15f + 0.5f * light)));
    sheet.Paint([=](float x, float y) { return CircleDistance(x, y, cx, cy, 18); }, Solid(Colour(92, 52, 28)));
    sheet.Paint([=](float x, float y) { return CircleDistance(x, y, cx, cy, 16); },
                Vertical(Colour(250, 222, 140), Colour(196, 146, 70), cy - 16, cy + 16));
    sheet.Paint([=](float x, float y) { return CircleDistance(x, y, cx, cy, 8); },
                Solid(Mix(Colour(122, 72, 40), Colour(255, 250, 220), light)));
}

// A red pin head on a short needle, standing on the needle's point.
Canvas PinHead() {
    // The canvas is 24 by 40 pixels. The needle runs down the middle from y 18 to 38, and the
    // head, a disc of radius 10 at y 11, is painted after it so it covers the needle's top.
    Canvas canvas(24, 40);
    canvas.Paint([](float x, float y) { return SegmentDistance(x, y, 12, 18, 12, 38) - 1.2f; },
                 Solid(Colour(180, 180, 190)));
    canvas.Paint([](float x, float y) { return CircleDistance(x, y, 12, 11, 10); }, Solid(Colour(110, 20, 24)));
    canvas.Paint([](float x, float y) { return CircleDistance(x, y, 12, 11, 8.5f); },
                 Vertical(Colour(240, 90, 84), Colour(170, 30, 36), 3, 19));
    canvas.Paint([](float x, float y) { return CircleDistance(x, y, 9, 8, 3); }, Solid(Colour(255, 255, 255, 0.7f)));
    return canvas;
}

// A glass globe tinted by the level's result, with a highlight.
Canvas Globe(const Rgba& rim, const Rgba& top, const Rgba& bottom) {
    Canvas canvas(kGlobeSize, kGlobeSize);
    // With size 38 the centre is 19: the rim has radius 18, the glass 15.5, and the highlight of
    // radius 5 sits at (14, 13).
    const float c = kGlobeSize / 2.0f;
    canvas.Paint([=](float x, float y) { return CircleDistance(x, y, c, c, c - 1); }, Solid(rim));
    canvas.Paint([=](float x, float y) { return CircleDistance(x, y, c, c, c - 3.5f); },
                 Vertical(top, bottom, 3, kGlobeSize - 3));
    canvas.Paint([=](float x, float y) { return CircleDistance(x, y, c - 5, c - 6, 5); },
                 Solid(Colour(255, 255, 255, 0.55f)));
    return canvas;
}

// An iron padlock for a location not yet reached: a shackle over a body
// with a keyhole.
Canvas Padlock() {
    Canvas canvas(28, 32);
    const Rgba iron = Colour(70, 66, 64);
    canvas.Paint([](float x, float y) {
        // Above y 14 the shackle is a ring 4.4 pixels thick around radius 7.5. Below that, two
        // straight legs at x 14 ± 7.5 carry the ring's sides down into the body.
        float arc = std::fabs(CircleDistance(x, y, 14, 12, 7.5f)) - 2.2f;
        return y > 14 ? std::min(SegmentDistance(x, y, 6.5f, 12, 6.5f, 16), SegmentDistance(x, y, 21.5f, 12, 21.5f, 16)) - 2.2f
                      : arc;
    },
                 Solid(iron));
    // The dark body is painted after the shackle, so it hides the legs' ends.
    canvas.Paint([](float x, float y) { return RoundedBoxDistance(x, y, 2, 14, 26, 31, 3); }, Solid(Colour(40, 20, 8)));
    canvas.Paint([](float x, float y) { return RoundedBoxDistance(x, y, 3.5f, 15.5f, 24.5f, 29.5f, 2); },
                 Vertical(Colour(236, 196, 92), Colour(170, 120, 50), 15, 30));
    // The keyhole is a round hole joined to a slot that runs down from its centre.
    canvas.Paint([](float x, float y) {
        return std::min(CircleDistance(x, y, 14, 21, 2.6f), SegmentDistance(x, y, 14, 21, 14, 26) - 1.2f);
    },
                 Solid(Colour(40, 20, 8)));
    return canvas;
}

// A dot of the path: chocolate over land, lighter over the sea.
Canvas Dot(const Rgba& colour) {
    Canvas canvas(12, 12);
    // A translucent dark disc of radius 5 lies under the coloured disc of 3.8, giving either
    // colour a thin outline.
    canvas.Paint([](float x, float y) { return CircleDistance(x, y, 6, 6, 5); }, Solid(Colour(40, 20, 8, 0.8f)));
    canvas.Paint([](float x, float y) { return CircleDistance(x, y, 6, 6, 3.8f); }, Solid(colour));
    return canvas;
}

bool Write(const std::string& folder, const std::string& name, const Canvas& canvas) {
    return WritePng(folder + "/ui/map/" + name + ".png", canvas.Width(), canvas.Height(), canvas.ToBytes());
}

}  // namespace

bool WriteWorldMapArt(const std::string& folder) {
    // Every later step puts Write before && written, so one failed file does not stop the others
    // from being written; the result is true only if all of them succeed.
    bool written = Write(folder, "map", Map());
    // The script gives the frame order played forwards, 1 to 4, and backwards, 4 to 1.
    written = WriteFrameSheet(folder, "ui/map/pin_badge",
                              {kBadgeSize, kBadgeSize, kBadgeSize / 2, kBadgeSize / 2, kBadgeFrames, PaintBadge, nullptr},
                              "function DoAnim() frames{1,2,3,4} end function ReverseAnim() frames{4,3,2,1} end") &&
              written;
    written = Write(folder, "pin_head", PinHead()) && written;
    written = Write(folder, "globe_none", Globe(Colour(70, 70, 76), Colour(190, 190, 196), Colour(120, 120, 128))) &&
              written;
    written = Write(folder, "globe_current", Globe(Colour(120, 70, 20), Colour(255, 236, 150), Colour(236, 160, 50))) &&
              written;
    written = Write(folder, "globe_cleared", Globe(Colour(30, 80, 30), Colour(200, 246, 170), Colour(80, 170, 70))) &&
              written;
    written =
        Write(folder, "globe_mastered", Globe(Colour(40, 40, 110), Colour(206, 214, 255), Colour(110, 110, 220))) &&
        written;
    written = Write(folder, "padlock", Padlock()) && written;
    written = Write(folder, "dot", Dot(Colour(122, 72, 40))) && written;
    written = Write(folder, "dot_sea", Dot(Colour(250, 240, 220))) && written;
    return written;
}

}  // namespace makeimages
