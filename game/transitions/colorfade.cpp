/*
 * Each draw advances time, fills the client rect at the progress's opacity, then checks for the
 * end.
 */
#include "game/transitions/colorfade.h"

#include "game/drawing/rectdraw.h"

RColorFade::RColorFade(int type, const TString& command, const TColor4f& color, bool rising)
    : ROverlay(type, command), mRising(rising), mColor(color) {}

float RColorFade::OpacityAt(float p) const {
    // With alpha 0.8 at p 0.25, rising gives 0.2 and falling gives 0.6.
    return mRising ? mColor.a * p : mColor.a - mColor.a * p;
}

void RColorFade::Draw() {
    float opacity = OpacityAt(AdvanceTime());
    FillRectColor(GetClientRect(), TColor4f(mColor.r, mColor.g, mColor.b, opacity));
    CheckDone();
}
