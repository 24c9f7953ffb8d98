/*
 * Rasterises a shape stream in two passes. Interpret walks the commands, reports colours to the
 * sink, and turns lines, flattened curves and the optional outline and bold strokes into edges
 * placed in quarter pixels. Convert then sweeps those edges one sub-scanline at a time. For each
 * sub-scanline it works out which colour slot shows between crossings and adds that slot's
 * coverage to per-pixel deltas. After every fourth sub-scanline it sends one pixel row of spans.
 * The edges, the active list and the coverage rows are members reused by every Scan, and
 * EmitPixelRow leaves each coverage row zeroed for the next pixel row and the next shape.
 */
#include "graphics/text/shapescanner.h"

#include <algorithm>
#include <cmath>

#include "graphics/text/shapestream.h"

namespace {

// The window in sub-samples is 12800 quarters wide, and AddEdge and AddRun keep the 6400 on either
// side of the origin.
const int kWindowQuarters = TShapeScanner::kWindowPixels * 4;
const int kHalfWindowQuarters = kWindowQuarters / 2;
const int kHalfWindowPixels = TShapeScanner::kWindowPixels / 2;
// Levels 0 and 1 are the outline and bold strokes. Fill groups count up from 2, and a higher level
// paints over a lower one.
const int kFirstFillLevel = 2;
const int kTopLevelLimit = 255;
// Colour slots 254 and 255 belong to the strokes.
const int kLastFillSlot = 253;
// Each quadratic curve is flattened into this many straight segments.
const int kCurvePieces = 3;

float ReadCoordinate(const uint8_t* bytes) {
    return ReadShapeCoordinate(bytes) / kShapeUnitsPerFontUnit;
}

// The first sub-sample row or column whose centre lies at or after v.
int FirstSampleAtOrAfter(float v, float low, float high) {
    // Sample centres sit at k + 0.5, so the answer is ceil(v - 0.5): v = 2.3 gives 2 (centre 2.5),
    // and v = 2.5 also gives 2. Clamping keeps the cast to int in range. std::clamp lets a NaN
    // through, so it is caught afterwards and sent to the low end.
    float clamped = std::clamp(v, low, high);
    if (std::isnan(clamped)) clamped = low;
    return static_cast<int>(std::ceil(clamped - 0.5f));
}

}  // namespace

// Row slots start as CoverageRowOf implies: 255 and 254 for the strokes, 2 for the shared fill row
// and the text slot 1 for row 3. Deltas get two extra columns because AddRun writes at (end >> 2)
// + 1, which can reach 3201.
TShapeScanner::TShapeScanner() : mRowSlots{255, 254, 2, 1} {
    for (TCoverageRow& row : mRows) row.deltas.assign(kWindowPixels + 2, 0);
}

int TShapeScanner::CoverageRowOf(int slot) {
    switch (slot) {
    case 255:
        return 0;
    case 254:
        return 1;
    case 1:
        return 3;
    default:
        return 2;
    }
}

// The style is copied because Place and AddStroke read it while the whole stream is interpreted.
// Edges from the previous shape are dropped first.
void TShapeScanner::Scan(const uint8_t* stream, const TShapeStyle& style, TSpanSink& sink) {
    mStyle = style;
    mEdges.clear();
    mTopLevel = kFirstFillLevel;
    Interpret(stream, sink);
    Convert(sink);
}

void TShapeScanner::Interpret(const uint8_t* stream, TSpanSink& sink) {
    int colours = 0;
    int groupBase = 0;
    int level = kFirstFillLevel;
    int fill = 0;
    int line = 0;
    TPoint current{0, 0};
    // A style counts from the group's base; one past the fill slots is none.
    auto slotOf = [&](uint8_t style) { return style && groupBase + style <= kLastFillSlot ? groupBase + style : 0; };
    for (;;) {
        const uint8_t* operands = stream + 1;
        switch (*stream) {
        case kShapeNewGroup:
            // Styles in a new group index the colours defined since the previous group, so the
            // group's base is the colour count so far. Fill and line choices do not carry over,
            // and each group sits one level above the last, up to 255.
            groupBase = colours;
            level = std::min(level + 1, kTopLevelLimit);
            fill = line = 0;
            break;
        case kShapeFillStyle:
            fill = slotOf(operands[0]);
            break;
        case kShapeLineStyle:
            line = slotOf(operands[0]);
            break;
        case kShapeMoveTo:
            current = TPoint{ReadCoordinate(operands), ReadCoordinate(operands + 2)};
            break;
        case kShapeLineTo: {
            TPoint to{ReadCoordinate(operands), ReadCoordinate(operands + 2)};
            // An edge takes the fill slot if there is one, otherwise the line slot. With both at
            // 0, only stroke edges are added.
            AddSegment(current, to, level, fill ? fill : line);
            current = to;
            break;
        }
        case kShapeCurveTo: {
            TPoint control{ReadCoordinate(operands), ReadCoordinate(operands + 2)};
            TPoint to{ReadCoordinate(operands + 4), ReadCoordinate(operands + 6)};
            TPoint from = current;
            // Evaluates the Bezier at t = 1/3, 2/3 and 1 and joins the points. Afterwards current
            // is set to the exact end point, so rounding at t = 1 opens no gap before the next
            // command.
            for (int piece = 1; piece <= kCurvePieces; ++piece) {
                float t = static_cast<float>(piece) / kCurvePieces;
                float u = 1 - t;
                TPoint point{u * u * from.x + 2 * t * u * control.x + t * t * to.x,
                             u * u * from.y + 2 * t * u * control.y + t * t * to.y};
                AddSegment(current, point, level, fill ? fill : line);
                current = point;
            }
            current = to;
            break;
        }
        case kShapeColour:
            // Colours take slots 1, 2, … in the order they are defined. Any past slot 253 are
            // ignored, so they never reach the stroke slots.
            if (colours < kLastFillSlot) {
                ++colours;
                sink.DefineColour(colours, operands[0], operands[1], operands[2]);
            }
            break;
        // Any other command, including the end command, stops interpretation.
        default:
            return;
        }
        // Tracks the highest level used, which bounds the levels ScanRow clears and VisibleSlot
        // searches.
        mTopLevel = std::max(mTopLevel, level);
        stream += ShapeCommandSize(*stream);
    }
}

void TShapeScanner::AddSegment(TPoint from, TPoint to, int level, int slot) {
    if (slot) AddEdge(Place(from), Place(to), level, slot);
    // Strokes apply to every segment, whatever its slot. The loop stops at the first zero width,
    // so bold is stroked only while the outline width is non-zero too.
    for (int stroke = 0; stroke < 2 && mStyle.lineWidths[stroke] != 0; ++stroke) AddStroke(from, to, stroke);
}

// A hexagon around the segment: a band of the stroke width to either side,
// closed by caps that reach the width past each end.
void TShapeScanner::AddStroke(TPoint from, TPoint to, int stroke) {
    // A zero scale would divide by zero when converting back to font units.
    if (mStyle.scaleX == 0 || mStyle.scaleY == 0) return;
    float dx = (to.x - from.x) * mStyle.scaleX;
    float dy = (to.y - from.y) * mStyle.scaleY;
    float length = std::hypot(dx, dy);
    if (!(length > 0) || !std::isfinite(length)) return;
    // Widths are in pixels, so the reach is in quarter pixels. Example: width 1 and scaleX 0.5 on
    // a horizontal segment give alongX = 4 / 0.5 = 8 font units, which Place scales back to 4
    // quarter pixels, one pixel.
    float reach = mStyle.lineWidths[stroke] * 4;
    // Quarter pixels back into font units.
    float alongX = dx / length * reach / mStyle.scaleX;
    float alongY = dy / length * reach / mStyle.scaleY;
    float normalX = -dy / length * reach / mStyle.scaleX;
    float normalY = dx / length * reach / mStyle.scaleY;
    TPoint hexagon[6] = {
        {from.x - alongX, from.y - alongY}, {from.x + normalX, from.y + normalY},
        {to.x + normalX, to.y + normalY},   {to.x + alongX, to.y + alongY},
        {to.x - normalX, to.y - normalY},   {from.x - normalX, from.y - normalY},
    };
    // Stroke edges use level 0 or 1 and slot 255 or 254, the levels and slots VisibleSlot treats
    // as strokes.
    for (int i = 0; i < 6; ++i) AddEdge(Place(hexagon[i]), Place(hexagon[(i + 1) % 6]), stroke, 255 - stroke);
}

TShapeScanner::TPoint TShapeScanner::Place(TPoint point) const {
    float x = point.x;
    float y = point.y;
    // The shear moves x by -y/3 in font units before scaling. Rotation is skipped when the sine is
    // exactly 0. The phase then moves the point to its quarter-pixel position within the origin
    // pixel.
    if (mStyle.italic) x -= y / 3;
    x *= mStyle.scaleX;
    y *= mStyle.scaleY;
    if (mStyle.rotSin != 0) {
        float rotated = x * mStyle.rotCos - y * mStyle.rotSin;
        y = x * mStyle.rotSin + y * mStyle.rotCos;
        x = rotated;
    }
    return TPoint{x + mStyle.phaseX, y + mStyle.phaseY};
}

void TShapeScanner::AddEdge(TPoint from, TPoint to, int level, int slot) {
    // An edge with any non-finite end is dropped whole.
    if (!std::isfinite(from.x) || !std::isfinite(from.y) || !std::isfinite(to.x) || !std::isfinite(to.y)) return;
    int8_t winding = 1;
    // Edges always run downward; the swap keeps the original direction in the winding that stroke
    // counting sums.
    if (from.y > to.y) {
        std::swap(from, to);
        winding = -1;
    }
    // Clamping one past the window sends an edge wholly above it to rows -6400..-6401 and one
    // wholly below to 6401..6400, so both fail the empty test below. An edge covers the sub-rows
    // whose centres lie in [from.y, to.y).
    const float low = -kHalfWindowQuarters - 1.0f;
    const float high = kHalfWindowQuarters + 1.0f;
    TEdge edge;
    edge.startRow = std::max(FirstSampleAtOrAfter(from.y, low, high), -kHalfWindowQuarters);
    edge.endRow = std::min(FirstSampleAtOrAfter(to.y, low, high), kHalfWindowQuarters);
    // Horizontal, or outside the window.
    if (edge.startRow >= edge.endRow) return;
    edge.x0 = from.x;
    edge.y0 = from.y;
    // to.y is above from.y here, since equal heights give equal rows and returned above.
    edge.slope = (to.x - from.x) / (to.y - from.y);
    edge.winding = winding;
    edge.level = static_cast<uint8_t>(level);
    edge.slot = static_cast<uint8_t>(slot);
    mEdges.push_back(edge);
}

void TShapeScanner::Convert(TSpanSink& sink) {
    if (mEdges.empty()) return;
    // Sorting by start row lets UpdateActive admit new edges with a single forward index.
    std::sort(mEdges.begin(), mEdges.end(), [](const TEdge& a, const TEdge& b) { return a.startRow < b.startRow; });
    int endRow = 0;
    for (const TEdge& edge : mEdges) endRow = std::max(endRow, edge.endRow);
    // Rounds up to a whole pixel row so that the last row's fourth sub-scanline is reached and
    // emitted. & ~3 rounds toward minus infinity, negative rows included.
    endRow = (endRow + 3) & ~3;

    mActive.clear();
    size_t next = 0;
    for (int row = mEdges[0].startRow & ~3; row < endRow; ++row) {
        // Skip whole empty pixel rows.
        if ((row & 3) == 0 && mActive.empty()) {
            if (next == mEdges.size()) break;
            // The jump happens only at sub-row 0, so a pixel row is never emitted half scanned.
            // With no edges left, the loop breaks above.
            row = std::max(row, mEdges[next].startRow & ~3);
        }
        UpdateActive(row, next);
        if (!mActive.empty()) ScanRow();
        // row >> 2 floors negative rows too, which gives pixel rows relative to the origin.
        if ((row & 3) == 3) EmitPixelRow(row >> 2, sink);
    }
}

// Retires the edges that ended, admits those that start, and sorts the
// active edges by their crossing of this sub-scanline.
void TShapeScanner::UpdateActive(int row, size_t& next) {
    // endRow is exclusive, so an edge is retired on the first row past it.
    std::erase_if(mActive, [&](int index) { return mEdges[index].endRow <= row; });
    for (; next < mEdges.size() && mEdges[next].startRow <= row; ++next) mActive.push_back(static_cast<int>(next));
    float sampleY = row + 0.5f;
    for (int index : mActive) {
        TEdge& edge = mEdges[index];
        edge.x = edge.x0 + (sampleY - edge.y0) * edge.slope;
    }
    // Insertion sort works well here because the previous sub-scanline's order is mostly still
    // right. Newly admitted edges move into place from the end.
    for (size_t i = 1; i < mActive.size(); ++i) {
        int moving = mActive[i];
        size_t j = i;
        for (; j > 0 && mEdges[mActive[j - 1]].x > mEdges[moving].x; --j) mActive[j] = mActive[j - 1];
        mActive[j] = moving;
    }
}

// Strokes count crossings by direction (non-zero); each fill group toggles
// (even-odd). The highest level that is on shows.
void TShapeScanner::ScanRow() {
    mStrokeCounts[0] = mStrokeCounts[1] = 0;
    // Only levels up to mTopLevel can have been set, so only those are cleared.
    std::fill(mFillSlots + kFirstFillLevel, mFillSlots + mTopLevel + 1, 0);
    int visible = 0;
    float runStart = 0;
    for (int index : mActive) {
        const TEdge& edge = mEdges[index];
        if (edge.level < kFirstFillLevel) {
            mStrokeCounts[edge.level] += edge.winding;
        } else {
            // The toggle ignores the second edge's slot: any edge of a level closes whatever that
            // level opened.
            mFillSlots[edge.level] = mFillSlots[edge.level] ? 0 : edge.slot;
        }
        int now = VisibleSlot();
        if (now == visible) continue;
        // A run closes at the crossing where the visible slot changes, and the next run opens
        // there.
        if (visible) AddRun(visible, runStart, edge.x);
        visible = now;
        runStart = edge.x;
    }
}

int TShapeScanner::VisibleSlot() const {
    // Fills beat strokes, later groups beat earlier ones, and bold (254) beats outline (255).
    for (int level = mTopLevel; level >= kFirstFillLevel; --level) {
        if (mFillSlots[level]) return mFillSlots[level];
    }
    if (mStrokeCounts[1]) return 254;
    if (mStrokeCounts[0]) return 255;
    return 0;
}

// Adds one sub-scanline's run to the coverage deltas of its row: the start
// pixel and the next share the four sub-samples by the quarter it starts
// at, and the end likewise takes them away.
void TShapeScanner::AddRun(int slot, float from, float to) {
    const float low = -kHalfWindowQuarters;
    const float high = kHalfWindowQuarters;
    // Indices are sample columns shifted by 6400 so the window starts at 0. The run covers samples
    // [start, end).
    int start = FirstSampleAtOrAfter(from, low, high) + kHalfWindowQuarters;
    int end = FirstSampleAtOrAfter(to, low, high) + kHalfWindowQuarters;
    if (start >= end) return;
    int rowIndex = CoverageRowOf(slot);
    // All fills other than slot 1 share row 2, so the slot of the latest run there is the one
    // recorded.
    mRowSlots[rowIndex] = slot;
    TCoverageRow& row = mRows[rowIndex];
    // Example: start 5 and end 14 give +3 to pixel 1, +1 to pixel 2, -2 to pixel 3 and -2 to pixel
    // 4. The running sums are then 3, 4, 2 and 0, which is samples 5–7, all four, then 12–13.
    row.deltas[start >> 2] += 4 - (start & 3);
    row.deltas[(start >> 2) + 1] += start & 3;
    row.deltas[end >> 2] -= 4 - (end & 3);
    row.deltas[(end >> 2) + 1] -= end & 3;
    // The dirty range limits EmitPixelRow's sweep to the columns written since the last pixel row.
    if (!row.dirty) {
        row.minColumn = start >> 2;
        row.maxColumn = (end >> 2) + 1;
        row.dirty = true;
    } else {
        row.minColumn = std::min(row.minColumn, start >> 2);
        row.maxColumn = std::max(row.maxColumn, (end >> 2) + 1);
    }
}

// Sums each dirty row's deltas into coverage 0..16 and sends every run of
// equal non-zero coverage as a span, clearing the row as it goes.
void TShapeScanner::EmitPixelRow(int y, TSpanSink& sink) {
    for (int rowIndex = 0; rowIndex < kCoverageRows; ++rowIndex) {
        TCoverageRow& row = mRows[rowIndex];
        if (!row.dirty) continue;
        int sum = 0;
        int runLevel = 0;
        int runStart = 0;
        for (int column = row.minColumn; column <= row.maxColumn; ++column) {
            // Clearing while summing leaves the row zeroed for the next pixel row. Every run adds
            // and removes equal amounts, so the sum is back to 0 by maxColumn and the last run is
            // closed there.
            sum += row.deltas[column];
            row.deltas[column] = 0;
            int level = std::clamp(sum, 0, kFullCoverage);
            if (level == runLevel) continue;
            if (runLevel > 0) {
                TSpan span;
                // Columns become pixels relative to the origin by subtracting 1600. The row index
                // travels with the span, and GetRowSlot maps it back to a colour slot.
                span.x0 = static_cast<int16_t>(runStart - kHalfWindowPixels);
                span.x1 = static_cast<int16_t>(column - kHalfWindowPixels);
                span.y = static_cast<int16_t>(y);
                span.level = static_cast<uint8_t>(runLevel);
                span.row = static_cast<uint8_t>(rowIndex);
                sink.AddSpan(span);
            }
            runLevel = level;
            runStart = column;
        }
        row.dirty = false;
    }
}
