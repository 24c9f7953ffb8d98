/*
 * Joins a text window with a nine-part panel drawn behind its text. PostInit reads the text keys
 * and then the panel keys from the same style. FitWindow sizes the layout and the window around
 * the text's measured extents, and Draw paints the panel first and the text over it, inside the
 * panel's inner rectangle.
 */
#include "game/widgets/split9text.h"

#include "core/windows/windowstyle.h"
#include "game/drawing/draw2dscope.h"
#include "game/widgets/widgetclass.h"

TWindow* RSplit9Text::Create() {
    return new RSplit9Text();
}

RSplit9Text::RSplit9Text() : KSplit9(static_cast<TWindow&>(*this)) {}

const char* RSplit9Text::GetClassName() const {
    return "RSplit9Text";
}

bool RSplit9Text::IsA(TWindowClassId id) const {
    return IsClassIdIn(id, {ClassId(), TText::ClassId(), TWindow::ClassId()});
}

void RSplit9Text::PostInit(const TWindowStyle& style) {
    // Text is set up before the panel, and both read the one style.
    TText::PostInit(style);
    KSplit9::Init(style);
}

void RSplit9Text::FitWindow(const TWindowStyle&) {
    TTextLayout* layout = GetLayout();
    if (!layout) return;
    TRect extents = layout->GetExtents(1.0f);
    int width = extents.right - extents.left;
    int height = extents.bottom - extents.top;
    // The layout gets the padding and the window gets the borders: for text 100 by 20, padding 4
    // and borders 10 on every side, the layout is 108 by 28 and the window 120 by 40.
    layout->SetSize(width + 2 * mPanelPadding, height + 2 * mPanelPadding);
    SetSize(mLeft + mRight + width, mTop + mBottom + height);
}

void RSplit9Text::Draw() {
    TDraw2dScope scope;
    if (!scope.IsOpen()) return;
    DrawPanel();
    TTextLayout* layout = GetLayout();
    if (!layout) return;
    // Text is drawn in screen pixels, as the text window draws it.
    TRect inner = InnerRect();
    // The window's top-left in screen pixels, added to each corner of the inner rectangle.
    TPoint origin = LocalToGlobal(TPoint(0, 0));
    layout->DrawInRect(TRect(inner.left + origin.x, inner.top + origin.y, inner.right + origin.x,
                             inner.bottom + origin.y),
                       1.0f, 0, 1.0f);
}
