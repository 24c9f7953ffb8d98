/*
 * Paints the shop's customers as layered shapes, each a distance function that the canvas fills
 * where it is negative, and writes them out as PNGs and frame sheets. A customer's body, head and
 * hat come from its Kind, and a mood's face is painted on the same 64 x 96 coordinates, so a face
 * picture written alone lies over any body. Idle sheets repaint body and face per frame with an
 * offset. The thought clouds, menu card, coins, sauce bottle and cup are drawn the same way, each
 * on its own small canvas. Every write runs even after an earlier one fails, and the result is
 * false if any failed.
 */
#include "tools/makeimages/customers.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/makeimages/canvas.h"
#include "tools/makeimages/framesheet.h"
#include "tools/makeimages/pngwriter.h"

namespace makeimages {
namespace {

// A customer bust: 64 x 96, standing on the middle of its bottom edge.
constexpr int kFigureWidth = 64;
constexpr int kFigureHeight = 96;
// Sets both the length of the bob and shake tables in PaintIdle and the number of frames in each
// idle sheet, so those tables must keep this many entries.
constexpr int kIdleFrames = 8;

// Picks a branch in PaintHat; kHood also gives PaintBody a hood behind the head.
enum class Hat { kCap, kSailor, kToque, kBeanie, kSouwester, kHood };
// kMenu is the face while reading the menu.
enum class Mood { kHappy, kNeutral, kAnnoyed, kAngry, kMenu };

// One customer's colours. The name becomes the prefix of its file names, so names must differ or
// files are overwritten. hatColour also colours the back of a hood, and trim colours the collar, a
// beanie's bobble and a hood's fur.
struct Kind {
    const char* name;
    Rgba jacket;
    Rgba trim;
    Hat hat;
    Rgba hatColour;
    Rgba skin;
    Rgba hair;
};

// The colour of every line on the face.
const Rgba kInk = Colour(58, 36, 30);

// Each entry gives one body picture and two idle sheets.
std::vector<Kind> Kinds() {
    return {
        {"student", Colour(70, 140, 128), Colour(236, 226, 200), Hat::kCap, Colour(204, 60, 60), Colour(240, 200, 170),
         Colour(90, 56, 32)},
        {"sailor", Colour(36, 52, 104), Colour(246, 246, 250), Hat::kSailor, Colour(246, 246, 250),
         Colour(222, 176, 140), Colour(40, 30, 24)},
        {"baker", Colour(244, 240, 232), Colour(206, 120, 70), Hat::kToque, Colour(252, 252, 250),
         Colour(236, 190, 160), Colour(150, 98, 50)},
        {"climber", Colour(226, 120, 40), Colour(60, 60, 70), Hat::kBeanie, Colour(120, 70, 150), Colour(200, 150, 112),
         Colour(60, 40, 26)},
        {"fisher", Colour(238, 196, 40), Colour(70, 70, 60), Hat::kSouwester, Colour(238, 196, 40),
         Colour(214, 166, 130), Colour(120, 110, 100)},
        {"scientist", Colour(196, 48, 44), Colour(80, 160, 170), Hat::kHood, Colour(196, 48, 44), Colour(246, 214, 190),
         Colour(200, 170, 110)},
        // The later locations' own, two each.
        {"porter", Colour(120, 80, 50), Colour(220, 180, 60), Hat::kBeanie, Colour(200, 50, 40), Colour(190, 140, 100),
         Colour(30, 24, 20)},
        {"monk", Colour(214, 104, 30), Colour(140, 30, 30), Hat::kHood, Colour(140, 30, 30), Colour(200, 150, 110),
         Colour(40, 30, 24)},
        {"diver", Colour(34, 36, 48), Colour(250, 120, 40), Hat::kCap, Colour(250, 200, 40), Colour(210, 160, 120),
         Colour(20, 16, 14)},
        {"painter", Colour(240, 232, 204), Colour(60, 120, 200), Hat::kCap, Colour(60, 120, 200), Colour(236, 196, 164),
         Colour(170, 80, 40)},
        {"ranger", Colour(70, 100, 60), Colour(200, 180, 140), Hat::kSouwester, Colour(96, 72, 42),
         Colour(220, 176, 140), Colour(110, 70, 40)},
        {"skier", Colour(40, 140, 220), Colour(246, 246, 250), Hat::kBeanie, Colour(246, 246, 250),
         Colour(244, 206, 180), Colour(230, 200, 120)},
        {"boatman", Colour(230, 220, 190), Colour(150, 90, 40), Hat::kSouwester, Colour(222, 200, 140),
         Colour(170, 120, 80), Colour(30, 24, 20)},
        {"botanist", Colour(110, 150, 80), Colour(240, 230, 200), Hat::kCap, Colour(200, 180, 120),
         Colour(240, 200, 170), Colour(200, 90, 50)},
        {"trader", Colour(40, 70, 150), Colour(230, 190, 70), Hat::kHood, Colour(40, 70, 150), Colour(180, 126, 90),
         Colour(30, 24, 20)},
        {"nomad", Colour(220, 200, 160), Colour(150, 60, 40), Hat::kHood, Colour(240, 236, 220), Colour(160, 110, 76),
         Colour(30, 24, 20)},
    };
}

// The name goes into the face picture's file name, as face_<name>.
struct NamedMood {
    const char* name;
    Mood mood;
};
const NamedMood kMoods[] = {{"happy", Mood::kHappy},
                            {"neutral", Mood::kNeutral},
                            {"annoyed", Mood::kAnnoyed},
                            {"angry", Mood::kAngry},
                            {"menu", Mood::kMenu}};

// The distance to a stroke of the width between two points.
float SegmentDistance(float x, float y, float ax, float ay, float bx, float by, float width) {
    // Projects the point onto the line through a and b, and clamps t to 0..1 so that past either
    // end the distance is to that end, giving round caps. Taking half the width away makes it
    // negative inside the stroke. For a stroke from (0,0) to (10,0) of width 2, the point (5,3)
    // gives t 0.5 and 3 - 1 = 2; the point (14,0) gives t 1 and 4 - 1 = 3.
    float dx = bx - ax, dy = by - ay;
    float t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(x - ax - t * dx, y - ay - t * dy) - width * 0.5f;
}

// A shape moved by (dx, dy).
using Shape = std::function<float(float, float)>;
// Reads the shape at the point moved back by (dx, dy), so what it draws appears moved forward by
// that much. The shape is captured by value, so the result outlives the argument.
Shape Moved(float dx, float dy, Shape shape) {
    return [=](float x, float y) { return shape(x - dx, y - dy); };
}

// Painted after the head so the hat covers it. The rim colour is the hat colour mixed with black
// at 0.25.
void PaintHat(Canvas& canvas, const Kind& kind, float dx, float dy) {
    const Rgba rim = Mix(kind.hatColour, Colour(0, 0, 0), 0.25f);
    auto paint = [&](Shape shape, const Rgba& colour) { canvas.Paint(Moved(dx, dy, shape), Solid(colour)); };
    switch (kind.hat) {
        case Hat::kCap:
            // Taking the larger of the two distances keeps only where both are inside: the rounded
            // box above y = 32, the crown of the cap.
            paint([](float x, float y) { return std::max(RoundedBoxDistance(x, y, 17, 21, 47, 40, 13), y - 32); },
                  kind.hatColour);
            // The peak juts out to the right of the crown, which ends at x = 47.
            paint([](float x, float y) { return RoundedBoxDistance(x, y, 30, 29, 54, 34, 2.5f); }, rim);
            break;
        case Hat::kSailor:
            paint([](float x, float y) { return RoundedBoxDistance(x, y, 18, 22, 46, 33, 5); }, kind.hatColour);
            // A band in the jacket's colour across the bottom of the hat, from y = 29 to 33.
            paint([](float x, float y) { return RoundedBoxDistance(x, y, 18, 29, 46, 33, 2); }, kind.jacket);
            break;
        case Hat::kToque:
            for (float cx : {24.0f, 32.0f, 40.0f}) {
                // Three puffs along the top, the middle one raised to y = 9 and the outer ones at
                // 13.
                paint([=](float x, float y) { return CircleDistance(x, y, cx, cx == 32.0f ? 9.0f : 13.0f, 9); },
                      kind.hatColour);
            }
            // The body of the toque under the puffs; the rim band follows over its lower part.
            paint([](float x, float y) { return RoundedBoxDistance(x, y, 19, 12, 45, 32, 6); }, kind.hatColour);
            paint([](float x, float y) { return RoundedBoxDistance(x, y, 19, 25, 45, 32, 3); }, rim);
            break;
        case Hat::kBeanie:
            // Cut at y = 34 like the cap, but taller and rounder.
            paint([](float x, float y) { return std::max(RoundedBoxDistance(x, y, 17, 19, 47, 44, 14), y - 34); },
                  kind.hatColour);
            // Half a pixel wider each side than the beanie so the rim stands out from it.
            paint([](float x, float y) { return RoundedBoxDistance(x, y, 16.5f, 29, 47.5f, 35, 3); }, rim);
            paint([](float x, float y) { return CircleDistance(x, y, 32, 18, 4.5f); }, kind.trim);
            break;
        case Hat::kSouwester:
            paint([](float x, float y) { return RoundedBoxDistance(x, y, 19, 20, 45, 34, 9); }, kind.hatColour);
            // The brim runs from x = 11 to 53, well past the crown's 19 to 45.
            paint([](float x, float y) { return RoundedBoxDistance(x, y, 11, 30, 53, 36, 3); }, rim);
            break;
        case Hat::kHood:
            // The fur rim of the hood behind the head.
            paint([](float x, float y) { return std::fabs(CircleDistance(x, y, 32, 41, 15.5f)) - 2.5f; }, kind.trim);
            break;
    }
}

// The body, the head and the hat, without the face.
void PaintBody(Canvas& canvas, const Kind& kind, float dx, float dy) {
    // The jacket mixed with black at 0.3, for the bottom of its gradient.
    const Rgba shade = Mix(kind.jacket, Colour(0, 0, 0), 0.3f);
    // The torso runs past the bottom of the 96 high frame and is cut off by it. The gradient's
    // ends move with dy so the shading follows a bobbing body.
    canvas.Paint(Moved(dx, dy, [](float x, float y) { return RoundedBoxDistance(x, y, 9, 61, 55, 112, 17); }),
                 Vertical(kind.jacket, shade, 60.0f + dy, 96.0f + dy));
    // The collar in the trim colour, over the top of the jacket.
    canvas.Paint(Moved(dx, dy, [](float x, float y) { return RoundedBoxDistance(x, y, 24, 57, 40, 67, 4); }),
                 Solid(kind.trim));
    if (kind.hat == Hat::kHood) {
        // The back of the hood, cut at y = 58, is painted before hair and head so both lie over
        // it.
        canvas.Paint(Moved(dx, dy, [](float x, float y) { return std::max(CircleDistance(x, y, 32, 41, 19), y - 58); }),
                     Solid(kind.hatColour));
    }
    // The hair circle sits higher and is larger than the head, so after the head it shows only
    // around the top and sides.
    canvas.Paint(Moved(dx, dy, [](float x, float y) { return CircleDistance(x, y, 32, 38, 15); }), Solid(kind.hair));
    // The ears' centres lie just inside the head's edges at x = 19 and 45, so the head covers
    // their inner halves.
    for (float ear : {19.5f, 44.5f}) {
        canvas.Paint(Moved(dx, dy, [=](float x, float y) { return CircleDistance(x, y, ear, 43, 3); }),
                     Solid(kind.skin));
    }
    canvas.Paint(Moved(dx, dy, [](float x, float y) { return CircleDistance(x, y, 32, 42, 13); }), Solid(kind.skin));
    // The hat comes last so it covers hair and forehead.
    PaintHat(canvas, kind, dx, dy);
}

// Eyes, brows, mouth and cheeks of the mood, on the head of the body.
void PaintFace(Canvas& canvas, Mood mood, float dx, float dy) {
    // The mood's lines use the same head coordinates as PaintBody, so the same dx and dy keep the
    // face on the head.
    auto paint = [&](Shape shape, const Rgba& colour) { canvas.Paint(Moved(dx, dy, shape), Solid(colour)); };
    // Reading the menu, the eyes look up.
    float eyeY = mood == Mood::kMenu ? 39.5f : 41.5f;
    // Eyes at x = 27 and 37, either side of the head's middle at 32.
    for (float eye : {27.0f, 37.0f}) {
        paint([=](float x, float y) { return CircleDistance(x, y, eye, eyeY, 1.8f); }, kInk);
    }
    switch (mood) {
        case Mood::kHappy:
            // A ring of radius 5 around (32, 45), 2.2 thick, with the part above y = 46 cut away,
            // leaves the lower arc as a smile.
            paint([](float x, float y) { return std::max(std::fabs(CircleDistance(x, y, 32, 45, 5)) - 1.1f, 46 - y); },
                  kInk);
            break;
        case Mood::kNeutral:
            // A flat bar, 8 wide and 1.6 high.
            paint([](float x, float y) { return RoundedBoxDistance(x, y, 28, 49, 36, 50.6f, 0.8f); }, kInk);
            break;
        case Mood::kAnnoyed:
            // A ring whose centre lies below the mouth, with everything below y = 51 cut away,
            // leaves its upper arc as a frown.
            paint(
                [](float x, float y) { return std::max(std::fabs(CircleDistance(x, y, 32, 54, 4.5f)) - 1.0f, y - 51); },
                kInk);
            // The two brows slope down towards the nose.
            paint([](float x, float y) { return SegmentDistance(x, y, 24, 36.5f, 30, 37.5f, 1.4f); }, kInk);
            paint([](float x, float y) { return SegmentDistance(x, y, 34, 37.5f, 40, 36.5f, 1.4f); }, kInk);
            break;
        case Mood::kAngry:
            // A wider, thicker frown than the annoyed one.
            paint([](float x,
                     float y) { return std::max(std::fabs(CircleDistance(x, y, 32, 55, 5.5f)) - 1.3f, y - 51.5f); },
                  kInk);
            // The brows slope more steeply and are thicker than the annoyed ones.
            paint([](float x, float y) { return SegmentDistance(x, y, 24, 35, 30, 38.5f, 1.8f); }, kInk);
            paint([](float x, float y) { return SegmentDistance(x, y, 34, 38.5f, 40, 35, 1.8f); }, kInk);
            for (float cheek : {24.5f, 39.5f}) {
                // Red at 0.4 alpha, so the skin shows through the cheeks.
                paint([=](float x, float y) { return CircleDistance(x, y, cheek, 47, 3.5f); },
                      Colour(220, 40, 40, 0.4f));
            }
            break;
        case Mood::kMenu:
            // A small ring, an open mouth.
            paint([](float x, float y) { return std::fabs(CircleDistance(x, y, 32, 50, 2)) - 0.8f; }, kInk);
            break;
    }
}

// The folder is joined straight to the name, so it must end with a separator.
bool Write(const std::string& folder, const std::string& name, const Canvas& canvas) {
    return WritePng(folder + name + ".png", canvas.Width(), canvas.Height(), canvas.ToBytes());
}

// A happy customer bobs and waves; an angry one shakes, flushed.
void PaintIdle(Canvas& sheet, float left, const Kind& kind, bool angry, int frame) {
    // Indexed by frame, so frame must lie in 0..kIdleFrames - 1. Negative y is up: a happy
    // customer rises 4 pixels and comes back twice per cycle.
    const float bob[kIdleFrames] = {0, -2, -4, -2, 0, -2, -4, -2};
    const float shake[kIdleFrames] = {0, -2, 0, 2, 0, -2, 0, 2};
    // An angry customer only shakes sideways and a happy one only bobs up and down; left puts the
    // figure in its frame's column.
    float dx = left + (angry ? shake[frame] : 0), dy = angry ? 0 : bob[frame];
    PaintBody(sheet, kind, dx, dy);
    PaintFace(sheet, angry ? Mood::kAngry : Mood::kHappy, dx, dy);
    // The red wash over the head circle is painted after the face so it tints the eyes and brows
    // too.
    if (angry) {
        sheet.Paint(Moved(dx, dy, [](float x, float y) { return CircleDistance(x, y, 32, 42, 13); }),
                    Solid(Colour(230, 40, 30, 0.18f)));
        return;
    }
    // The hand moves three times as far as the bob: a bob of -4 puts it at y = 48, a bob of 0 at
    // 60.
    const float hand = 60.0f + 3.0f * bob[frame];
    // The arm and hand are moved by left alone, not dy, so the wave is set by the hand's own
    // height rather than carried by the bob. The arm ends 4 below the hand's centre, under it.
    sheet.Paint(Moved(left, 0, [=](float x, float y) { return SegmentDistance(x, y, 50, 80, 55, hand + 4, 7); }),
                Solid(kind.jacket));
    sheet.Paint(Moved(left, 0, [=](float x, float y) { return CircleDistance(x, y, 55, hand, 4.5f); }),
                Solid(kind.skin));
}

// The cloud, 104 x 88, tail down to the left, in the mood's colour.
void PaintCloud(Canvas& sheet, const Rgba& colour) {
    // The smallest distance of all the parts is their union: a rounded box with three bumps on top
    // and two dots trailing to the lower left as the tail.
    auto cloud = [](float x, float y) {
        float d = RoundedBoxDistance(x, y, 14, 28, 92, 66, 18);
        d = std::min(d, CircleDistance(x, y, 34, 30, 20));
        d = std::min(d, CircleDistance(x, y, 58, 24, 22));
        d = std::min(d, CircleDistance(x, y, 80, 36, 17));
        d = std::min(d, CircleDistance(x, y, 16, 76, 6));
        return std::min(d, CircleDistance(x, y, 6, 84, 3.5f));
    };
    // Taking 1.5 from the distance grows the cloud by 1.5 pixels; painted dark first, it is left
    // as a border once the cloud is painted over it.
    sheet.Paint([&](float x, float y) { return cloud(x, y) - 1.5f; }, Solid(Colour(96, 92, 110)));
    sheet.Paint(cloud, Vertical(colour, Mix(colour, Colour(180, 180, 196), 0.25f), 4.0f, 84.0f));
}

// Closed (the cover) and open (the chocolates listed), 40 x 48.
void PaintMenuCard(Canvas& sheet, float left, bool open) {
    // The card is moved by left only; frame 0 of its sheet is the closed card and frame 1 the open
    // one.
    auto paint = [&](Shape shape, const Brush& brush) { sheet.Paint(Moved(left, 0, shape), brush); };
    if (!open) {
        // The cover darkens downwards, with a gold label near its top.
        paint([](float x, float y) { return RoundedBoxDistance(x, y, 2, 2, 38, 46, 4); },
              Vertical(Colour(122, 72, 40), Colour(70, 38, 22), 2, 46));
        paint([](float x, float y) { return RoundedBoxDistance(x, y, 8, 10, 32, 16, 2); }, Solid(Colour(226, 182, 98)));
        return;
    }
    // A brown card with a cream page 2 pixels inside it, leaving a brown border.
    paint([](float x, float y) { return RoundedBoxDistance(x, y, 2, 2, 38, 46, 4); }, Solid(Colour(122, 72, 40)));
    paint([](float x, float y) { return RoundedBoxDistance(x, y, 4, 4, 36, 44, 3); }, Solid(Colour(253, 246, 230)));
    for (int row = 0; row < 4; ++row) {
        // Rows start at y = 10, 18.5, 27 and 35.5, each a dot and a line of text.
        const float top = 10.0f + 8.5f * static_cast<float>(row);
        paint([=](float x, float y) { return CircleDistance(x, y, 11, top + 1.5f, 2.6f); }, Solid(Colour(90, 50, 28)));
        paint([=](float x, float y) { return RoundedBoxDistance(x, y, 16, top, 32, top + 2.5f, 1); },
              Solid(Colour(150, 120, 96)));
    }
}

// A sheet of frames of one size that all have the same points.
FrameSheet Sheet(int width, int height, int regx, int regy, int count,
                 std::function<void(Canvas& sheet, float left, int frame)> draw,
                 std::vector<FrameAnchor> anchors = {}) {
    // The anchors are copied into the function, which ignores the frame and returns the same list
    // for every frame.
    return {width, height, regx, regy, count, std::move(draw), [anchors](int) { return anchors; }};
}

// A gold coin on its edge, seen a little from above.
Canvas Coin() {
    // The darker box painted first reaches lower than the face painted over it, so only its bottom
    // shows, as the coin's edge.
    Canvas canvas(22, 12);
    canvas.Paint([](float x, float y) { return RoundedBoxDistance(x, y, 1, 3, 21, 11, 4); },
                 Solid(Colour(166, 120, 30)));
    canvas.Paint([](float x, float y) { return RoundedBoxDistance(x, y, 1, 1, 21, 8, 3.5f); },
                 Vertical(Colour(255, 226, 120), Colour(214, 164, 46), 1, 8));
    // A darker mark on the face of the coin.
    canvas.Paint([](float x, float y) { return RoundedBoxDistance(x, y, 8, 3.5f, 14, 5.5f, 1); },
                 Solid(Colour(190, 140, 36)));
    return canvas;
}

// A small pile of coins.
Canvas CoinPile() {
    Canvas canvas(36, 22);
    // Each coin is painted over the ones before it, so the last in the list lies on top; the last,
    // at (20, 1), reaches x = 35, the canvas's right edge.
    const float coins[][2] = {{1, 9}, {14, 10}, {7, 4}, {20, 1}};
    for (const auto& at : coins) {
        const float left = at[0], top = at[1];
        canvas.Paint(
            [=](float x, float y) { return RoundedBoxDistance(x, y, left, top + 2, left + 15, top + 11, 3.5f); },
            Solid(Colour(166, 120, 30)));
        canvas.Paint([=](float x, float y) { return RoundedBoxDistance(x, y, left, top, left + 15, top + 7, 3.5f); },
                     Vertical(Colour(255, 226, 120), Colour(214, 164, 46), top, top + 7));
    }
    return canvas;
}

// The body first, then the neck over its top, the cap over the neck, and a label across the body.
Canvas SauceBottle() {
    Canvas canvas(28, 48);
    canvas.Paint([](float x, float y) { return RoundedBoxDistance(x, y, 4, 16, 24, 47, 6); },
                 Vertical(Colour(176, 40, 52), Colour(110, 20, 30), 16, 47));
    canvas.Paint([](float x, float y) { return RoundedBoxDistance(x, y, 10, 5, 18, 18, 2); },
                 Solid(Colour(150, 30, 40)));
    canvas.Paint([](float x, float y) { return RoundedBoxDistance(x, y, 9, 1, 19, 7, 2); },
                 Solid(Colour(240, 236, 226)));
    canvas.Paint([](float x, float y) { return RoundedBoxDistance(x, y, 6, 26, 22, 36, 2); },
                 Solid(Colour(250, 240, 220)));
    return canvas;
}

// The handle ring is painted first so the cup covers its left half.
Canvas DrinkCup() {
    Canvas canvas(32, 40);
    canvas.Paint([](float x, float y) { return std::fabs(CircleDistance(x, y, 26, 22, 5)) - 1.8f; },
                 Solid(Colour(232, 226, 214)));
    canvas.Paint([](float x, float y) { return RoundedBoxDistance(x, y, 3, 10, 25, 38, 5); },
                 Vertical(Colour(250, 248, 242), Colour(214, 206, 190), 10, 38));
    // The drink's surface across the top of the cup.
    canvas.Paint([](float x, float y) { return RoundedBoxDistance(x, y, 5, 10, 23, 15, 2); },
                 Solid(Colour(110, 62, 34)));
    for (float cx : {10.0f, 16.0f}) {
        // Two faint strokes of steam rising and leaning right.
        canvas.Paint([=](float x, float y) { return SegmentDistance(x, y, cx, 7, cx + 2, 1, 1.6f); },
                     Solid(Colour(200, 200, 210, 0.7f)));
    }
    return canvas;
}

}  // namespace

// The single pictures go under base, while sheets is relative to the folder because
// WriteFrameSheet joins folder and path itself. Each call is on the left of the &&, so it still
// runs after an earlier failure, and written turns false if any fails.
bool WriteCustomerArt(const std::string& folder) {
    const std::string base = folder + "/shop/customers/";
    const std::string sheets = "shop/customers/";
    // The registration point is the middle of the bottom edge, where the figure stands.
    const int regx = kFigureWidth / 2, regy = kFigureHeight;
    bool written = true;
    for (const Kind& kind : Kinds()) {
        const std::string prefix = std::string(kind.name) + "_";
        // Drawn without offset and without a face, which is written apart.
        Canvas body(kFigureWidth, kFigureHeight);
        PaintBody(body, kind, 0, 0);
        written = Write(base, prefix + "body", body) && written;
        for (bool angry : {false, true}) {
            // The kind is captured by reference, which holds because the sheet is drawn and
            // written within this pass of the loop.
            auto draw = [&kind, angry](Canvas& sheet, float left, int frame) {
                PaintIdle(sheet, left, kind, angry, frame);
            };
            written = WriteFrameSheet(folder, sheets + prefix + (angry ? "idle_angry" : "idle_happy"),
                                      Sheet(kFigureWidth, kFigureHeight, regx, regy, kIdleFrames, draw)) &&
                      written;
        }
    }
    for (const NamedMood& mood : kMoods) {
        Canvas face(kFigureWidth, kFigureHeight);
        PaintFace(face, mood.mood, 0, 0);
        written = Write(base, std::string("face_") + mood.name, face) && written;
    }
    // Where the customer stands, clear, with the point its bubble hangs from
    // beside the right of its head, low enough that the level's panels along
    // the top of the screen leave the cloud in view.
    written = WriteFrameSheet(folder, sheets + "customer_base",
                              Sheet(2, 2, 1, 1, 1, [](Canvas&, float, int) {}, {{"bubble_single", 23, -56}})) &&
              written;
    const struct {
        const char* name;
        Rgba colour;
    } clouds[] = {{"happy", Colour(255, 255, 255)},
                  {"content", Colour(250, 246, 230)},
                  {"neutral", Colour(234, 234, 238)},
                  {"annoyed", Colour(255, 226, 196)},
                  {"angry", Colour(255, 200, 200)}};
    // Items sit on the cloud's middle: the chocolate's 64 x 64 picture and the
    // sauce bottle by their middles, the menu card by its top left corner.
    const std::vector<FrameAnchor> slots = {{"chocolate", 52, 42}, {"menu", 32, 18}, {"sauce", 55, 47}};
    for (const auto& cloud : clouds) {
        const Rgba colour = cloud.colour;
        auto draw = [colour](Canvas& sheet, float, int) { PaintCloud(sheet, colour); };
        written = WriteFrameSheet(folder, sheets + "bubble_" + cloud.name, Sheet(104, 88, 6, 86, 1, draw, slots)) &&
                  written;
    }
    // Frame 1 is the open card, frame 0 the closed one.
    auto card = [](Canvas& sheet, float left, int frame) { PaintMenuCard(sheet, left, frame == 1); };
    written = WriteFrameSheet(folder, sheets + "menu_card", Sheet(40, 48, 0, 0, 2, card)) && written;
    written = Write(base, "coin", Coin()) && written;
    written = Write(base, "coin_pile", CoinPile()) && written;
    written = Write(base, "sauce_bottle", SauceBottle()) && written;
    // The last write runs first in this return, so its result joins the rest as the others did.
    return Write(base, "drink_cup", DrinkCup()) && written;
}

}  // namespace makeimages
