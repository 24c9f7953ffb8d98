/*
 * Keeps one game generator in a function-local optional. It is seeded from the platform on first
 * use, and emptied by ReleaseGameRandom so the next use reseeds. Platform numbers are drawn
 * separately through the animation host, and a 32-bit draw is mapped onto a float range.
 */
#include "game/random/gamerandom.h"

#include <optional>

#include "runtime/platform.h"
#include "foundation/log/debuglog.h"
#include "foundation/math/random.h"
#include "scriptedsprites/animationhost.h"

namespace {

// Slightly below 2^-32, so the largest draw still gives the float below 1.
constexpr double kUnitScale = 2.3283063671497593e-10;

TRandom MakeGameRandom() {
    TRandom random;
    if (TPlatform* platform = TPlatform::GetInstance()) {
        random.Seed(platform->Rand());
    } else {
        DebugLog("GetGameRandom: no platform to seed from; the fixed seed stays");
    }
    return random;
}

std::optional<TRandom>& GameRandomSlot() {
    static std::optional<TRandom> random;
    return random;
}

}  // namespace

TRandom& GetGameRandom() {
    std::optional<TRandom>& random = GameRandomSlot();
    // Only the first call after start or release builds and seeds the generator; later calls
    // return the same one.
    if (!random) random = MakeGameRandom();
    return *random;
}

void ReleaseGameRandom() {
    GameRandomSlot().reset();
}

uint32_t PlatformRandom() {
    if (TAnimationHost* host = GetAnimationHost()) return host->Rand();
    DebugLog("PlatformRandom: no platform to draw from; 0 stands in");
    return 0;
}

float RandomFloat(TRandom& generator, float a, float b) {
    return RandomFloat(generator.Next(), a, b);
}

float RandomFloat(uint32_t drawn, float a, float b) {
    // With a = 2 and b = 6, a draw of 2^31 gives u near 0.5 and a result near 4; a draw of 0 gives
    // exactly a.
    float unit = static_cast<float>(static_cast<double>(drawn) * kUnitScale);
    return a + (b - a) * unit;
}
