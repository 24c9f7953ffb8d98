/*
 * Runs a fixed Lua library in a script state: frame and fade helpers built on the sprite's script
 * functions, such as frames, which shows each listed 1-based frame and then waits the frame delay,
 * and run, which loads an animation and calls its function (DoAnim unless one is given).
 */
#include "scriptedsprites/animationlibrary.h"

#include "core/scripting/precompiledchunk.h"

namespace {

const char kChunkName[] = "ganimationscript";

// The frame delay is shared by the functions and hidden from the scripts.
const char kSource[] = R"lua(
alpha = 1.0
alphadelta = 0
alphacount = 0

local frameDelay = 16

function delay(ms)
    frameDelay = ms
end

function pause(ms)
    WaitLuaNextFrame(ms)
end

function showFrame()
    WaitLuaNextFrame(frameDelay)
end

function fadeout(n)
    alphadelta = -alpha / n
    alphacount = n
end

function fadein(n)
    alphadelta = (1 - alpha) / n
    alphacount = n
end

function setAlpha(a)
    alpha = a
    SetAlpha(a)
end

function frames(t)
    local count = table.getn(t)
    for i = 1, count do
        if alphacount ~= 0 then
            alpha = alpha + alphadelta
            SetAlpha(alpha)
            alphacount = alphacount - 1
            if alphacount == 0 then
                alphadelta = 0
            end
        end
        SetCurrentFrame(t[i] - 1)
        WaitLuaNextFrame(frameDelay)
    end
end

function loop(n, t)
    for i = 1, n do
        frames(t)
    end
end

function run(t)
    local name = t[1]
    local image = t.image or ""
    local mask = t.mask or ""
    local anim = t.anim or "DoAnim"
    if Load(name, image, mask) then
        local chunk = loadstring(GetScript() .. "; " .. anim .. "()")
        if chunk then
            chunk()
        end
    end
end

function die()
    Die()
end

function halt()
    Pause(true, -1)
end

function isPlaying(d)
    return IsPlaying(d or -1)
end

function endReferences()
end

function stop(d)
    Pause(true, d or -1)
end

function random(a, b)
    return Random(a, b)
end
)lua";

}  // namespace

// fadeout(4) at alpha 1.0 sets a step of -0.25, so the next four frames show 0.75, 0.5, 0.25 and
// 0.
bool RunAnimationLibrary(lua_State* L) {
    // Made once, on the first call, and run in every state after that; the length leaves out the
    // string's closing null.
    static const TPrecompiledChunk library(kSource, sizeof(kSource) - 1, kChunkName);
    return library.Run(L);
}
