#include "game/floor/floatingtexts.h"

#include <algorithm>

#include "game/scripting/localised.h"

namespace {

const char kFont[] = "fonts/edwardian_medium.mvec";
// Tips are read, not admired: the plain font.
const char kTipFont[] = "fonts/myriad_pro.mvec";
// Centred in its box.
const int32_t kCentred = 1;
const TColor4f kWhite(1.0f, 1.0f, 1.0f, 1.0f);
const TColor4f kGoalColour(0.25390625f, 0.69921875f, 0.1953125f, 1.0f);
const TColor4f kMasteryColour(0.8125f, 0.72265625f, 0.109375f, 1.0f);
// A bright gold on a near-black outline: a customer pleased, read over the
// wood of the counters.
const TColor4f kGiftColour(1.0f, 0.88f, 0.35f, 1.0f);
// A pale coral on a near-black outline: something lost, as plain to read
// as a tip. Far lighter than the counters' brown front, which a mid red
// melted into with its outline.
const TColor4f kLossColour(1.0f, 0.74f, 0.66f, 1.0f);
// A pale cream on a dark brown outline reads over the floor and the counters.
const TColor4f kTipColour(1.0f, 0.95f, 0.8f, 1.0f);

}  // namespace

TString VFloatingText::Outlined(const TString& text, const char* outline) {
    return TString::Format("<outline color='%s' size='2'><b>%s</b></outline>", outline, text.c_str());
}

VFloatingText::VFloatingText(const TString& text, int32_t x, int32_t y, int32_t width, int32_t height,
                             int32_t fontSize, const TColor4f& colour, const Motion& motion, const char* font)
    : RActiveText(text, x, y, width, height, kCentred, font ? font : kFont, fontSize, colour.r, colour.g, colour.b,
                  colour.a),
      mStartY(y),
      mMotion(motion) {
    mAlpha = 0.0f;
}

bool VFloatingText::Update(uint32_t frameTime) {
    const uint32_t end = mStandFrom + mMotion.life;
    // Held at the end of the life, so a long frame cannot wrap the age.
    mAge = frameTime >= end - mAge ? end : mAge + frameTime;
    if (mAge >= end) return false;
    const int32_t top = mStartY - mMotion.rise;
    if (mAge < kRiseTime) {
        mY = mStartY - static_cast<int32_t>(static_cast<int64_t>(mMotion.rise) * mAge / kRiseTime);
        mAlpha = static_cast<float>(mAge) / kRiseTime;
    } else if (mAge < mStandFrom + mMotion.fadeStart) {
        mY = top;
        mAlpha = 1.0f;
    } else {
        mY = std::max(std::min(mY, top) - 1, top - kMostDrift);
        mAlpha = std::clamp(static_cast<float>(end - mAge) / kFadeTime, 0.0f, 1.0f);
    }
    return true;
}

void VFloatingText::Renew() {
    // Still rising, it has its whole stand ahead.
    if (mAge >= kRiseTime) mStandFrom = mAge;
}

TRect VFloatingText::GetSweep() {
    const TRect drawn = GetInkArea();
    TRect sweep;
    sweep.Union(drawn, drawn.Moved(0, mStartY - mMotion.rise - kMostDrift - mY));
    return sweep;
}

void VFloatingText::MoveBy(const TPoint& offset) {
    Redraw();
    mX += offset.x;
    mY += offset.y;
    mStartY += offset.y;
    Redraw();
}

VPaymentText::VPaymentText(int32_t amount, int32_t x, int32_t y)
    : VFloatingText(Outlined(TString::Format("$%.2i", amount), "000000"), x, y, 150, 30, 25, kWhite,
                    {75, kReadTime, kReadLife}) {}

VComboText::VComboText(const TString& label, int32_t chain, int32_t bonus, int32_t x, int32_t y)
    : VFloatingText(Outlined(TString::Format("%s x%i\n+$%i", label.c_str(), chain, bonus), "000000"), x, y, 150,
                    36, 18, kWhite, {30, kReadTime, kReadLife}) {}

VGiftText::VGiftText(int32_t patience, int32_t x, int32_t y)
    : VFloatingText(Outlined(Localised("gift_thanks", TString::Format("%i", patience)), "1a0d05"), x, y, 260, 32, 22,
                    kGiftColour, {40, kReadTime, kReadLife}) {}

VLossText::VLossText(const TString& label, int32_t x, int32_t y)
    : VFloatingText(Outlined(Localised(label), "1a0505"), x, y, 320, 34, 24, kLossColour, {40, kReadTime, kReadLife},
                    kTipFont) {}

VGoalText::VGoalText(const TString& label, int kind)
    : VFloatingText(Outlined(label, "ffffff"), 400, 250, 800, 50, 46,
                    kind == kMastery ? kMasteryColour : kGoalColour, {100, 1700, 2000}) {}

VTipText::VTipText(const TString& label, int32_t x, int32_t y)
    : VFloatingText(Outlined(Localised(label), "3a1e0c"), x, y, kWidth, kHeight, 18, kTipColour,
                    {kRise, kReadTime, kReadLife}, kTipFont),
      mLabel(label) {}
