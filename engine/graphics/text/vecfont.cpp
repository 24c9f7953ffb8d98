/*
 * Reads a vector font from a byte buffer: a header with a glyph count at byte 4, then fixed-size
 * records sorted by code, then shape streams. The constructor checks the four-byte tag, that the
 * records fit, their order, every shape stream and the presence of 'W'. It then derives the
 * ascent, descent, paddings and per-glyph fit scales. A font that fails a check or has no line
 * height is emptied. Lookups binary-search the code table, and the metric getters return 0 for
 * indexes out of range.
 */
#include "graphics/text/vecfont.h"

#include <algorithm>
#include <cstring>

#include "foundation/files/byteorder.h"
#include "foundation/log/debuglog.h"
#include "graphics/text/shapestream.h"

namespace {

const size_t kHeaderSize = 12;
// Per record: a 32-bit code at 0, then signed 16-bit left and right extents, top, bottom and
// advance, and a 32-bit shape offset at 14.
const size_t kRecordSize = 18;
const int kLeftExtentField = 4;
const int kRightExtentField = 6;
const int kTopField = 8;
const int kBottomField = 10;
const int kAdvanceField = 12;
const int kShapeOffsetField = 14;

const float kMetricScale = 1.0f / kShapeUnitsPerFontUnit;
const float kTopFraction = 0.15f;
const float kBottomFraction = 0.05f;
const uint32_t kAscentCode = 'W';
const uint32_t kDescentCodeLimit = 128;
const uint32_t kUnderscoreCode = '_';

int16_t ReadS16(const uint8_t* bytes) {
    return static_cast<int16_t>(ReadU16LE(bytes));
}

}  // namespace

TVecFont::TVecFont(std::vector<uint8_t> data) : mData(std::move(data)) {
    bool hasHeader = mData.size() >= kHeaderSize && std::memcmp(mData.data(), "MVC4", 4) == 0;
    if (hasHeader && IsWellFormed()) ComputeMetrics();
    // Text is scaled by the line height, so a font without one is as
    // unusable as one that cannot be read.
    if (mAscent + mDescent <= 0) {
        DebugLog("TVecFont: malformed font data (%zu bytes), no glyphs loaded", mData.size());
        MakeEmpty();
    }
}

void TVecFont::MakeEmpty() {
    mData.clear();
    mCodes.clear();
    mFitScales.clear();
    mAscent = mDescent = mTopPadding = mBottomPadding = 0;
}

bool TVecFont::IsWellFormed() const {
    size_t count = ReadU16LE(mData.data() + 4);
    // All records must lie inside the buffer before any is read; HasValidRecords relies on this.
    if (mData.size() < kHeaderSize + count * kRecordSize) return false;
    if (!HasValidRecords()) return false;
    // The ascent is taken from 'W'.
    for (size_t i = 0; i < count; ++i) {
        if (ReadU32LE(mData.data() + kHeaderSize + i * kRecordSize) == kAscentCode) return true;
    }
    return false;
}

// Codes strictly ascending, for the binary search, and every shape stream
// inside the file and ended.
bool TVecFont::HasValidRecords() const {
    size_t count = ReadU16LE(mData.data() + 4);
    size_t shapesStart = kHeaderSize + count * kRecordSize;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* record = mData.data() + kHeaderSize + i * kRecordSize;
        // Strictly ascending order also rejects duplicate codes.
        if (i > 0 && ReadU32LE(record) <= ReadU32LE(record - kRecordSize)) return false;
        size_t offset = ReadU32LE(record + kShapeOffsetField);
        // Offsets pointing into the header or records are refused, as is any offset where
        // MeasureShapeStream returns 0.
        if (offset < shapesStart || MeasureShapeStream(mData.data(), mData.size(), offset) == 0) return false;
    }
    return true;
}

void TVecFont::ComputeMetrics() {
    int count = ReadU16LE(mData.data() + 4);
    mCodes.resize(count);
    for (int i = 0; i < count; ++i) mCodes[i] = ReadU32LE(Record(i));

    // Tops are negative above the baseline, so the ascent is minus W's top.
    mAscent = -RecordMetric(FindGlyph(kAscentCode), kTopField);
    mDescent = 0;
    // The descent is the deepest bottom among codes below 128, ignoring the underscore; because
    // codes ascend, the loop stops at the first code of 128 or more.
    for (int i = 0; i < count && mCodes[i] < kDescentCodeLimit; ++i) {
        if (mCodes[i] != kUnderscoreCode) mDescent = std::max(mDescent, RecordMetric(i, kBottomField));
    }

    float height = mAscent + mDescent;
    // Padding makes the content 80% of the total: a height of 1000 gives padding 1000 * 0.2 / 0.8
    // = 250, split into 187.5 at the top and 62.5 at the bottom.
    float padding = height * (kTopFraction + kBottomFraction) / GetContentFraction();
    mTopPadding = kTopFraction * padding / (kTopFraction + kBottomFraction);
    mBottomPadding = kBottomFraction * padding / (kTopFraction + kBottomFraction);

    mFitScales.assign(count, 1.0f);
    for (int i = 0; i < count; ++i) {
        float up = -RecordMetric(i, kTopField) / (mAscent + mTopPadding);
        float down = RecordMetric(i, kBottomField) / (mDescent + mBottomPadding);
        // A glyph reaching past the padded ascent or descent is shrunk by its larger overshoot: an
        // up ratio of 1.25 gives a fit scale of 0.8.
        if (up > 1 || down > 1) mFitScales[i] = 1.0f / std::max(up, down);
    }
}

float TVecFont::GetContentFraction() {
    return 1.0f - kTopFraction - kBottomFraction;
}

int TVecFont::FindGlyph(uint32_t code) const {
    int low = 0;
    int high = GetGlyphCount() - 1;
    while (low <= high) {
        // The binary search relies on the ascending order that HasValidRecords checked.
        int middle = (low + high) / 2;
        if (mCodes[middle] == code) return middle;
        if (code < mCodes[middle]) {
            high = middle - 1;
        } else {
            low = middle + 1;
        }
    }
    return -1;
}

const uint8_t* TVecFont::Record(int index) const {
    if (index < 0 || index >= GetGlyphCount()) return nullptr;
    return mData.data() + kHeaderSize + static_cast<size_t>(index) * kRecordSize;
}

float TVecFont::RecordMetric(int index, int offset) const {
    const uint8_t* record = Record(index);
    return record ? ReadS16(record + offset) * kMetricScale : 0.0f;
}

const uint8_t* TVecFont::GetGlyphShape(int index) const {
    const uint8_t* record = Record(index);
    return record ? mData.data() + ReadU32LE(record + kShapeOffsetField) : nullptr;
}

float TVecFont::GetAdvance(int index) const {
    return RecordMetric(index, kAdvanceField);
}

float TVecFont::GetLeftExtent(int index) const {
    return RecordMetric(index, kLeftExtentField);
}

float TVecFont::GetRightExtent(int index) const {
    return RecordMetric(index, kRightExtentField);
}

float TVecFont::GetFitScale(int index) const {
    return index >= 0 && index < GetGlyphCount() ? mFitScales[index] : 1.0f;
}
