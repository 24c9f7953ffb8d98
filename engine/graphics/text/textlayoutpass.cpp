/*
 * Breaks marked-up text into lines of styled runs that fit the box width. Run calls LayLine until
 * the text is used up. LayLine walks the bytes, hands tags to ApplyTag and characters to
 * PlaceCharacter, and ends a line at a break or paragraph tag, a newline, an overflow or the
 * text's end. Style lives in mFormat, which carries over between lines, while TLineState holds one
 * line's pen in quarter pixels, padding, pending tab and last space-break snapshot. Each style
 * change opens a new run, and FinishLine sets the metrics, drops empty runs and places the line by
 * its alignment.
 */
#include "graphics/text/textlayoutpass.h"

#include <algorithm>
#include <cmath>

#include "foundation/log/debuglog.h"
#include "graphics/text/fontmap.h"
#include "graphics/text/markup.h"
#include "graphics/text/vecfont.h"

namespace {

// Quarter pixels from the line's start to its first glyph's ink.
constexpr float kLineStartInset = 4;
// The outline a tag without a size draws.
constexpr int kDefaultOutlineSize = 2;

}  // namespace

// mText is a reference member, so the caller's string must outlive the pass.
TTextLayoutPass::TTextLayoutPass(const TString& text, int width, const TTextFont& base, int flags, TFontMap& fonts,
                                 bool legacyWrap)
    : mText(text),
      mWidth(width),
      mFlags(flags),
      mFonts(fonts),
      mDefaultFont(fonts.Get(TFontMap::kDefaultFontFile)),
      mLegacyWrap(legacyWrap) {
    // Formatting starts from the base font; tags change mFormat from here, and it is not reset
    // between lines.
    mFormat.Reset(base);
}

TTextLayoutPass::TLines TTextLayoutPass::Run() {
    TLines lines;
    int position = 0;
    while (position < mText.Length()) {
        auto line = std::make_shared<TTextLine>();
        position = LayLine(position, *line);
        lines.push_back(std::move(line));
    }
    return lines;
}

int TTextLayoutPass::LayLine(int position, TTextLine& line) {
    TLineState state;
    // The line's first run opens before any text, so line.runs.back() exists for the cursor tag
    // and for PlaceCharacter.
    OpenRun(line, state, position, false);
    const char* bytes = mText.c_str();
    int length = mText.Length();
    while (position < length) {
        if (bytes[position] == '<') {
            TMarkupTag tag;
            int end = 0;
            // A '<' that does not read as a tag falls through and is placed as an ordinary
            // character.
            if (tag.Read(mText, position, end)) {
                position = end;
                if (ApplyTag(tag, line, state)) return FinishLine(line, state, position);
                // Each tag that does not end the line opens a new run, so the text after it takes
                // the updated format; runs left empty are dropped in FinishLine.
                OpenRun(line, state, position, false);
                continue;
            }
        }
        // The newline is consumed, and the next line starts after it.
        if (bytes[position] == '\n') return FinishLine(line, state, position + 1);
        int start = position;
        // A backslash makes the next character literal; a last one is dropped.
        if (bytes[position] == '\\' && ++position >= length) break;
        uint32_t code = 0;
        int next = DecodeUtf8(mText, position, code);
        switch (PlaceCharacter(line, state, code, start, next)) {
            case kBreakAtSpace:
                // Resumes after the last space; BreakAtSpace has already removed the characters
                // placed past it.
                return FinishLine(line, state, state.spaceBreak.position);
            case kBreakAfter:
                return FinishLine(line, state, next);
            case kBreakBefore:
                // The overflowing character is given back and starts the next line.
                return FinishLine(line, state, start);
            case kPlaced:
            case kSkipped:
                break;
        }
        position = next;
    }
    return FinishLine(line, state, length);
}

TVecFont* TTextLayoutPass::FontFor(const TString& face) {
    // An empty face asks for the default font's name.
    TVecFont* font = mFonts.Get(face.Length() > 0 ? face : TString(TFontMap::kDefaultFontName));
    // Logged once per pass, however many runs lack a font.
    if (!font && !mMissingFontLogged) {
        DebugLog("ERROR: FONT missing in text when attempting to render string %s.", mText.c_str());
        mMissingFontLogged = true;
    }
    return font;
}

void TTextLayoutPass::OpenRun(TTextLine& line, TLineState& state, int position, bool onFallback) {
    const TTextFont& entry = mFormat.GetFont();
    TTextRun run;
    run.font = FontFor(entry.face);
    // A fallback run keeps its face's font but takes its glyphs from the default font.
    run.fallbackFont = onFallback ? mDefaultFont : nullptr;
    run.size = entry.size;
    run.colour = entry.colour;
    run.linkColour = mFormat.colour;
    run.bold = mFormat.bold;
    run.italic = mFormat.italic;
    run.underline = mFormat.underline;
    run.outlineSize = mFormat.outlineSize;
    run.outlineColour = mFormat.outlineColour;
    run.linkId = mFormat.linkId;
    run.first = position;
    // last one below first marks the run empty until a character is placed.
    run.last = position - 1;
    // A pending tab belongs to this run only; clearing it keeps later runs from recording it.
    run.tabPos = state.tabPos;
    state.tabPos = 0;
    if (const TVecFont* font = run.DrawingFont()) {
        float height = font->GetAscent() + font->GetDescent();
        // Scales the font's ascent plus descent to the content fraction of the size in quarter
        // pixels: with fraction 0.8, size 20 and a height of 1000 font units, scale = 0.8 * 20 * 4
        // / 1000 = 0.064. A height of zero or less leaves the scale at 0.
        if (height > 0) run.scale = TVecFont::GetContentFraction() * run.size * 4 / height;
        // Baseline in quarter pixels: the ascent plus the top line padding, times the run's scale.
        run.baseline = static_cast<int>((font->GetAscent() + font->GetLinePadding(true)) * run.scale);
        // Italic glyphs lean right: entering italic makes room below the
        // baseline, leaving it room above.
        if (!line.runs.empty() && line.runs.back().italic != run.italic) {
            // For example, a descent of 200 at scale 0.064 adds about 4.3 quarter pixels, roughly
            // one pixel.
            state.pen += run.scale / 3 * (run.italic ? font->GetDescent() : font->GetAscent());
        }
    }
    // The pen is in quarter pixels, while run positions are in pixels.
    run.startX = run.endX = state.pen / 4;
    line.runs.push_back(std::move(run));
}

bool TTextLayoutPass::ApplyTag(const TMarkupTag& tag, TTextLine& line, TLineState& state) {
    TColor4f colour;
    switch (tag.GetKind()) {
        case TMarkupTag::kBreak:
            // The pad is added to this line's height in FinishLine.
            state.pad += tag.GetIntAttribute("pad", 0);
            return true;
        case TMarkupTag::kEndParagraph:
            return true;
        case TMarkupTag::kLink:
            mFormat.linkId = tag.GetAttribute("id");
            if (ParseMarkupColor(tag.GetAttribute("color"), false, colour)) mFormat.colour = colour;
            break;
        case TMarkupTag::kEndLink:
            mFormat.linkId = TString();
            mFormat.colour = mFormat.GetFont().colour;
            // Outside a link, the colour returns to the current font's colour.
            break;
        case TMarkupTag::kBold:
        case TMarkupTag::kEndBold:
            mFormat.bold = tag.GetKind() == TMarkupTag::kBold;
            break;
        case TMarkupTag::kItalic:
        case TMarkupTag::kEndItalic:
            mFormat.italic = tag.GetKind() == TMarkupTag::kItalic;
            break;
        case TMarkupTag::kUnderline:
        case TMarkupTag::kEndUnderline:
            mFormat.underline = tag.GetKind() == TMarkupTag::kUnderline;
            break;
        case TMarkupTag::kCursor:
            // Marks the run before the tag; the run opened after the tag stays unmarked.
            line.runs.back().cursor = true;
            break;
        case TMarkupTag::kCenter:
        case TMarkupTag::kLeft:
        case TMarkupTag::kRight:
            mFormat.PushAlignment(tag.GetKind() == TMarkupTag::kCenter  ? TTextFormat::kAlignCentre
                                  : tag.GetKind() == TMarkupTag::kRight ? TTextFormat::kAlignRight
                                                                        : TTextFormat::kAlignLeft);
            // Records that this line saw an alignment tag; LineAlignment then takes the stack's
            // top for this line and every later one.
            state.heldAlignment = true;
            break;
        case TMarkupTag::kEndCenter:
        case TMarkupTag::kEndLeft:
        case TMarkupTag::kEndRight:
            mFormat.PopAlignment();
            state.heldAlignment = true;
            break;
        case TMarkupTag::kFont:
            PushFont(tag);
            break;
        case TMarkupTag::kEndFont:
            mFormat.PopFont();
            mFormat.colour = mFormat.GetFont().colour;
            break;
        case TMarkupTag::kOutline:
            mFormat.outlineSize = static_cast<float>(tag.GetIntAttribute("size", kDefaultOutlineSize));
            mFormat.outlineColour = TColor4f();
            // The colour was reset first, so an earlier outline's colour does not carry over.
            ParseMarkupColor(tag.GetAttribute("color"), false, mFormat.outlineColour);
            break;
        case TMarkupTag::kEndOutline:
            mFormat.outlineSize = 0;
            mFormat.outlineColour = TColor4f();
            break;
        case TMarkupTag::kTab:
            state.tabPos = tag.GetIntAttribute("pos", 0);
            // Sets the pen absolutely to pos pixels (times 4 for quarter pixels), so a tab can
            // move it backwards; the run opened next records tabPos.
            state.pen = static_cast<float>(state.tabPos) * 4;
            break;
        case TMarkupTag::kUnknown:
            break;
    }
    return false;
}

void TTextLayoutPass::PushFont(const TMarkupTag& tag) {
    TTextFont font = mFormat.GetFont();
    font.size = tag.GetIntAttribute("size", font.size);
    ParseMarkupColor(tag.GetAttribute("color"), true, font.colour);
    TString face = tag.GetAttribute("face");
    // An empty face keeps the enclosing face.
    if (face.Length() > 0) font.face = face;
    mFormat.PushFont(font);
    mFormat.colour = mFormat.GetFont().colour;
}

void TTextLayoutPass::SwitchFontFor(TTextLine& line, TLineState& state, uint32_t code, int position) {
    const TTextRun& run = line.runs.back();
    // A fallback run switches back once the face has the character; a face run switches to the
    // default font only when the face lacks the character and a different default font has it.
    bool inFace = run.font && run.font->FindGlyph(code) >= 0;
    if (run.fallbackFont) {
        if (inFace) OpenRun(line, state, position, false);
    } else if (!inFace && mDefaultFont && mDefaultFont != run.font && mDefaultFont->FindGlyph(code) >= 0) {
        OpenRun(line, state, position, true);
    }
}

TTextLayoutPass::TPlacement TTextLayoutPass::PlaceCharacter(TTextLine& line, TLineState& state, uint32_t code,
                                                            int position, int next) {
    // kNoCharacter from the decoder is dropped.
    if (code == kNoCharacter) return kSkipped;
    // A zero-width space only offers a break, as in a path shown split at its separators.
    if (code == kZeroWidthSpace) {
        // A break is offered only once the current run holds characters.
        if (line.runs.back().HasCharacters()) MarkBreak(line, state, next);
        return kSkipped;
    }
    SwitchFontFor(line, state, code, position);
    TTextRun& run = line.runs.back();
    const TVecFont* font = run.DrawingFont();
    int glyph = font ? font->FindGlyph(code) : -1;
    if (glyph < 0) return kSkipped;

    // Kept so kBreakBefore can hand the character back.
    TTextRun before = run;
    float advance = font->GetAdvance(glyph) * run.scale;
    float right = font->GetRightExtent(glyph) * run.scale;
    bool firstOfLine = !state.placedAny;
    // Whatever its left extent, the line's first glyph starts its ink kLineStartInset quarter
    // pixels, one pixel, from the line's start.
    if (firstOfLine) state.pen += kLineStartInset - font->GetLeftExtent(glyph) * run.scale;
    if (!run.HasCharacters()) {
        run.first = position;
        run.startX = state.pen / 4;
    }
    run.last = next - 1;
    // Advances by the wider of advance and ink so the overflow test sees the ink; the pen is
    // pulled back to the advance after the test.
    state.pen += std::max(advance, right);
    run.endX = state.pen / 4;
    state.placedAny = true;
    // Marking after the space is placed keeps the space at this line's end, and the next line
    // resumes after it.
    if (code == ' ') MarkBreak(line, state, next);
    // A line's first glyph is never wrapped, so each line takes at least one character even in a
    // box narrower than a glyph.
    if (!firstOfLine && Overflows(line, run, state.pen)) {
        if (state.spaceBreak.valid) {
            BreakAtSpace(line, state);
            return kBreakAtSpace;
        }
        if (mLegacyWrap) return kBreakAfter;
        run = before;
        return kBreakBefore;
    }
    // The ink past the advance does not move the next glyph.
    if (right > advance) state.pen -= right - advance;
    return kPlaced;
}

bool TTextLayoutPass::Overflows(const TTextLine& line, const TTextRun& run, float pen) const {
    // Leaves room for the first run's outline, one pixel and this run's outline.
    float outlines = line.runs.front().outlineSize + 1 + run.outlineSize;
    // Compared in quarter pixels: a width of 100 allows pen + outlines * 4 up to 400, so with no
    // outlines a pen of 396 fits and 397 overflows.
    return std::lround(pen + outlines * 4) > static_cast<long>(mWidth) * 4;
}

void TTextLayoutPass::MarkBreak(const TTextLine& line, TLineState& state, int next) const {
    const TTextRun& run = line.runs.back();
    // Snapshots the format, the run count and the current run's end, so BreakAtSpace can restore
    // the line to this point.
    state.spaceBreak = {true, next, mFormat, line.runs.size(), run.last, run.endX, state.heldAlignment};
}

void TTextLayoutPass::BreakAtSpace(TTextLine& line, TLineState& state) {
    TSpaceBreak& at = state.spaceBreak;
    // Drops the runs opened after the space, and restoring the format undoes the tags read since
    // then.
    line.runs.resize(at.runCount);
    line.runs.back().last = at.last;
    line.runs.back().endX = at.endX;
    mFormat = at.format;
    state.heldAlignment = at.heldAlignment;
}

int TTextLayoutPass::FinishLine(TTextLine& line, const TLineState& state, int next) {
    for (const TTextRun& run : line.runs) {
        // Line height is the largest run size, and the baseline is the deepest run baseline.
        line.height = std::max(line.height, run.size);
        line.baseline = std::max(line.baseline, run.baseline);
    }
    line.height += state.pad;
    // Empty runs go unless they carry the cursor, so a cursor on an otherwise empty line keeps its
    // run.
    std::erase_if(line.runs, [](const TTextRun& run) { return !run.HasCharacters() && !run.cursor; });

    float width = line.GetWidth();
    switch (LineAlignment(state)) {
        case TTextFormat::kAlignCentre:
            // Centre: for a 60-pixel line in a 200-pixel box, x is 100 and origin is -30.
            line.x = mWidth / 2;
            line.origin = -width / 2;
            break;
        case TTextFormat::kAlignRight:
            // The line's end on the box's last pixel.
            line.x = mWidth - 1;
            line.origin = -width;
            break;
        default:
            line.x = 0;
            line.origin = 0;
            break;
    }
    return next;
}

// Once any line holds an alignment tag, its alignment sticks for all later lines; until then the
// flags decide, with centre winning when both bits are set.
int TTextLayoutPass::LineAlignment(const TLineState& state) {
    if (state.heldAlignment) {
        mAlignmentSeen = true;
        mAlignment = mFormat.GetAlignment();
    }
    if (mAlignmentSeen) return mAlignment;
    if (mFlags & 1) return TTextFormat::kAlignCentre;
    if (mFlags & 2) return TTextFormat::kAlignRight;
    return TTextFormat::kAlignLeft;
}
