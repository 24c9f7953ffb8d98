/*
 * Implements the text window, from its script style to drawing and link clicks. Init reads the
 * font table, label, flags and padding, and builds the layout through CreateLayout, then applies
 * any rotation; every later method does nothing while mLayout is null. Changes to text, size,
 * padding or scroll go through Redraw, which marks either a rectangle around the drawn text or the
 * whole screen. A mouse press records the link under the point, and the release activates the
 * same-named button in the parent dialog only if it lands on that link again.
 */
#include "widgets/text.h"

#include <cstring>

#include "core/scripting/luaobject.h"
#include "core/windows/buttonlink.h"
#include "core/windows/modalwindowlink.h"
#include "core/windows/platformlink.h"
#include "core/windows/windowmanager.h"
#include "core/windows/windowstyle.h"
#include "foundation/log/debuglog.h"
#include "foundation/text/stringtable.h"
#include "graphics/render/renderer.h"
#include "graphics/text/fontmap.h"

namespace {

// Defaults kept when the style has no "font" table or lacks one of its entries.
constexpr int kDefaultFontSize = 16;
// A font size of 0 stands for this one.
constexpr int kZeroFontSize = 12;
const TColor4f kDefaultColour(0.0f, 1.0f, 0.0f, 1.0f);

// Bits of "rotationAlign".
enum : int {
    kOriginXCentre = 1,
    kOriginXFar = 2,
    kOriginYCentre = 4,
    kOriginYFar = 8,
};

// True when every character is a digit or '.', so "1.2.3" and the empty label count as numbers and
// skip the string table.
bool IsNumber(const TString& label) {
    return std::strspn(label.c_str(), "0123456789.") == static_cast<size_t>(label.Length());
}

}  // namespace

TWindow* TText::Create() {
    return new TText();
}

TText::TText(bool cacheable) {
    if (cacheable) SetKindFlags(kCacheable);
}

TText::~TText() = default;

const char* TText::GetClassName() const {
    return "TText";
}

bool TText::IsA(TWindowClassId id) const {
    return id == ClassId() || TWindow::IsA(id);
}

TText* CastToTText(TWindow* window) {
    return window && window->IsA(TText::ClassId()) ? static_cast<TText*>(window) : nullptr;
}

// Checks run in order: outside UTF-8 mode, labels are kept as given; a leading '#' is dropped
// ("#Score" shows "Score"); numbers are kept; with no string table, the label itself is returned.
TString TText::LocalizeLabel(const TString& label) {
    TWindowManager* manager = TWindowManager::GetInstance();
    if (!manager || !manager->IsUtf8Mode()) return label;
    if (label.Length() > 0 && label.CharAt(0) == '#') return label.SubString(1);
    if (IsNumber(label)) return label;
    TPlatformLink* platform = GetPlatformLink();
    const TStringTable* strings = platform ? platform->GetStringTable() : nullptr;
    if (!strings) return label;
    return strings->GetString(label, TString(), TString(), TString(), TString(), TString());
}

void TText::Init(const TWindowStyle& style) {
    TWindow::Init(style);
    TString face = TFontMap::kDefaultFontName;
    int size = kDefaultFontSize;
    TColor4f colour = kDefaultColour;
    // The table is owned here; without it, face, size and colour keep their defaults, and entries
    // 1 to 3 are read positionally.
    if (std::unique_ptr<TLuaTable> font{style.GetTable("font")}) {
        face = font->GetStringAt(1, face);
        size = static_cast<int>(font->GetNumberAt(2, size));
        colour = font->GetColorAt(3, colour);
    }
    // A font table whose second entry is 0 gets size 12, not 16.
    if (size == 0) size = kZeroFontSize;
    TString label = LocalizeLabel(style.GetString("label", TString()));
    // "flags" falls back to "defflags", then to 0.
    int flags = style.GetInt("flags", style.GetInt("defflags", 0));
    int padding = style.GetInt("padding", 0);
    // The size comes from TWindow::Init; returning here leaves mLayout null, which silently
    // disables drawing, text and mouse handling.
    if (GetWidth() == 0 || GetHeight() == 0) {
        DebugLog("ERROR: Attempting to create text window of size(0,0): named '%s', label '%s'", GetName().c_str(),
                 label.c_str());
        return;
    }
    CreateLayout(GetWidth(), GetHeight(), padding, face, size, colour, flags, label);
    ApplyRotation(style);
}

void TText::ApplyRotation(const TWindowStyle& style) {
    float degrees = static_cast<float>(style.GetNumber("rotation", 0));
    // A rotation of 0 leaves the layout unturned and skips reading the origin keys.
    if (degrees == 0) return;
    int align = style.GetInt("rotationAlign", 0);
    int originX = style.GetInt("rotationOriginX", 0);
    int originY = style.GetInt("rotationOriginY", 0);
    int width = GetWidth();
    int height = GetHeight();
    // Each origin is resolved against its own axis length, with the masked bits acting as
    // booleans.
    ResolveCoordinate(originX, width, true, align & kOriginXCentre, align & kOriginXFar, false);
    ResolveCoordinate(originY, height, false, align & kOriginYCentre, align & kOriginYFar, false);
    SetRotation(degrees, static_cast<float>(originX), static_cast<float>(originY));
}

bool TText::CreateLayout(int width, int height, int padding, const TString& face, int size, const TColor4f& colour,
                         int flags, const TString& text) {
    if (width == 0 || height == 0) return false;
    mLayout = TTextLayout::Create(width, height, face, size, colour, flags, text);
    mPadding = padding;
    SetSize(width, height);
    return true;
}

void TText::Redraw() {
    TWindowManager* manager = TWindowManager::GetInstance();
    if (!manager) return;
    // The drawn area below is measured unrotated at scale 1, so a turned or scaled layout can't be
    // bounded and the whole screen is invalidated.
    if (!mLayout || mLayout->IsRotated() || mScale != 1) {
        manager->Invalidate();
        return;
    }
    TRect area = mLayout->GetDrawnArea(GetGlobalRect(), 1);
    // A first line scrolled part way is raised by up to a line.
    area.top -= mLayout->GetLineHeight();
    // Smoothed glyph edges reach a little past the lines.
    constexpr int kEdge = 2;
    manager->InvalidateRect(area.Grown(kEdge));
}

void TText::SetText(const TString& text) {
    if (!mLayout) return;
    TString old = mLayout->GetText();
    if (text == old) return;
    // Where the old text showed, if any, and where the new one shows.
    if (old.Length() > 0) Redraw();
    mLayout->SetText(text);
    Redraw();
}

TString TText::GetText() const {
    return mLayout ? mLayout->GetText() : TString();
}

void TText::SetRotation(float degrees, float originX, float originY) {
    if (mLayout) mLayout->SetRotation(degrees, originX, originY);
}

void TText::SetFontSize(int size) {
    // The requested size is compared with the current line height, so repeating a size causes no
    // relayout.
    if (!mLayout || size < 1 || size == mLayout->GetLineHeight()) return;
    mLayout->SetLineHeight(size);
    Redraw();
}

void TText::SetPadding(int padding) {
    if (padding == mPadding) return;
    mPadding = padding;
    Redraw();
}

TRect TText::GetTextExtents() const {
    return mLayout ? mLayout->GetExtents(1) : TRect();
}

void TText::Draw() {
    if (!mLayout) return;
    TBegin2dScope scope;
    mLayout->DrawInRect(GetGlobalRect(), mScale, mPadding, mAlpha);
}

void TText::Scroll(float fraction) {
    if (!mLayout) return;
    int lastPage = mLayout->CountLinesFitting(mScale, mPadding);
    mLayout->SetFirstVisibleLine((static_cast<float>(lastPage) + mScrollMargin) * fraction);
    Redraw();
}

bool TText::OnMouseDown(const TPoint& point) {
    if (!mLayout) return false;
    // An empty name means no link was pressed, and the event is not taken.
    mPressedLink = mLayout->GetLinkAt(point, mPadding);
    return mPressedLink.Length() > 0;
}

bool TText::OnMouseMove(const TPoint& point) {
    // The redraw and capture happen only when SetHoverPoint reports true.
    if (!mLayout || !mLayout->SetHoverPoint(point, mPadding)) return false;
    Redraw();
    if (TWindowManager* manager = TWindowManager::GetInstance()) manager->CaptureMouse(this);
    return true;
}

bool TText::OnMouseLeave(const TPoint&) {
    if (!mLayout) return false;
    mLayout->ClearHover();
    Redraw();
    if (TWindowManager* manager = TWindowManager::GetInstance()) manager->ReleaseMouse(this);
    return true;
}

bool TText::OnMouseUp(const TPoint& point) {
    if (!mLayout || mPressedLink.Length() == 0) return false;
    TString pressed = mPressedLink;
    // The press is cleared before the check, so a release away from the link consumes the event
    // but activates nothing.
    mPressedLink = TString();
    if (!(mLayout->GetLinkAt(point, mPadding) == pressed)) return true;
    // The link text names a child of the enclosing dialog, and only windows that are button links
    // are activated.
    auto* modal = dynamic_cast<TWindow*>(GetParentModal());
    TWindow* window = modal ? modal->FindChildWindow(pressed, -1) : nullptr;
    if (!window) {
        DebugLog("ERROR: Command window %s not found", pressed.c_str());
    } else if (auto* button = dynamic_cast<TButtonLink*>(window)) {
        button->Activate();
    } else {
        DebugLog("ERROR: Command window %s not a derived class of TButton", pressed.c_str());
    }
    return true;
}
