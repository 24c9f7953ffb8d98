#include "tools/makeimages/shopfloor.h"

#include <cmath>
#include <vector>

#include "tools/makeimages/canvas.h"
#include "tools/makeimages/pngwriter.h"

namespace makeimages {
namespace {

constexpr float kPi = 3.14159265f;
// The front of the counters, where the floor begins.
constexpr float kCounterFront = 262.0f;
constexpr float kBenchTop = 528.0f;
constexpr int kHudDial = 32;
// The middle of a dial and the radius of its face.
constexpr float kDialMiddle = kHudDial / 2.0f;
constexpr float kDialRadius = kDialMiddle - 2.0f;
constexpr int kGaugeIcon = 28;

// A cream wall with a wainscot, a tiled floor, the round island mid-floor
// and the machines' bench along the bottom.
Canvas Floor() {
    Canvas canvas(800, 600);
    canvas.FillVertical(Colour(244, 228, 204), Colour(226, 202, 170));
    canvas.Paint([](float, float y) { return 120.0f - y; }, Vertical(Colour(196, 150, 110), Colour(170, 120, 84), 120, 190));
    canvas.Paint([](float, float y) { return kCounterFront - y; },
                 [](float x, float y) {
                     bool dark = (static_cast<int>(x / 40.0f) + static_cast<int>(y / 40.0f)) % 2 == 0;
                     return dark ? Colour(188, 150, 118) : Colour(214, 182, 150);
                 });
    canvas.Paint([](float x, float y) { return CircleDistance(x, (y - 420.0f) * 1.8f + 420.0f, 400, 420, 70); },
                 Vertical(Colour(176, 112, 66), Colour(112, 66, 34), 380, 460));
    auto bench = [](float x, float y) { return RoundedBoxDistance(x, y, 40, kBenchTop, 760, 640, 10); };
    canvas.Paint([&](float x, float y) { return bench(x, y) - 2.0f; }, Solid(Colour(66, 36, 18)));
    canvas.Paint(bench, Vertical(Colour(190, 190, 196), Colour(130, 130, 138), kBenchTop, 600));
    return canvas;
}

// The clock's face, which the sweep reveals as the time runs.
Canvas ClockSweep() {
    Canvas canvas(kHudDial, kHudDial);
    canvas.Paint([](float x, float y) { return CircleDistance(x, y, kDialMiddle, kDialMiddle, kDialRadius); },
                 Vertical(Colour(255, 236, 180), Colour(240, 196, 110), 2, kHudDial - 2));
    return canvas;
}

// The clock's face under the sweep: whole, so the sign's frame does not
// show through the clock.
Canvas ClockFace() {
    Canvas canvas(kHudDial, kHudDial);
    canvas.Paint([](float x, float y) { return CircleDistance(x, y, kDialMiddle, kDialMiddle, kDialRadius + 1); },
                 Vertical(Colour(150, 100, 60), Colour(110, 70, 40), 1, kHudDial - 1));
    return canvas;
}

// The clock's rim with twelve ticks, over the sweep.
Canvas ClockRing() {
    Canvas canvas(kHudDial, kHudDial);
    canvas.Paint([](float x, float y) { return std::fabs(CircleDistance(x, y, kDialMiddle, kDialMiddle, kDialRadius)) - 1.5f; },
                 Solid(Colour(74, 40, 20)));
    for (int tick = 0; tick < 12; ++tick) {
        float angle = static_cast<float>(tick) * kPi / 6.0f;
        float dx = std::sin(angle);
        float dy = -std::cos(angle);
        const float inner = kDialRadius - 4.0f;
        const float outer = kDialRadius - 1.5f;
        canvas.Paint([=](float x, float y) {
            return SegmentDistance(x, y, kDialMiddle + inner * dx, kDialMiddle + inner * dy, kDialMiddle + outer * dx,
                                   kDialMiddle + outer * dy) - 0.8f;
        },
                     Solid(Colour(74, 40, 20)));
    }
    return canvas;
}

// A dial's face: a rim, a face coloured from left to right, the needle's hub.
Canvas DialFace(const Rgba& rim, const Rgba& left, const Rgba& right) {
    Canvas canvas(kHudDial, kHudDial);
    canvas.Paint([](float x, float y) { return CircleDistance(x, y, kDialMiddle, kDialMiddle, kDialRadius + 1); },
                 Solid(rim));
    canvas.Paint([](float x, float y) { return CircleDistance(x, y, kDialMiddle, kDialMiddle, kDialRadius - 1); },
                 [=](float x, float) { return Mix(left, right, x / static_cast<float>(kHudDial)); });
    canvas.Paint([](float x, float y) { return CircleDistance(x, y, kDialMiddle, kDialMiddle, 3); }, Solid(Colour(74, 40, 20)));
    return canvas;
}

// The dial's needle, pointing up from its foot.
Canvas DialNeedle() {
    Canvas canvas(4, 15);
    canvas.Paint([](float x, float y) { return SegmentDistance(x, y, 2, 1.5f, 2, 13.5f) - 1.5f; }, Solid(Colour(40, 20, 8)));
    return canvas;
}

enum class Mark { kBar, kTick, kCross, kStar };

// The progress signs: a coin with a bar short of the goal, a gold coin
// ticked past it, a gold coin with a star past mastery, and a red cross face
// for the angry customers of endless mode.
Canvas GaugeIcon(const Rgba& rim, const Rgba& face, Mark mark) {
    Canvas canvas(kGaugeIcon, kGaugeIcon);
    const float middle = kGaugeIcon / 2.0f;
    canvas.Paint([=](float x, float y) { return CircleDistance(x, y, middle, middle, middle - 1); }, Solid(rim));
    canvas.Paint([=](float x, float y) { return CircleDistance(x, y, middle, middle, middle - 4); }, Solid(face));
    const float arm = middle / 2.5f;
    auto stroke = [&](float x0, float y0, float x1, float y1, float width) {
        canvas.Paint([=](float x, float y) { return SegmentDistance(x, y, x0, y0, x1, y1) - width; }, Solid(rim));
    };
    switch (mark) {
    case Mark::kCross:
        stroke(middle - arm, middle - arm, middle + arm, middle + arm, 2.0f);
        stroke(middle + arm, middle - arm, middle - arm, middle + arm, 2.0f);
        break;
    case Mark::kTick:
        stroke(middle - arm, middle, middle - arm / 3, middle + arm * 0.8f, 1.8f);
        stroke(middle - arm / 3, middle + arm * 0.8f, middle + arm, middle - arm, 1.8f);
        break;
    case Mark::kBar:
        stroke(middle, middle - arm - 1, middle, middle + arm + 1, 1.5f);
        break;
    case Mark::kStar: {
        // Five points, the first straight up, every other corner inward.
        std::vector<Point> corners;
        for (int corner = 0; corner < 10; ++corner) {
            const float angle = static_cast<float>(corner) * 3.14159265f / 5.0f;
            const float reach = corner % 2 == 0 ? middle - 5.0f : (middle - 5.0f) * 0.45f;
            corners.push_back({middle + reach * std::sin(angle), middle + 1.0f - reach * std::cos(angle)});
        }
        canvas.Paint([=](float x, float y) { return PolygonDistance(x, y, corners); }, Solid(rim));
        break;
    }
    }
    return canvas;
}

bool Write(const std::string& folder, const char* name, const Canvas& canvas) {
    return WritePng(folder + "/" + name, canvas.Width(), canvas.Height(), canvas.ToBytes());
}

}  // namespace

bool WriteShopFloorArt(const std::string& folder) {
    bool written = Write(folder, "shop/floor.png", Floor());
    written = Write(folder, "shop/hud/clock_face.png", ClockFace()) && written;
    written = Write(folder, "shop/hud/clock_sweep.png", ClockSweep()) && written;
    written = Write(folder, "shop/hud/clock_ring.png", ClockRing()) && written;
    // To the goal: from bronze to gold. To mastery: green ringed in gold.
    // The anger of endless mode: from green to red.
    written = Write(folder, "shop/hud/dial_face_goal.png",
                    DialFace(Colour(74, 40, 20), Colour(150, 96, 56), Colour(246, 200, 80))) && written;
    written = Write(folder, "shop/hud/dial_face_mastery.png",
                    DialFace(Colour(236, 184, 40), Colour(150, 214, 120), Colour(40, 150, 60))) && written;
    written = Write(folder, "shop/hud/dial_face_anger.png",
                    DialFace(Colour(74, 40, 20), Colour(90, 170, 80), Colour(214, 60, 40))) && written;
    written = Write(folder, "shop/hud/dial_needle.png", DialNeedle()) && written;
    written = Write(folder, "shop/hud/gauge_below.png", GaugeIcon(Colour(110, 80, 50), Colour(196, 170, 130), Mark::kBar)) && written;
    written = Write(folder, "shop/hud/gauge_past.png", GaugeIcon(Colour(150, 100, 20), Colour(250, 210, 80), Mark::kTick)) && written;
    written = Write(folder, "shop/hud/gauge_mastered.png", GaugeIcon(Colour(150, 100, 20), Colour(250, 210, 80), Mark::kStar)) && written;
    written = Write(folder, "shop/hud/gauge_anger.png", GaugeIcon(Colour(150, 30, 20), Colour(236, 110, 90), Mark::kCross)) && written;
    return written;
}

}  // namespace makeimages
