// The level screen's floating texts: a payment, a combo bonus, a gift's
// thanks, a loss, a goal reached, the tip of what refused a move. Each rises into place while it
// fades in, stands, then drifts up a pixel per frame (a few dozen at most)
// while it fades out, and is gone at the end of its life.
#pragma once

#include <cstdint>

#include "game/texts/activetext.h"

class VFloatingText : public RActiveText {
public:
    // The first part of every life, in which the text rises and fades in.
    static constexpr uint32_t kRiseTime = 500;
    // The fade-out reaches 0 at the end of the life, at this rate.
    static constexpr float kFadeTime = 500.0f;
    // How long the floor's words stand from their start before they fade: a
    // player who looks up from the work two seconds after a move still
    // reads them whole.
    static constexpr uint32_t kReadTime = 3500;
    static constexpr uint32_t kReadLife = kReadTime + static_cast<uint32_t>(kFadeTime);
    // The drift of the fade-out stops this far over the stand, however
    // short the frames.
    static constexpr int32_t kMostDrift = 30;

    // The text in bold with an outline of the colour ("rrggbb").
    static TString Outlined(const TString& text, const char* outline);

    bool Update(uint32_t frameTime) override;
    // Said again while it shows: past its rise it stands whole from now as
    // long as it did from its start, where it stood, without rising anew.
    void Renew();
    // Where its words show from now to the end of its life: the rest of its
    // rise and its drift.
    TRect GetSweep();
    // Placed elsewhere, from now on.
    void MoveBy(const TPoint& offset);

    uint32_t GetAge() const { return mAge; }
    int32_t GetX() const { return mX; }
    int32_t GetY() const { return mY; }
    float GetAlpha() const { return mAlpha; }
    const TColor4f& GetColour() const { return mColor; }

protected:
    struct Motion {
        int32_t rise;
        uint32_t fadeStart;
        uint32_t life;
    };
    // In the shop's script font unless another is named.
    VFloatingText(const TString& text, int32_t x, int32_t y, int32_t width, int32_t height, int32_t fontSize,
                  const TColor4f& colour, const Motion& motion, const char* font = nullptr);

private:
    int32_t mStartY;
    Motion mMotion;
    uint32_t mAge = 0;
    // The age its stand and fade count from: 0 until it is renewed.
    uint32_t mStandFrom = 0;
};

// "$12" over the money collected, standing long enough to be read while
// the eye goes on to the next move.
class VPaymentText : public VFloatingText {
public:
    VPaymentText(int32_t amount, int32_t x, int32_t y);
};

// "Service combo x3" and the bonus it paid, beside the player.
class VComboText : public VFloatingText {
public:
    VComboText(const TString& label, int32_t chain, int32_t bonus, int32_t x, int32_t y);
};

// A customer's thanks for a gift from the belt and the patience it gave,
// rising from where the gift was taken.
class VGiftText : public VFloatingText {
public:
    VGiftText(int32_t patience, int32_t x, int32_t y);
};

// Something the shop lost (a customer who walked out, an airship's order
// that ran out, a chocolate gone off in the hands), in pale coral in the plain
// font, rising where it was lost.
class VLossText : public VFloatingText {
public:
    // The string table's label of the words.
    VLossText(const TString& label, int32_t x, int32_t y);
};

// The goal or the mastery score reached, across the middle of the screen.
class VGoalText : public VFloatingText {
public:
    enum { kGoal = 1, kMastery = 2 };
    VGoalText(const TString& label, int kind);
};

// What a refusing machine, counter or customer wants, over it, in a few
// lines that stay long enough to be read.
class VTipText : public VFloatingText {
public:
    static constexpr int32_t kWidth = 340;
    static constexpr int32_t kHeight = 76;
    // How far it rises as it fades in.
    static constexpr int32_t kRise = 20;

    // The string table's label of the tip, and where it stands.
    VTipText(const TString& label, int32_t x, int32_t y);

    const TString& GetLabel() const { return mLabel; }

private:
    TString mLabel;
};
