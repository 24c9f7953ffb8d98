/*
 * Shrinks a text's line height until the text fits its window. Init reads a line height from the
 * style's font table and caps it to the allowed range. That value is kept as both the configured
 * height and the current one. Each SetText restores the configured height, then lowers the current
 * height one step at a time until the layout's extents fit inside the client rectangle. A
 * configured height of 0 turns shrinking off.
 */
#include "game/texts/shrinktext.h"

#include <memory>

#include "core/scripting/luaobject.h"
#include "core/windows/windowstyle.h"
#include "foundation/log/debuglog.h"
#include "game/composition/adaptrecord.h"
#include "game/widgets/widgetclass.h"

TWindow* RShrinkText::Create() {
    return new RShrinkText();
}

const char* RShrinkText::GetClassName() const {
    return "RShrinkText";
}

bool RShrinkText::IsA(TWindowClassId id) const {
    return IsClassIdIn(id, {ClassId(), TText::ClassId(), TWindow::ClassId()});
}

void RShrinkText::Init(const TWindowStyle& style) {
    TText::Init(style);
    ReadLineHeight(style);
}

void RShrinkText::ReadLineHeight(const TWindowStyle& style) {
    std::unique_ptr<TLuaTable> font(style.GetTable("font"));
    // Only a font table with at least two entries carries a line height; otherwise both heights
    // keep their values.
    if (!font || !font->IsTable() || font->GetCount() <= 1) return;
    int32_t height = AdaptInt(font->GetStringAt(2));
    // 0, a number or not, means no line height: the text never shrinks.
    if (height != 0 && (height < kMinLineHeight || height > kMaxLineHeight)) {
        DebugLog("RShrinkText: line height %d of '%s' capped to %d..%d", height, GetName().c_str(), kMinLineHeight,
                 kMaxLineHeight);
        // Example: a height under kMinLineHeight becomes kMinLineHeight, and one over
        // kMaxLineHeight becomes kMaxLineHeight.
        height = height < kMinLineHeight ? kMinLineHeight : kMaxLineHeight;
    }
    mLineHeight = mConfiguredLineHeight = height;
}

void RShrinkText::ApplyLineHeight(int32_t height) {
    mLineHeight = height;
    if (TTextLayout* layout = GetLayout()) layout->SetLineHeight(height);
}

bool RShrinkText::Fits() {
    TTextLayout* layout = GetLayout();
    if (!layout) return true;
    TRect extent = layout->GetExtents(1.0f);
    TRect client = GetClientRect();
    // Must be strictly smaller both ways: an extent as wide as the client area does not fit.
    const bool narrower = extent.right - extent.left < client.right - client.left;
    return narrower && extent.bottom - extent.top < client.bottom - client.top;
}

void RShrinkText::SetText(const TString& text) {
    // Restoring the configured height first lets a short text grow back after a longer one shrank
    // it.
    if (mConfiguredLineHeight != 0) ApplyLineHeight(mConfiguredLineHeight);
    TText::SetText(text);
    if (mConfiguredLineHeight == 0 || Fits()) return;
    // Each step lowers the height by 1 and checks again; if even height 0 does not fit, this is
    // logged and the height stays 0.
    while (mLineHeight > 0) {
        ApplyLineHeight(mLineHeight - 1);
        if (Fits()) return;
    }
    DebugLog("RShrinkText: Line Height Zero");
}
