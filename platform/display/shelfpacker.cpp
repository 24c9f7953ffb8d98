/*
 * Places rectangles by trying each existing shelf whose height suits the new one and taking the
 * leftmost gap wide enough; only when none fits does it open a shelf below the last. Each shelf
 * keeps its used rectangles sorted by left edge. FindSpan relies on that order to walk the gaps,
 * and Free relies on it to find a rectangle by its top and left. Free gives back shelves only from
 * the bottom, so an emptied shelf between used ones keeps its place and height.
 */
#include "platform/display/shelfpacker.h"

#include <algorithm>

namespace display {

namespace {

// A shelf takes rectangles down to half its height, so that small ones do
// not strand the room above them on tall shelves.
bool Suits(int shelfHeight, int height) {
    // Example: a shelf 20 high takes heights 10 to 20, while a rectangle 9 high goes on another
    // shelf or opens a new one.
    return height <= shelfHeight && height * 2 >= shelfHeight;
}

}  // namespace

bool ShelfPacker::Place(int width, int height, Rect& placed) {
    // Anything wider or taller than the page can never fit, and a zero or negative size is
    // refused.
    if (width <= 0 || height <= 0 || width > mSide || height > mSide) return false;
    for (Shelf& shelf : mShelves) {
        if (Suits(shelf.height, height) && PlaceOnShelf(shelf, width, height, placed)) return true;
    }
    // A new shelf starts where the lowest one ends, or at 0 on an empty page.
    int top = mShelves.empty() ? 0 : mShelves.back().top + mShelves.back().height;
    if (top + height > mSide) return false;
    mShelves.push_back({top, height, {}});
    return PlaceOnShelf(mShelves.back(), width, height, placed);
}

int ShelfPacker::FindSpan(const Shelf& shelf, int width) const {
    int left = 0;
    for (const Rect& used : shelf.used) {
        // Gaps are checked between neighbours in left order; used [0,10) and [30,40) leave a
        // 20-wide gap at 10.
        if (used.left - left >= width) return left;
        left = used.right;
    }
    return mSide - left >= width ? left : -1;
}

bool ShelfPacker::PlaceOnShelf(Shelf& shelf, int width, int height, Rect& placed) {
    int left = FindSpan(shelf, width);
    if (left < 0) return false;
    placed = {left, shelf.top, left + width, shelf.top + height};
    // Inserted before the first rectangle further right, so the shelf stays sorted by left.
    auto at = std::find_if(shelf.used.begin(), shelf.used.end(), [&](const Rect& used) { return used.left > left; });
    shelf.used.insert(at, placed);
    return true;
}

void ShelfPacker::Grow(int side) {
    mSide = std::max(mSide, side);
}

void ShelfPacker::Free(const Rect& placed) {
    for (Shelf& shelf : mShelves) {
        // A shelf is matched by its top alone, and the search stops at the first such shelf.
        if (shelf.top != placed.top) continue;
        auto at = std::find_if(shelf.used.begin(), shelf.used.end(),
                               [&](const Rect& used) { return used.left == placed.left; });
        if (at != shelf.used.end()) shelf.used.erase(at);
        break;
    }
    while (!mShelves.empty() && mShelves.back().used.empty()) mShelves.pop_back();
}

}  // namespace display
