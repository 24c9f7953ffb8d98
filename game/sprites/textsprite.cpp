/*
 * Draws a text sprite through a text layout built lazily from its settings. Load and the setters
 * change the settings; changes of font or flags rebuild the layout, while other changes are passed
 * to it or re-applied as marked-up text. SetText wraps the plain text in bold, italic and outline
 * tags before the layout sees it. Draw places the box at the draw state's rounded translation plus
 * the margins, shifted into screen coordinates, and draws a shadow copy first when there is an
 * offset. GetOwnDrawnBounds and GetOwnLook give the sprite system the covered area and a hash of
 * everything that changes the appearance.
 */
#include "game/sprites/textsprite.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <numbers>
#include <string_view>

#include "core/scripting/luaobject.h"
#include "core/windows/platformlink.h"
#include "foundation/math/matrix.h"
#include "foundation/text/stringtable.h"
#include "graphics/render/renderer.h"
#include "graphics/text/textlayout.h"
#include "lua/numbercast.h"

namespace {

// Half-transparent black, used when a shadow table gives no colour; any shadow table replaces the
// shadow colour.
const TColor4f kDefaultShadow(0, 0, 0, 0.5f);

// Indices count from 1 as in Lua; the number read is truncated to int.
int IntAt(const TLuaTable& table, int index, int def) {
    return script::truncateNumber<int>(table.GetNumberAt(index, def));
}

int IntOf(const TLuaTable& table, const char* name, int def) {
    return script::truncateNumber<int>(table.GetNumber(name, def));
}

float FloatAt(const TLuaTable& table, int index, float def) {
    return static_cast<float>(table.GetNumberAt(index, def));
}

// "#word" is the word itself; other labels are looked up in the string table.
TString LocalizeLabel(const TString& label) {
    // Example: "#Go" shows as "Go"; without a platform link or string table a label is shown as
    // written.
    if (label.Length() > 0 && label.CharAt(0) == '#') return label.SubString(1);
    TPlatformLink* platform = GetPlatformLink();
    const TStringTable* strings = platform ? platform->GetStringTable() : nullptr;
    return strings ? strings->GetString(label) : label;
}

// A colour channel as two hexadecimal digits.
int ChannelByte(float channel) {
    // Clamped to 0..1 and truncated: 1.0 gives 255 (ff), 0.5 gives 127 (7f).
    return static_cast<int>(std::clamp(channel, 0.0f, 1.0f) * 255);
}

// The bounding rectangle of the rectangle turned by the degrees about the origin.
TRect TurnedBounds(const TRect& rect, float degrees, const TVec2& origin) {
    // The four corners are turned about the origin, and the bounds are taken by floor and ceiling.
    // Example: a 10 by 10 square turned 45 degrees about its centre (5,5) puts its corners about
    // 7.07 away, giving -3..13 on both axes.
    if (degrees == 0) return rect;
    TMat3 turn;
    turn.Rotate(degrees * std::numbers::pi_v<float> / 180);
    TVec2 low(std::numeric_limits<float>::max(), std::numeric_limits<float>::max());
    TVec2 high = -low;
    for (int x : {rect.left, rect.right}) {
        for (int y : {rect.top, rect.bottom}) {
            TVec2 at = origin + turn.TransformPoint(TVec2(static_cast<float>(x), static_cast<float>(y)) - origin);
            low = TVec2(std::min(low.x, at.x), std::min(low.y, at.y));
            high = TVec2(std::max(high.x, at.x), std::max(high.y, at.y));
        }
    }
    return TRect(static_cast<int>(std::floor(low.x)), static_cast<int>(std::floor(low.y)),
                 static_cast<int>(std::ceil(high.x)), static_cast<int>(std::ceil(high.y)));
}

}  // namespace

std::shared_ptr<VTextSprite> VTextSprite::Create() {
    auto sprite = std::make_shared<VTextSprite>();
    Adopt(sprite);
    return sprite;
}

VTextSprite::VTextSprite() : VSprite(TString(), 0) {
    SetMouseEnabled(false);
}

VTextSprite::~VTextSprite() = default;

int VTextSprite::LayoutWidth(int boxWidth) const {
    // Example: a box 100 wide with margins of 10 and 10 leaves 80; margins wider than the box give
    // 0.
    return std::max(0, boxWidth - mSettings.marginLeftRight);
}

int VTextSprite::LayoutHeight(int boxHeight) const {
    return std::max(0, boxHeight - mSettings.marginTopBottom);
}

TTextLayout* VTextSprite::GetLayout() {
    if (mLayout) return mLayout.get();
    const Settings& s = mSettings;
    // The layout is created empty and the text applied after, so that SetText's mark-up is what it
    // shows.
    mLayout = TTextLayout::Create(LayoutWidth(s.box.right - s.box.left), LayoutHeight(s.box.bottom - s.box.top), s.font,
                                  s.fontSize, s.colour, s.flags, TString());
    // The rotation origin is cut to whole pixels, as GetOwnDrawnBounds assumes when turning the
    // bounds.
    mLayout->SetRotation(s.rotation, static_cast<float>(static_cast<int>(s.rotationOrigin.x)),
                         static_cast<float>(static_cast<int>(s.rotationOrigin.y)));
    if (s.text.Length() > 0) SetText(s.text);
    return mLayout.get();
}

void VTextSprite::RebuildLayout() {
    // Dropping the layout forces a new one built from the current font, flags and text.
    mLayout.reset();
    GetLayout();
}

TRect VTextSprite::GetTextBounds() {
    if (!mLayout) return TRect();
    TRect extents = mLayout->GetExtents(mSettings.scale);
    // The stored sums hold both sides, so the right margin is the sum less the left: margin
    // {4,2,6,8} gives marginLeft 4 and marginLeftRight 10, a right margin of 6.
    int marginRight = mSettings.marginLeftRight - mSettings.marginLeft;
    int marginBottom = mSettings.marginTopBottom - mSettings.marginTop;
    return TRect(extents.left - mSettings.marginLeft, extents.top - mSettings.marginTop, extents.right + marginRight,
                 extents.bottom + marginBottom);
}

void VTextSprite::SetFont(const TString& name) {
    // An unchanged name keeps the layout; another one rebuilds it, because the font is fixed when
    // the layout is made.
    if (name == mSettings.font) return;
    mSettings.font = name;
    RebuildLayout();
}

void VTextSprite::SetFontSize(int size) {
    mSettings.fontSize = size;
    // Only the line height changes; the layout is not rebuilt.
    if (mLayout) mLayout->SetLineHeight(size);
}

void VTextSprite::SetFlags(int flags) {
    if (flags == mSettings.flags) return;
    mSettings.flags = flags;
    RebuildLayout();
}

void VTextSprite::SetBold(bool bold) {
    if (bold == mSettings.bold) return;
    mSettings.bold = bold;
    // Re-applying the text rebuilds its mark-up with the new tag; with no text there is nothing to
    // mark up.
    if (mSettings.text.Length() > 0) SetText(mSettings.text);
}

void VTextSprite::SetItalic(bool italic) {
    if (italic == mSettings.italic) return;
    mSettings.italic = italic;
    if (mSettings.text.Length() > 0) SetText(mSettings.text);
}

void VTextSprite::SetOutline(const TColor4f& colour, int size) {
    if (size == mSettings.outlineSize && colour == mSettings.outlineColour) return;
    mSettings.outlineSize = size;
    mSettings.outlineColour = colour;
    if (mSettings.text.Length() > 0) SetText(mSettings.text);
}

TString VTextSprite::GetMarkedUpText() const {
    const Settings& s = mSettings;
    TString text = s.text;
    // Bold wraps first and outline last: "Hi" in bold, italic and a red outline of size 2 becomes
    // <outline color='ff0000' size=2><i><b>Hi</b></i></outline>.
    if (s.bold) text = TString::Format("<b>%s</b>", text.c_str());
    if (s.italic) text = TString::Format("<i>%s</i>", text.c_str());
    if (s.outlineSize != 0) {
        text = TString::Format("<outline color='%.2x%.2x%.2x' size=%i>%s</outline>", ChannelByte(s.outlineColour.r),
                               ChannelByte(s.outlineColour.g), ChannelByte(s.outlineColour.b), s.outlineSize,
                               text.c_str());
    }
    return text;
}

void VTextSprite::SetText(const TString& text) {
    TString kept = text;  // the argument may be the stored text
    // Clearing the text first stops a layout built by GetLayout from applying the old text itself;
    // the kept text then goes in once, marked up.
    mSettings.text = TString();
    TTextLayout* layout = GetLayout();
    mSettings.text = kept;
    // Without a layout the text is only stored.
    if (layout) layout->SetText(GetMarkedUpText());
}

void VTextSprite::SetColor(const TColor4f& colour) {
    mSettings.colour = colour;
    if (mLayout) mLayout->SetColor(colour);
}

void VTextSprite::SetBoxSize(int width, int height) {
    // The box keeps its left and top corner, and the layout gets the size less the margins.
    mSettings.box.right = width + mSettings.box.left;
    mSettings.box.bottom = height + mSettings.box.top;
    if (mLayout) mLayout->SetSize(LayoutWidth(width), LayoutHeight(height));
}

void VTextSprite::CopyTextTo(const std::shared_ptr<VTextSprite>& target) {
    if (!target || target.get() == this) return;
    CopyTo(target);
    // The layout is dropped rather than shared; with text it is rebuilt at once, otherwise on
    // first use.
    target->mLayout.reset();
    target->mSettings = mSettings;
    if (mSettings.text.Length() > 0) target->GetLayout();
}

TPoint VTextSprite::BoxCorner(const TDrawState& composed) const {
    // The translation is rounded by adding 0.5 and truncating. Example: a translation of (10.6,
    // 3.2) with marginLeft 4 and box.left 0 gives x 15.
    return TPoint(static_cast<int>(composed.matrix.m[2][0] + 0.5f) + mSettings.marginLeft + mSettings.box.left,
                  static_cast<int>(composed.matrix.m[2][1] + 0.5f) + mSettings.marginTop + mSettings.box.top);
}

size_t VTextSprite::GetOwnLook(const TDrawState& composed) {
    const Settings& s = mSettings;
    size_t look = VSprite::GetOwnLook(composed);
    // Text and font enter as string hashes, so any change of wording or font changes the look.
    MixLook(look, static_cast<uint64_t>(std::hash<std::string_view>()(s.text.c_str())));
    MixLook(look, static_cast<uint64_t>(std::hash<std::string_view>()(s.font.c_str())));
    // The outline's alpha stays out: the mark-up carries only its red, green and blue.
    for (float value : {s.colour.r, s.colour.g, s.colour.b, s.colour.a, s.outlineColour.r, s.outlineColour.g,
                        s.outlineColour.b, s.scale, s.rotation, s.rotationOrigin.x, s.rotationOrigin.y,
                        s.shadowColour.r, s.shadowColour.g, s.shadowColour.b, s.shadowColour.a, s.shadowOffset.x,
                        s.shadowOffset.y}) {
        MixLook(look, value);
    }
    for (int value : {s.box.left, s.box.top, s.box.right, s.box.bottom, s.marginLeft, s.marginTop,
                      s.marginLeftRight, s.marginTopBottom, s.fontSize, s.flags, s.outlineSize,
                      static_cast<int>(s.bold), static_cast<int>(s.italic)}) {
        // Ints go through uint32_t, so negative margins or sizes mix as their 32-bit pattern.
        MixLook(look, static_cast<uint64_t>(static_cast<uint32_t>(value)));
    }
    return look;
}

TRect VTextSprite::GetOwnDrawnBounds(const TDrawState& parentState) {
    // Empty bounds until a layout exists, since Draw draws nothing before then.
    if (!mLayout) return kEmptyBounds;
    const Settings& s = mSettings;
    TPoint corner = BoxCorner(TDrawState::Compose(mDrawState, parentState));
    // The whole box counts as covered, even where the text is shorter.
    TRect bounds(corner.x, corner.y, corner.x + s.box.right - s.box.left, corner.y + s.box.bottom - s.box.top);
    bounds.Union(bounds, GetTextBounds().Moved(corner.x, corner.y));
    // The layout turns the text about its origin, whole pixels from the corner.
    bounds = TurnedBounds(bounds, s.rotation,
                          TVec2(static_cast<float>(corner.x + static_cast<int>(s.rotationOrigin.x)),
                                static_cast<float>(corner.y + static_cast<int>(s.rotationOrigin.y))));
    int dx = static_cast<int>(s.shadowOffset.x + 0.5f), dy = static_cast<int>(s.shadowOffset.y + 0.5f);
    // The shadow offset is rounded as Draw rounds it, so the shadow's area is covered too.
    bounds.Union(bounds, bounds.Moved(dx, dy));
    // Outlines and smoothed glyph edges reach past the lines.
    return bounds.Grown(std::abs(s.outlineSize) + 2);
}

void VTextSprite::Draw(const TDrawState& parentState, int) {
    if (!mLayout || !IsVisible()) return;
    const Settings& s = mSettings;
    TDrawState composed = TDrawState::Compose(mDrawState, parentState);
    // The text is drawn in screen coordinates, the sprites in their window's.
    TRenderer* renderer = TRenderer::GetInstance();
    TRect view = renderer ? renderer->GetViewRect() : TRect();
    TPoint corner = BoxCorner(composed);
    int x = corner.x + view.left, y = corner.y + view.top;
    TRect rect(x, y, x + s.box.right - s.box.left, y + s.box.bottom - s.box.top);
    if (s.shadowOffset.x != 0 || s.shadowOffset.y != 0) {
        int dx = static_cast<int>(s.shadowOffset.x + 0.5f);
        int dy = static_cast<int>(s.shadowOffset.y + 0.5f);
        // The shadow uses the shadow colour, with its alpha times the sprite's; the sprite's
        // colour is restored before the main text is drawn over it.
        mLayout->SetColor(s.shadowColour);
        mLayout->DrawInRect(TRect(rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy), s.scale, 0,
                            s.shadowColour.a * composed.alpha);
        mLayout->SetColor(s.colour);
    }
    mLayout->DrawInRect(rect, s.scale, 0, composed.alpha);
}

// Loading

void VTextSprite::Load(const TLuaTable& description) {
    Settings& s = mSettings;
    SetSpriteLayer(IntOf(description, "spriteLayer", GetSpriteLayer()));
    SetLayer(IntOf(description, "layer", GetLayer()));
    SetName(description.GetString("name", GetName()));
    TString label = description.GetString("label", TString());
    // A missing label clears the text rather than keeping the old one.
    s.text = label.Length() > 0 ? LocalizeLabel(label) : TString();
    s.scale = static_cast<float>(description.GetNumber("scale", s.scale));
    // The box moves back to the origin; w and h default to the current right and bottom.
    s.box = TRect(0, 0, IntOf(description, "w", s.box.right), IntOf(description, "h", s.box.bottom));
    TVec2 position = GetPosition();
    SetPosition(TVec2(static_cast<float>(description.GetNumber("x", position.x)),
                      static_cast<float>(description.GetNumber("y", position.y))));
    s.bold = description.GetBool("bold", s.bold);
    s.italic = description.GetBool("italic", s.italic);
    // The margin table lists left, top, right and bottom; missing entries count as 0, and the last
    // two are stored as sums with the first two.
    if (std::unique_ptr<TLuaTable> margin{description.GetTable("margin")}) {
        s.marginLeft = IntAt(*margin, 1, 0);
        s.marginTop = IntAt(*margin, 2, 0);
        s.marginLeftRight = s.marginLeft + IntAt(*margin, 3, 0);
        s.marginTopBottom = s.marginTop + IntAt(*margin, 4, 0);
    }
    s.flags = IntOf(description, "flags", s.flags);
    LoadFont(description);
    LoadEffects(description);
    // With no layout and no text, the layout stays unbuilt until first use.
    if (mLayout || s.text.Length() > 0) RebuildLayout();
}

void VTextSprite::LoadFont(const TLuaTable& description) {
    std::unique_ptr<TLuaTable> font(description.GetTable("font"));
    if (!font) return;
    // The font table lists name, size and colour; missing entries keep the current values.
    mSettings.font = font->GetStringAt(1, mSettings.font);
    mSettings.fontSize = IntAt(*font, 2, mSettings.fontSize);
    mSettings.colour = font->GetColorAt(3, mSettings.colour);
}

void VTextSprite::LoadEffects(const TLuaTable& description) {
    Settings& s = mSettings;
    // The outline table lists colour and size; rotation lists origin x, origin y and degrees;
    // shadow lists offset x, offset y and colour.
    if (std::unique_ptr<TLuaTable> outline{description.GetTable("outline")}) {
        s.outlineColour = outline->GetColorAt(1, s.outlineColour);
        s.outlineSize = IntAt(*outline, 2, s.outlineSize);
    }
    if (std::unique_ptr<TLuaTable> rotation{description.GetTable("rotation")}) {
        s.rotationOrigin = TVec2(FloatAt(*rotation, 1, s.rotationOrigin.x), FloatAt(*rotation, 2, s.rotationOrigin.y));
        s.rotation = FloatAt(*rotation, 3, s.rotation);
    }
    if (std::unique_ptr<TLuaTable> shadow{description.GetTable("shadow")}) {
        s.shadowOffset = TVec2(FloatAt(*shadow, 1, s.shadowOffset.x), FloatAt(*shadow, 2, s.shadowOffset.y));
        s.shadowColour = shadow->GetColorAt(3, kDefaultShadow);
    }
}
