/*
 * A cash-register display. VRegister builds a row of VDigit sprites from its style, units on the
 * right, and each frame picks an amount from the named values by game mode and its "context".
 * ShowAmount splits that amount into a target for each digit. Each VDigit moves its shown digit
 * one step toward its target, at most once per kStepInterval of its sprite clock, so a change
 * rolls into place.
 */
#include "game/levelscreen/register.h"

#include <algorithm>

#include "core/windows/windowstyle.h"
#include "foundation/tasks/clock.h"
#include "foundation/log/debuglog.h"
#include "game/global/game.h"
#include "game/scripting/luastyle.h"
#include "game/values/valuemanager.h"
#include "game/sprites/textsprite.h"
#include "game/widgets/widgetclass.h"
#include "graphics/render/drawstate.h"

namespace {

// A digit changes at most once in this many milliseconds.
constexpr int32_t kStepInterval = 30;

int32_t SpriteClockTime(const VSprite& sprite) {
    TClock* clock = sprite.GetClock();
    // A sprite without a clock reads time 0.
    return clock ? clock->GetTime() : 0;
}

int64_t PowerOfTen(int exponent) {
    int64_t power = 1;
    // Exponent 3 gives 1000; exponent 0 or below gives 1.
    for (int i = 0; i < exponent; ++i) power *= 10;
    return power;
}

int ClampDigitCount(int count) {
    if (count > VRegister::kMaxDigits) {
        DebugLog("VRegister: %d digits asked for, %d shown", count, VRegister::kMaxDigits);
        return VRegister::kMaxDigits;
    }
    // A count below 1 still shows one digit; a count above kMaxDigits is logged and capped.
    return std::max(count, 1);
}

// The digit's width: its bounds, else the description's "w".
int DigitWidth(VDigit& digit, const VLuaStyle& description) {
    TRect bounds = digit.GetBounds(TDrawState(TVec2(0, 0), 1.0f, 1.0f, 0), -1);
    // Bounds with left past right are taken as empty, so the width comes from the style's "w", or
    // -1 when that is missing too.
    if (bounds.left > bounds.right) return description.GetInt("w", -1);
    return bounds.right - bounds.left;
}

}  // namespace

// VDigit

std::shared_ptr<VDigit> VDigit::Create(const TString& name) {
    auto digit = std::make_shared<VDigit>(name);
    Adopt(digit);
    return digit;
}

VDigit::VDigit(const TString& name) : VObject(name, "digit", 0) {}

VDigit::~VDigit() = default;

void VDigit::SetValue(int value) {
    // Values outside 0..9 are clamped, e.g. 12 targets 9.
    mTarget = std::clamp(value, 0, 9);
}

void VDigit::Update(bool paused) {
    VObject::Update(paused);
    int32_t now = SpriteClockTime(*this);
    // An mLastStep of 0 means the digit never stepped, so its first step is not delayed.
    if (mLastStep != 0 && now - mLastStep <= kStepInterval) return;
    if (mCurrent == mTarget) return;
    // One step per interval: going from 3 to 7 takes four steps, each more than 30 ms apart.
    mCurrent += mTarget < mCurrent ? -1 : 1;
    if (mText) mText->SetText(TString::Format("%i", mCurrent));
    mLastStep = now;
}

void VDigit::Load(const std::shared_ptr<VLuaStyle>& description) {
    VObject::Load(description);
    // Takes the first text sprite the description made, or else creates one, so the digit always
    // has text to write.
    if (!mText && !GetTextSprites().empty()) mText = GetTextSprites().begin()->second;
    if (!mText) {
        mText = VTextSprite::Create();
        AddChild(mText);
    }
    mText->SetText("0");
}

// VRegister

TWindow* VRegister::Create() {
    return new VRegister();
}

VRegister::VRegister() = default;

VRegister::~VRegister() = default;

const char* VRegister::GetClassName() const {
    return "VRegister";
}

bool VRegister::IsA(TWindowClassId id) const {
    return IsClassIdIn(id,
                       {ClassId(), VSpriteWindow::ClassId(), RWindow::ClassId(), TImage::ClassId(), TWindow::ClassId()});
}

void VRegister::PostInit(const TWindowStyle& style) {
    mNumDigits = ClampDigitCount(style.GetInt("numDigits", 1));
    std::shared_ptr<VLuaStyle> description = VLuaStyle::Create(style.GetTable("digit"), nullptr);
    int width = 0;
    int right = GetWidth();
    for (int i = 0; i < mNumDigits; ++i) {
        // Named by place value: digit_1, digit_10, digit_100 and so on.
        std::shared_ptr<VDigit> digit = VDigit::Create(TString::Format("digit_%lli", static_cast<long long>(PowerOfTen(i))));
        digit->Load(description);
        digit->Reset();
        AddSprite(digit);
        // Only the units digit is measured, and its width serves every digit. Digit i sits i+1
        // widths left of the right edge: with width 20 and right 200, the units digit is at 180
        // and the tens at 160.
        if (i == 0) width = DigitWidth(*digit, *description);
        digit->SetPosition(TVec2(static_cast<float>(right - (i + 1) * width), 0));
        mDigits.push_back(digit);
    }
    mContext = style.GetString("context", TString());
    // Gives the digits their targets for the amount held before setup.
    ShowAmount(mShownAmount);
    VSpriteWindow::PostInit(style);
}

// A register at rest, its amount shown and every digit on it, has nothing
// to step or hand over.
bool VRegister::Animate() {
    int64_t amount = ChooseAmount();
    bool changed = amount != mShownAmount;
    if (changed) {
        mShownAmount = amount;
        ShowAmount(amount);
    }
    // Update also runs while any digit is still rolling, so digits keep stepping after the amount
    // stops changing.
    if (changed || IsRolling()) Update();
    return true;
}

bool VRegister::IsRolling() const {
    return std::any_of(mDigits.begin(), mDigits.end(),
                       [](const std::shared_ptr<VDigit>& digit) { return digit->GetCurrent() != digit->GetTarget(); });
}

int64_t VRegister::ChooseAmount() const {
    std::shared_ptr<VValueManager> values = VValueManager::Get();
    VGame* game = VGame::Get();
    // Any game mode other than 0 shows the level's takings, whatever the context.
    if (game && game->GetCurrentGameMode() != 0) return values->GetUint("current_level_total", 0);
    if (mContext == "prelevel") return values->GetInt("current_worth", 0);
    if (mContext == "endlevel") {
        // Widened before adding, so the sum is taken in 64 bits.
        return static_cast<int64_t>(values->GetInt("current_worth", 0)) + values->GetInt("current_level_total", 0);
    }
    // An unknown or empty context shows 0.
    return 0;
}

void VRegister::ShowAmount(int64_t amount) {
    for (size_t i = 0; i < mDigits.size(); ++i) {
        int64_t power = PowerOfTen(static_cast<int>(i));
        // Leading zeros are hidden: digit i shows only once the amount reaches 10^i, and the units
        // always show. For 305 on five digits, the first three show and the top two are hidden.
        mDigits[i]->SetVisible(i == 0 || amount >= power);
        // Picks out the i-th decimal digit. For 305 and i=1, (305%100 - 305%10)/10 = (5-5)/10 = 0;
        // for i=2, (305-5)/100 = 3. Places beyond the row are dropped, so 12345 on three digits
        // shows 345.
        mDigits[i]->SetValue(static_cast<int>((amount % (power * 10) - amount % power) / power));
    }
}
