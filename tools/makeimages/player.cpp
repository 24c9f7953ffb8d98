/*
 * Draws the chef who walks the shop as frame sheets of four frames each, written to the given
 * folder. For each of the side, front and back views it writes a body sheet and four arm sheets,
 * one for each arm, hanging or carrying. It also writes two idle sheets, a wave and a stretch,
 * which share one timed script. Every drawing function paints into frame pixels, and the Stride
 * and Bob values of the frame index drive the walk. The anchors of each sheet name the points
 * where other art attaches: the hands and the bucket.
 */
#include "tools/makeimages/player.h"

#include <string>
#include <vector>

#include "tools/makeimages/canvas.h"
#include "tools/makeimages/framesheet.h"

namespace makeimages {

namespace {

enum class View { kSide, kFront, kBack };

// Coordinates below are frame pixels with y growing downward, the hat's top at 0 and the feet near
// 95; only x is shifted by left to reach a frame's place on its sheet.
constexpr int kWidth = 56;
constexpr int kHeight = 100;
// The feet.
constexpr int kRegX = 28;
constexpr int kRegY = 96;
constexpr int kFrames = 4;
// An idle is a pose held for a moment: each frame shows a quarter second.
constexpr int kIdleFrameDelay = 250;

const Rgba kSkin = Colour(238, 198, 164);
const Rgba kJacket = Colour(250, 244, 232);
const Rgba kSleeve = Colour(236, 226, 208);
const Rgba kApron = Colour(120, 70, 40);
const Rgba kTrousers = Colour(62, 42, 32);
const Rgba kHair = Colour(92, 54, 30);
const Rgba kEyes = Colour(40, 24, 16);

// The stride: legs apart, together, the other way, together.
float Stride(int frame) {
    // Indexed directly, so frame must lie in 0 to kFrames - 1; the two zero entries are the frames
    // where the feet pass each other.
    static const float kStride[kFrames] = {0, 1, 0, -1};
    return kStride[frame];
}

// The body rises a pixel between the strides.
float Bob(int frame) { return Stride(frame) == 0 ? 0.0f : -1.0f; }

void Box(Canvas& sheet, float left, float x0, float y0, float x1, float y1, float radius, const Rgba& colour) {
    sheet.Paint([=](float x, float y) { return RoundedBoxDistance(x, y, left + x0, y0, left + x1, y1, radius); },
                Solid(colour));
}

void Disc(Canvas& sheet, float left, float cx, float cy, float radius, const Rgba& colour) {
    sheet.Paint([=](float x, float y) { return CircleDistance(x, y, left + cx, cy, radius); }, Solid(colour));
}

void Legs(Canvas& sheet, float left, View view, int frame) {
    float stride = Stride(frame);
    if (view == View::kSide) {
        // In the side view the legs part by five pixels each way: at stride 1 one leg spans x 29
        // to 36 and the other 19 to 26, and at stride 0 both overlap at 24 to 31.
        Box(sheet, left, 24 + stride * 5, 66, 31 + stride * 5, 95, 3, kTrousers);
        Box(sheet, left, 24 - stride * 5, 66, 31 - stride * 5, 95, 3, kTrousers);
        return;
    }
    // Seen from the front or the back a stride lifts one foot.
    Box(sheet, left, 19, 66, 26, stride > 0 ? 92 : 95, 3, kTrousers);
    // A lifted foot ends at 92 instead of 95. Stride 1 lifts the leg at x 19 to 26, stride -1
    // lifts this one, and stride 0 lifts neither.
    Box(sheet, left, 30, 66, 37, stride < 0 ? 92 : 95, 3, kTrousers);
}

void Head(Canvas& sheet, float left, View view, float bob) {
    // From the back the head disc takes the hair colour and no eyes are drawn; the side view gets
    // one eye toward larger x, the side where HandOf holds a carried hand.
    Disc(sheet, left, 28, 20 + bob, 11, view == View::kBack ? kHair : kSkin);
    // The chef's hat.
    Box(sheet, left, 18, 0 + bob, 38, 12 + bob, 5, kJacket);
    if (view == View::kFront) {
        Disc(sheet, left, 24, 21 + bob, 1.6f, kEyes);
        Disc(sheet, left, 32, 21 + bob, 1.6f, kEyes);
    } else if (view == View::kSide) {
        Disc(sheet, left, 34, 21 + bob, 1.6f, kEyes);
    }
}

void Body(Canvas& sheet, float left, View view, int frame) {
    // Bob is -1 on frames 1 and 3, where the stride is nonzero, so the jacket, apron and head are
    // drawn a pixel higher while the legs keep their y.
    float bob = Bob(frame);
    // The legs are painted first so that the jacket, which reaches down to y 72, covers their tops
    // from 66.
    Legs(sheet, left, view, frame);
    if (view == View::kSide) {
        Box(sheet, left, 19, 34 + bob, 37, 72 + bob, 7, kJacket);
        Box(sheet, left, 31, 46 + bob, 39, 74 + bob, 2, kApron);
    } else {
        Box(sheet, left, 15, 34 + bob, 41, 72 + bob, 8, kJacket);
        // The apron in front, its ties behind.
        if (view == View::kFront) Box(sheet, left, 19, 46 + bob, 37, 74 + bob, 3, kApron);
        if (view == View::kBack) Box(sheet, left, 15, 48 + bob, 41, 51 + bob, 1, kApron);
    }
    Head(sheet, left, view, bob);
}

// The hand of an arm, hanging or held out, in frame pixels.
struct Hand {
    float x;
    float y;
};

Hand HandOf(View view, bool leftArm, bool carrying, int frame) {
    float bob = Bob(frame);
    // In the side view a carried hand is held forward at x 46; a hanging hand swings against the
    // stride by three pixels, so stride 1 puts it at x 25. Both arms share the point.
    if (view == View::kSide) return carrying ? Hand{46, 47 + bob} : Hand{28 - Stride(frame) * 3, 64 + bob};
    // The front and back views both put the left arm at x 44 and the right at x 12; carrying only
    // raises the hand by ten pixels.
    float x = leftArm ? 44.0f : 12.0f;
    return carrying ? Hand{x, 54 + bob} : Hand{x, 64 + bob};
}

void Arm(Canvas& sheet, float left, View view, bool leftArm, bool carrying, int frame) {
    Hand hand = HandOf(view, leftArm, carrying, frame);
    float shoulder = 37 + Bob(frame);
    // A side carry is an upper arm down from the shoulder plus a forearm out to the hand. Every
    // other pose is one sleeve straight down to the hand: the right arm hanging in front spans x
    // 8.5 to 15.5, from y 37 to 64.
    if (view == View::kSide && carrying) {
        Box(sheet, left, 26, shoulder, 30, hand.y + 2, 2, kSleeve);
        Box(sheet, left, 26, hand.y - 3, hand.x, hand.y + 3, 3, kSleeve);
    } else {
        Box(sheet, left, hand.x - 3.5f, shoulder, hand.x + 3.5f, hand.y, 3, kSleeve);
    }
    Disc(sheet, left, hand.x, hand.y, 3.5f, kSkin);
}

std::vector<FrameAnchor> BodyAnchors(View view, int frame) {
    // Bob is 0 or -1, so the cast is exact. These points are fixed for each view and do not follow
    // HandOf; in the side view both hands share (30, 62).
    int bob = static_cast<int>(Bob(frame));
    if (view == View::kSide) return {{"lefthand", 30, 62 + bob}, {"righthand", 30, 62 + bob}, {"bucket", 40, 52 + bob}};
    return {{"lefthand", 44, 62 + bob}, {"righthand", 12, 62 + bob}, {"bucket", 28, 52 + bob}};
}

FrameSheet Sheet(std::function<void(Canvas&, float, int)> draw, std::function<std::vector<FrameAnchor>(int)> anchors) {
    return FrameSheet{kWidth, kHeight, kRegX, kRegY, kFrames, std::move(draw), std::move(anchors)};
}

// The waving idle: the right hand up by the head, swinging.
void Wave(Canvas& sheet, float left, int frame) {
    // Frame 0 holds the body and the hanging left arm still, so only the raised arm drawn below
    // changes with the frame.
    Body(sheet, left, View::kFront, 0);
    Arm(sheet, left, View::kFront, true, false, 0);
    // The swing runs 0, 3, 0, -3 over the four frames and moves the hand sideways around x 12,
    // above the shoulder.
    float swing = Stride(frame) * 3;
    Box(sheet, left, 9, 14 + swing, 15, 40, 3, kSleeve);
    Disc(sheet, left, 12 + swing, 13, 3.5f, kSkin);
}

// The stretching idle: both hands rise over the hat and come down.
void Stretch(Canvas& sheet, float left, int frame) {
    static const float kLift[kFrames] = {0, 20, 34, 20};
    Body(sheet, left, View::kFront, 0);
    for (float x : {12.0f, 44.0f}) {
        // Lifts of 0, 20, 34 and 20 put the hands at y 64, 34, 13 and 34, so frame 2 holds them
        // highest, just under the hat's bottom at 12.
        float hand = 64 - kLift[frame] * 1.5f;
        Box(sheet, left, x - 3.5f, hand, x + 3.5f, 40, 3, kSleeve);
        Disc(sheet, left, x, hand, 3.5f, kSkin);
    }
}

// Plays the idle's frames in turn at its own pace.
std::string IdleScript() {
    std::string played;
    // Lists frames 1 to kFrames once each; both idle sheets are given this same script.
    for (int frame = 1; frame <= kFrames; ++frame) AppendFrame(played, frame);
    return "function DoAnim() delay(" + std::to_string(kIdleFrameDelay) + ") frames{" + played + "} end";
}

}  // namespace

bool WritePlayer(const std::string& folder) {
    const struct {
        const char* name;
        View view;
    } views[] = {{"walkright", View::kSide}, {"walkfront", View::kFront}, {"walkback", View::kBack}};
    const std::string base = "shop/player/";
    bool written = true;
    for (const auto& walk : views) {
        View view = walk.view;
        // The write comes before && written, so every sheet is still attempted after an earlier
        // failure, and the result is false if any sheet fails.
        written = WriteFrameSheet(folder, base + walk.name,
                                  Sheet([=](Canvas& sheet, float left, int frame) { Body(sheet, left, view, frame); },
                                        [=](int frame) { return BodyAnchors(view, frame); })) &&
                  written;
        // There are four arm sheets per view, named like shop/player/left_arm_walkfront_carry.
        // With the body sheets that makes fifteen walking sheets, and the two idles bring the
        // total to seventeen.
        for (bool leftArm : {true, false}) {
            for (bool carrying : {false, true}) {
                std::string name = base + (leftArm ? "left_arm_" : "right_arm_") + walk.name + (carrying ? "_carry" : "");
                const char* point = leftArm ? "lefthand" : "righthand";
                auto draw = [=](Canvas& sheet, float left, int frame) { Arm(sheet, left, view, leftArm, carrying, frame); };
                auto anchors = [=](int frame) {
                    Hand hand = HandOf(view, leftArm, carrying, frame);
                    // The anchor is the hand's point truncated to whole pixels: a hanging side
                    // hand on a stride-1 frame at (25, 63) gives exactly that.
                    return std::vector<FrameAnchor>{{point, static_cast<int>(hand.x), static_cast<int>(hand.y)}};
                };
                written = WriteFrameSheet(folder, name, Sheet(draw, anchors)) && written;
            }
        }
    }
    // The idles pass nullptr for anchors and carry the shared idle script.
    written = WriteFrameSheet(folder, base + "idle_wave", Sheet(Wave, nullptr), IdleScript()) && written;
    written = WriteFrameSheet(folder, base + "idle_stretch", Sheet(Stretch, nullptr), IdleScript()) && written;
    return written;
}

}  // namespace makeimages
