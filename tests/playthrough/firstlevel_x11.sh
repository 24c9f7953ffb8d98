#!/usr/bin/env bash
# The first level played in the real game on a virtual X display, with X
# input events as a player's hand makes them: a fresh player types a name,
# plays globe 1, passes the opening episode, follows the tutorial and then
# serves every customer blindly by the floor's fixed places (each order of
# level 1 is a one-layer dark bar). Passes when the level ends and globe 2 is
# the one to play on the map. Exits 77 (skipped) without Xvfb, xdotool or
# ImageMagick's import.
#
#   firstlevel_x11.sh GAME_EXECUTABLE
set -u

exe=${1:?the game executable}
for tool in Xvfb xdotool import; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

# The whole run, in seconds of real time.
limit=420
work=$(mktemp -d)
xpid="" gpid=""
finish() {
    [ -n "$gpid" ] && kill "$gpid" 2>/dev/null
    [ -n "$xpid" ] && kill "$xpid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap finish EXIT

fail() {
    echo "FAIL: $*"
    import -display "$DISPLAY" -window root "$work/last.png" 2>/dev/null &&
        cp "$work/last.png" "${TMPDIR:-/tmp}/firstlevel_x11_failure.png" &&
        echo "the screen at the failure: ${TMPDIR:-/tmp}/firstlevel_x11_failure.png"
    echo "--- the game's log:"; cat "$log" 2>/dev/null
    exit 1
}

# An 800x600 screen: the full-screen game is unscaled, screen coordinates
# are the game's.
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xpid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "FAIL: Xvfb did not start"; exit 1; }
export DISPLAY=:$(cat "$work/display")
# The game draws into that display, whatever video driver the caller chose.
unset SDL_VIDEODRIVER

home=$work/home
log=$home/.local/share/Quenmarth/vandermoot/logfile.txt
mkdir -p "$home"
(cd "$(dirname "$exe")" && HOME=$home SDL_AUDIODRIVER=dummy exec "$exe" --multiple) >"$work/game.out" 2>&1 &
gpid=$!

alive() { kill -0 "$gpid" 2>/dev/null; }
check_time() { [ "$SECONDS" -lt "$limit" ] || fail "out of time at: $1"; }
# A left click at x,y after the pointer rests there, then a wait.
click() {
    alive || fail "the game ended before the click at $1,$2"
    xdotool mousemove "$1" "$2" sleep 0.15 click 1
    sleep "${3:-1}"
}
key() { xdotool key "$1"; sleep "${2:-1}"; }
# "r g b" of the screen's pixel at x,y.
pixel() {
    import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null |
        sed -n 's/^0,0: *(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3/p'
}
# A globe to play is yellow.
is_yellow() { read -r r g b <<<"$(pixel "$1" "$2")"; [ "${r:-0}" -gt 200 ] && [ "${g:-0}" -gt 200 ] && [ "${b:-255}" -lt 170 ]; }
# The level's end panel covers the floor's sides with its cream.
is_cream() { read -r r g b <<<"$(pixel "$1" "$2")"; [ "${r:-0}" -gt 230 ] && [ "${g:-0}" -gt 220 ] && [ "${b:-0}" -gt 190 ]; }
level_over() { is_cream 60 200 && is_cream 740 200; }
# Polls the command for up to the seconds.
wait_for() {
    local seconds=$1; shift
    for _ in $(seq $((seconds * 2))); do "$@" && return 0; sleep 0.5; done
    "$@"
}

# Places on the 800x600 screen.
counter_x() { echo $((120 + 112 * ($1 - 1))); }
counter_y=250
money_y=222
globe1="140 350" globe2="186 365"

for _ in $(seq 100); do grep -q "Created screen" "$log" 2>/dev/null && break; sleep 0.1; done
alive || fail "the game did not start: $(cat "$work/game.out")"
# The first frame may take long on a busy machine, while the driver compiles
# its shaders: the name's box is drawn, then a moment for its focus.
is_drawn() { read -r r g b <<<"$(pixel "$1" "$2")"; [ $((${r:-0} + ${g:-0} + ${b:-0})) -gt 90 ]; }
wait_for 90 is_drawn 400 306 || fail "nothing was drawn where the name is asked: $(pixel 400 306)"
sleep 1

# The name, the menu's Play, globe 1.
click 400 306 0.5
xdotool type --delay 60 Ada
click 400 370 3
click 270 290 2
wait_for 10 is_yellow $globe1 || fail "globe 1 is not the one to play on the map: $(pixel $globe1)"
is_yellow $globe2 && fail "globe 2 is open before the first level"
click 140 339 6

# The opening episode: two pages with Continue, then an answer.
key Return 2
key Return 2
click 490 347 5

# The tutorial, as it instructs: the first counter, the mixer's button, the
# mixer, the press's button, the bar on the press's plate, the counter; Next,
# then the money.
make_bar() {
    click 76 508 4
    click 100 560 2
    click 248 508 5
    click 272 552 3
}
click "$(counter_x 1)" $counter_y 6
make_bar
click "$(counter_x 1)" $counter_y 5
click 500 400 2
click 150 $money_y 2
check_time "the end of the tutorial"

# Every arriving customer: visit every counter, make a bar, take it along the
# counters (the one who ordered it takes it, the others are visited), pick
# up the money, drop what is left in the bin.
# Along the counters at the height, right of their middles by the offset.
sweep() {
    for n in 1 2 3 4 5 6; do
        level_over && return
        click $(($(counter_x "$n") + $2)) "$1" 1.2
    done
}
until level_over; do
    check_time "serving the customers"
    sweep $counter_y 0
    sleep 3
    level_over && break
    make_bar
    sweep $counter_y 0
    sweep $money_y 30
    level_over && break
    click 30 312 2
done

# The end panel's Next, back to the map: globe 2 is the one to play.
sleep 2
click 163 428 6
wait_for 10 is_yellow $globe2 || fail "globe 2 is not open after the level: $(pixel $globe2)"
[ -s "$home/.local/share/Quenmarth/vandermoot/hiscore.dat" ] || fail "the level's score was not saved"
grep -qi "lua error" "$log" && fail "the scripts failed"
echo "PASS: level 1 played to its end in $SECONDS s; globe 2 is open"
