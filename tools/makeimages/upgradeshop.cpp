/*
 * Draws the upgrade shop's art and writes it as PNG files under folder/ui/upgrades: plain rounded
 * panels for the tabs, buy buttons, category toggles and scroll rail, and one 64 x 64 thumbnail
 * per upgrade. WriteUpgradeShopArt paints each Look through Panel, then walks the list from
 * Thumbs, where Thumbnail lays a Panel tile, calls the entry's picture function, adds pips and an
 * optional rosette, and ThumbName picks the file name. The small Shape helpers wrap the canvas's
 * distance functions so that the picture functions can pass shapes to Outlined, which paints each
 * one twice to give it a dark edge.
 */
#include "tools/makeimages/upgradeshop.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "tools/makeimages/canvas.h"
#include "tools/makeimages/optioncolours.h"
#include "tools/makeimages/pngwriter.h"

namespace makeimages {
namespace {

constexpr int kTabWidth = 290;
constexpr int kTabHeight = 130;
constexpr int kThumbnailSize = 64;

// A rounded panel filling the canvas, lighter at its top, with a darker rim.
Canvas Panel(int width, int height, float radius, const Rgba& colour) {
    Canvas canvas(width, height);
    float w = static_cast<float>(width);
    float h = static_cast<float>(height);
    // The outer box covers the whole canvas in the colour mixed toward black at 0.35, and the
    // inner box, inset by 2 on each side, is painted over it, so only a 2 pixel darker rim stays
    // visible.
    canvas.Paint([=](float x, float y) { return RoundedBoxDistance(x, y, 0, 0, w, h, radius); },
                 Solid(Mix(colour, Colour(0, 0, 0), 0.35f)));
    // The gradient runs from the colour mixed toward white at top (y = 2) to the plain colour at
    // bottom (h - 2), which lightens the panel's top.
    canvas.Paint([=](float x, float y) { return RoundedBoxDistance(x, y, 2, 2, w - 2, h - 2, radius - 2); },
                 Vertical(Mix(colour, Colour(255, 255, 255), 0.35f), colour, 2, h - 2));
    return canvas;
}

// The middle of a thumbnail, 32 for the 64 pixel size, used to centre shapes on both axes.
constexpr float kMid = kThumbnailSize / 2.0f;
const Rgba kCream = Colour(255, 246, 226);
const Rgba kOutline = Colour(60, 34, 20);

using Shape = std::function<float(float x, float y)>;

// A shape in its colour inside a dark outline.
void Outlined(Canvas& canvas, const Shape& shape, const Rgba& colour) {
    // The outline pass grows the shape by 1.5 pixels and is painted first, so the fill painted
    // next over the original shape leaves a 1.5 pixel dark border.
    canvas.Paint([&](float x, float y) { return shape(x, y) - 1.5f; }, Solid(kOutline));
    canvas.Paint(shape, Solid(colour));
}

Shape Box(float left, float top, float right, float bottom, float radius) {
    return [=](float x, float y) { return RoundedBoxDistance(x, y, left, top, right, bottom, radius); };
}

Shape Disc(float cx, float cy, float radius) {
    return [=](float x, float y) { return CircleDistance(x, y, cx, cy, radius); };
}

Shape Stroke(float ax, float ay, float bx, float by, float width) {
    // SegmentDistance is measured from the centre line, so half the width is taken on each side; a
    // width of 4 gives a stroke 2 pixels either side of the line.
    return [=](float x, float y) { return SegmentDistance(x, y, ax, ay, bx, by) - width / 2; };
}

Shape Polygon(std::vector<Point> points) {
    // The points are moved into the lambda, so every copy of the Shape owns its own vector and
    // outlives the caller's.
    return [points = std::move(points)](float x, float y) { return PolygonDistance(x, y, points); };
}

// The pictures of the kinds of upgrade; the colour is the option's own
// (its chocolate, filling, flavour), the variant its number from 1.
void Mixer(Canvas& canvas, const Rgba& colour, int) {
    // The beater arm is drawn first, so the bowl and its cream rim, painted after, cover its lower
    // end.
    Outlined(canvas, Stroke(40, 10, 31, 34, 4), kCream);
    Outlined(canvas, Polygon({{12, 30}, {52, 30}, {44, 52}, {20, 52}}), colour);
    Outlined(canvas, Box(10, 27, 54, 32, 2), kCream);
}

void Press(Canvas& canvas, const Rgba& colour, int variant) {
    // The variant picks the mould in the option colour: 1 a square, 2 a disc, 3 a heart; any other
    // variant leaves only the cream plate.
    Outlined(canvas, Box(12, 16, 52, 52, 6), kCream);
    if (variant == 1) Outlined(canvas, Box(20, 26, 44, 42, 3), colour);
    if (variant == 2) Outlined(canvas, Disc(kMid, 34, 11), colour);
    if (variant == 3) Outlined(canvas, [](float x, float y) { return HeartDistance(x, y, kMid, 34, 26); }, colour);
}

void Ingredient(Canvas& canvas, const Rgba& colour, int) {
    Outlined(canvas, Polygon({{14, 14}, {50, 14}, {38, 34}, {26, 34}}), kCream);
    const Point pieces[] = {{22, 48}, {kMid, 42}, {42, 48}};
    for (const Point& piece : pieces) Outlined(canvas, Disc(piece.x, piece.y, 6), colour);
}

// A chocolate with the topping on it, as on the floor: sprinkles, a wavy
// drizzle or flakes of gold leaf.
void Topping(Canvas& canvas, const Rgba& colour, int variant) {
    // Every variant starts from the same brown chocolate; variant 1 gives sprinkles, 2 the
    // drizzle, and any other variant falls through to the gold leaf flakes.
    Outlined(canvas, Box(10, 22, 54, 50, 8), Colour(110, 64, 36));
    if (variant == 1) {
        const float rods[][4] = {{18, 30, 24, 34}, {30, 28, 36, 30}, {42, 32, 46, 38}, {20, 42, 26, 40}, {34, 40, 38, 44}};
        // Sprinkles are painted without Outlined, so they have no dark edge; each row holds the
        // two end points of one 3 pixel rod.
        for (const auto& r : rods) canvas.Paint(Stroke(r[0], r[1], r[2], r[3], 3), Solid(colour));
    } else if (variant == 2) {
        Shape inside = Box(15, 26, 49, 46, 5);
        for (float line : {31.0f, 41.0f}) {
            Outlined(canvas, [=](float x, float y) {
                // The band is 1.8 pixels either side of the curve y = line + 3 sin(0.45 x); taking
                // the max with the inner box clips the waves to the chocolate's face, so they stop
                // 5 pixels short of its sides.
                return std::max(std::fabs(y - line - 3.0f * std::sin(x * 0.45f)) - 1.8f, inside(x, y));
            }, colour);
        }
    } else {
        Outlined(canvas, Polygon({{20, 34}, {30, 27}, {40, 31}, {37, 42}, {24, 44}}), colour);
        Outlined(canvas, Polygon({{39, 36}, {47, 33}, {48, 41}, {42, 44}}), colour);
    }
}

void Infusion(Canvas& canvas, const Rgba& colour, int) {
    // The min of the circle and the triangle joins them into one drop shape whose point is at
    // (kMid, 10), so the outline runs around the whole drop.
    Outlined(canvas, [](float x, float y) {
        return std::min(CircleDistance(x, y, kMid, 40, 13), PolygonDistance(x, y, {{20, 35}, {44, 35}, {kMid, 10}}));
    }, colour);
    // A small highlight on the drop's left, mixed from the option colour toward cream at 0.7,
    // drawn after the outline so it sits on top.
    canvas.Paint(Disc(27, 38, 3), Solid(Mix(colour, kCream, 0.7f)));
}

void Sauce(Canvas& canvas, const Rgba& colour, int) {
    Outlined(canvas, Polygon({{18, 20}, {42, 20}, {46, 52}, {14, 52}}), kCream);
    Outlined(canvas, Polygon({{42, 20}, {54, 14}, {46, 28}}), kCream);
    Outlined(canvas, Box(17, 34, 43, 50, 2), colour);
}

// The conveyor ignores the option colour and uses fixed colours for its parcel, belt and four
// rollers.
void Conveyor(Canvas& canvas, const Rgba&, int) {
    Outlined(canvas, Box(22, 16, 42, 32, 3), Colour(214, 168, 110));
    Outlined(canvas, Box(6, 34, 58, 48, 7), Colour(70, 70, 78));
    for (float cx : {14.0f, 26.0f, 38.0f, 50.0f}) canvas.Paint(Disc(cx, 41, 4), Solid(Colour(190, 190, 200)));
}

void Drink(Canvas& canvas, const Rgba& colour, int) {
    // The steam strokes are painted before the cup, so the cup covers their lower ends.
    for (float sx : {26.0f, 36.0f}) canvas.Paint(Stroke(sx, 8, sx + 2, 20, 3), Solid(kCream));
    // Taking the absolute distance to a circle of radius 6 and subtracting 2 gives a ring 4 pixels
    // wide, the cup's handle.
    Outlined(canvas, [](float x, float y) { return std::abs(CircleDistance(x, y, 46, 36, 6)) - 2; }, kCream);
    Outlined(canvas, Polygon({{16, 24}, {46, 24}, {42, 52}, {20, 52}}), kCream);
    canvas.Paint(Box(19, 27, 43, 32, 2), Solid(colour));
}

void Wall(Canvas& canvas, const Rgba& colour, int variant) {
    Outlined(canvas, Box(8, 10, 56, 54, 3), colour);
    Outlined(canvas, Box(20, 18, 44, 40, 2), Colour(150, 200, 236));
    canvas.Paint(Stroke(32, 18, 32, 40, 2), Solid(kCream));
    canvas.Paint(Stroke(20, 29, 44, 29, 2), Solid(kCream));
    // Only variant 2 adds the yellow disc at the top right corner.
    if (variant == 2) Outlined(canvas, Disc(50, 16, 5), Colour(255, 220, 90));
}

void Counter(Canvas& canvas, const Rgba& colour, int variant) {
    Outlined(canvas, Box(10, 30, 54, 54, 2), Colour(150, 96, 56));
    Outlined(canvas, Box(6, 24, 58, 31, 2), colour);
    // Variant 2 adds a stripe across the counter's front in the top's colour.
    if (variant == 2) canvas.Paint(Stroke(12, 42, 52, 42, 3), Solid(colour));
}

void Boiler(Canvas& canvas, const Rgba& colour, int) {
    for (float sx : {22.0f, 32.0f, 42.0f}) canvas.Paint(Stroke(sx, 6, sx - 2, 16, 3), Solid(kCream));
    Outlined(canvas, Box(14, 18, 50, 54, 10), colour);
    Outlined(canvas, Disc(kMid, 36, 8), kCream);
    // The needle runs from the gauge's middle up to the right, painted after the cream face so it
    // shows on it.
    canvas.Paint(Stroke(kMid, 36, 37, 31, 2), Solid(kOutline));
}

void Seat(Canvas& canvas, const Rgba& colour, int) {
    // The legs are painted before the cushions, so the seat and its front bolster cover their
    // tops.
    canvas.Paint(Stroke(18, 40, 18, 56, 3), Solid(kOutline));
    canvas.Paint(Stroke(46, 40, 46, 56, 3), Solid(kOutline));
    Outlined(canvas, Box(16, 10, 48, 36, 8), colour);
    Outlined(canvas, Box(12, 32, 52, 42, 5), colour);
}

void Parcel(Canvas& canvas, const Rgba& colour, int) {
    Outlined(canvas, Box(14, 22, 50, 54, 3), Colour(214, 168, 110));
    // The ribbon crosses the box vertically and horizontally, and the two discs above form its
    // bow.
    canvas.Paint(Stroke(kMid, 22, kMid, 54, 4), Solid(colour));
    canvas.Paint(Stroke(14, 38, 50, 38, 4), Solid(colour));
    Outlined(canvas, Disc(26, 18, 5), colour);
    Outlined(canvas, Disc(38, 18, 5), colour);
}

void Bin(Canvas& canvas, const Rgba& colour, int) {
    Outlined(canvas, Polygon({{16, 22}, {48, 22}, {44, 54}, {20, 54}}), colour);
    Outlined(canvas, Box(12, 14, 52, 21, 3), colour);
    // The bin's slats use the bin colour mixed halfway toward the outline colour.
    for (float sx : {26.0f, 32.0f, 38.0f}) canvas.Paint(Stroke(sx, 28, sx, 48, 2), Solid(Mix(colour, kOutline, 0.5f)));
}

void Shelf(Canvas& canvas, const Rgba& colour, int variant) {
    Outlined(canvas, Box(10, 10, 54, 54, 3), Colour(150, 96, 56));
    canvas.Paint(Box(14, 14, 50, 50, 2), Solid(Colour(236, 220, 190)));
    canvas.Paint(Stroke(14, 32, 50, 32, 3), Solid(kOutline));
    Outlined(canvas, Box(20, 22, 34, 30, 2), colour);
    if (variant == 2) Outlined(canvas, Disc(38, 43, 6), colour);
}

// A gold rosette in the corner: the finer quality of an option.
void QualityBadge(Canvas& canvas) {
    // The rosette sits at the top right corner, so it is painted last to stay over the picture;
    // the two strokes form a point like a chevron.
    Outlined(canvas, Disc(50, 14, 10), Colour(236, 190, 60));
    canvas.Paint(Stroke(45, 17, 50, 11, 2.5f), Solid(kOutline));
    canvas.Paint(Stroke(50, 11, 55, 17, 2.5f), Solid(kOutline));
}

using Picture = void (*)(Canvas&, const Rgba&, int);

struct Thumb {
    const char* name;
    Picture picture;
    Rgba tile;
    Rgba colour;
    // The number in the upgrade's name, shown as pips; 0 for none.
    int variant;
    bool quality;
};

// The upgrade's tile with its picture, its pips and, for a finer quality,
// the rosette.
Canvas Thumbnail(const Thumb& thumb) {
    // The tile is a Panel of the upgrade's tile colour with radius 10, and the picture is painted
    // over it, so it is the background of every thumbnail.
    Canvas canvas = Panel(kThumbnailSize, kThumbnailSize, 10, thumb.tile);
    thumb.picture(canvas, thumb.colour, thumb.variant);
    // One cream pip per variant along the bottom, at x = 9 + 7 i: variant 3 gives pips at 9, 16
    // and 23, and variant 0 gives none.
    for (int i = 0; i < thumb.variant; ++i) canvas.Paint(Disc(9.0f + 7.0f * i, 56, 2.5f), Solid(kCream));
    if (thumb.quality) QualityBadge(canvas);
    return canvas;
}

// Every upgrade of the catalogues, each with its own picture.
std::vector<Thumb> Thumbs() {
    const Rgba milk = Colour(150, 90, 50);
    const Rgba dark = Colour(70, 36, 20);
    // The mixers by option: dark, milk, white.
    const Rgba (&chocolate)[3] = kChocolateColours;
    const Rgba mixerTile = Colour(170, 74, 66);
    const Rgba ingredientTile = Colour(200, 140, 60);
    const Rgba toppingTile = Colour(196, 90, 150);
    const Rgba infusionTile = Colour(90, 150, 110);
    std::vector<Thumb> thumbs;
    // Each n from 1 to 3 adds nine entries, the five plain kinds and the four finer "q" kinds, 27
    // in all; the colour tables are read at index n - 1, so each needs at least three entries.
    for (int n = 1; n <= 3; ++n) {
        const Rgba& option = chocolate[n - 1];
        thumbs.push_back({"kmixer", Mixer, mixerTile, option, n, false});
        // The press always uses the milk colour; only its variant, and so its mould shape, changes
        // with n.
        thumbs.push_back({"kpress", Press, Colour(64, 96, 140), milk, n, false});
        thumbs.push_back({"kingredient", Ingredient, ingredientTile, kIngredientLooks[n - 1].colour, n, false});
        thumbs.push_back({"ktopping", Topping, toppingTile, kToppingColours[n - 1], n, false});
        thumbs.push_back({"kinfusion", Infusion, infusionTile, kInfusionLooks[n - 1].colour, n, false});
        thumbs.push_back({"kmixerq", Mixer, mixerTile, option, n, true});
        thumbs.push_back({"kingredientq", Ingredient, ingredientTile, kIngredientLooks[n - 1].colour, n, true});
        thumbs.push_back({"ktoppingq", Topping, toppingTile, kToppingColours[n - 1], n, true});
        thumbs.push_back({"kinfusionq", Infusion, infusionTile, kInfusionLooks[n - 1].colour, n, true});
    }
    const Rgba sauceTile = Colour(120, 60, 40);
    // Entries here can share a name when their variants differ: ksauce 1 and 3 become
    // thumb_ksauce1 and thumb_ksauce3, so their files do not overwrite each other.
    const Thumb singles[] = {
        {"ksauce", Sauce, sauceTile, dark, 1, false},
        {"ksauce", Sauce, sauceTile, Colour(200, 60, 60), 3, false},
        {"kconveyor", Conveyor, Colour(110, 110, 120), milk, 1, false},
        {"kdrink", Drink, Colour(80, 130, 190), milk, 1, false},
        {"kbackground", Wall, Colour(120, 150, 90), Colour(236, 214, 176), 1, false},
        {"kbackground", Wall, Colour(120, 150, 90), Colour(250, 236, 200), 2, false},
        {"kstation", Counter, Colour(150, 100, 62), Colour(236, 236, 240), 1, false},
        {"kstation", Counter, Colour(150, 100, 62), Colour(120, 200, 220), 2, false},
        {"ksteam", Boiler, Colour(90, 100, 120), Colour(200, 130, 70), 1, false},
        {"kcomfyseats", Seat, Colour(96, 120, 170), Colour(200, 70, 70), 0, false},
        {"kdelivery", Parcel, Colour(80, 110, 160), Colour(200, 40, 50), 1, false},
        {"kdisposal", Bin, Colour(110, 130, 100), Colour(160, 170, 176), 0, false},
        {"kdisplay", Shelf, Colour(170, 120, 80), milk, 1, false},
        {"kdisplay", Shelf, Colour(170, 120, 80), dark, 2, false},
    };
    // The 14 single entries go after the 27 looped ones, giving 41 thumbnails.
    thumbs.insert(thumbs.end(), std::begin(singles), std::end(singles));
    return thumbs;
}

// "thumb_" and the upgrade's name in lower case, as the catalogues name it.
std::string ThumbName(const Thumb& thumb) {
    std::string name = std::string("thumb_") + thumb.name;
    // A variant of 0 leaves the number off: kcomfyseats with variant 0 gives "thumb_kcomfyseats",
    // while kmixerq with variant 2 gives "thumb_kmixerq2".
    return thumb.variant > 0 ? name + std::to_string(thumb.variant) : name;
}

struct Look {
    const char* name;
    int width;
    int height;
    float radius;
    Rgba colour;
};

bool Write(const std::string& folder, const std::string& name, const Canvas& canvas) {
    // Every file goes under the ui/upgrades folder, with the name given and a .png extension.
    return WritePng(folder + "/ui/upgrades/" + name + ".png", canvas.Width(), canvas.Height(), canvas.ToBytes());
}

}  // namespace

bool WriteUpgradeShopArt(const std::string& folder) {
    // Each entry becomes one plain panel of its size, corner radius and colour, named by its name
    // field.
    const Look looks[] = {
        // The tab: offered, hovered and affordable, locked, bought.
        {"tab_offered", kTabWidth, kTabHeight, 10, Colour(236, 214, 176)},
        {"tab_hover", kTabWidth, kTabHeight, 10, Colour(246, 204, 110)},
        {"tab_locked", kTabWidth, kTabHeight, 10, Colour(150, 146, 140)},
        {"tab_bought", kTabWidth, kTabHeight, 10, Colour(150, 196, 120)},
        // The buy button: normal, pressed, hovered, disabled.
        {"buy_up", 84, 28, 12, Colour(86, 150, 70)},
        {"buy_down", 84, 28, 12, Colour(54, 104, 44)},
        {"buy_over", 84, 28, 12, Colour(116, 186, 92)},
        {"buy_disabled", 84, 28, 12, Colour(140, 140, 140)},
        // A category toggle: off, on, hovered off, disabled.
        {"category_off", 100, 36, 10, Colour(120, 76, 44)},
        {"category_on", 100, 36, 10, Colour(214, 150, 60)},
        {"category_over", 100, 36, 10, Colour(156, 102, 60)},
        {"category_disabled", 100, 36, 10, Colour(110, 106, 102)},
        // The list's scroll bar: its rail's ends and middle, and its thumb.
        {"rail_top", 12, 8, 5, Colour(90, 58, 34)},
        {"rail_mid", 12, 8, 1, Colour(90, 58, 34)},
        {"rail_bottom", 12, 8, 5, Colour(90, 58, 34)},
        {"slider_thumb", 20, 32, 8, Colour(214, 150, 60)},
        {"slider_thumb_over", 20, 32, 8, Colour(246, 196, 100)},
    };
    // The write comes before "&& written", so a failed write never skips the later ones, and the
    // result stays false once any write has failed.
    bool written = true;
    for (const Look& look : looks) {
        written = Write(folder, look.name, Panel(look.width, look.height, look.radius, look.colour)) && written;
    }
    for (const Thumb& thumb : Thumbs()) written = Write(folder, ThumbName(thumb), Thumbnail(thumb)) && written;
    return written;
}

}  // namespace makeimages
