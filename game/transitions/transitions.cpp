/*
 * Maps a transition type to a new overlay. The four colour fades differ only in colour and
 * direction, and the two cross-fades differ only in direction. The four bounce types share one
 * overlay class, which is handed the type itself.
 */
#include "game/transitions/transitions.h"

#include "foundation/math/color.h"
#include "game/transitions/colorfade.h"
#include "game/transitions/crossfade.h"
#include "game/transitions/tintoff.h"
#include "game/transitions/transitionbounce.h"

namespace {

const TColor4f kBlack(0, 0, 0, 1);
const TColor4f kWhite(1, 1, 1, 1);

}  // namespace

ROverlay* CreateTransition(int type, const TString& command) {
    switch (type) {
    case kFadeToBlack:
        // The last flag is true when fading to the colour and false when fading from it.
        return new RColorFade(type, command, kBlack, true);
    case kFadeFromBlack:
        return new RColorFade(type, command, kBlack, false);
    case kFadeToWhite:
        return new RColorFade(type, command, kWhite, true);
    case kFadeFromWhite:
        return new RColorFade(type, command, kWhite, false);
    case kCrossFadeIn:
        return new RCrossFade(type, command, true);
    case kCrossFadeOut:
        return new RCrossFade(type, command, false);
    case kBounceBack:
    case kBounceOpposite:
    case kBounceAcross:
    case kBounceAcrossOther:
        // All four bounce types make the same class, and only the type passed on tells them apart.
        return new RBounceOff(type, command);
    case kTintOff:
        return new RTintOff(type, command);
    default:
        return nullptr;
    }
}
