#!/usr/bin/env bash
# The real game on a virtual X display, with X input events as a player's
# hand makes them: a fresh player types a name, plays globe 1, passes the
# opening episode and takes the first customer's order at the tutorial's
# word. Shows that the window system's events reach the game; the whole level
# is played through the input path by the play-through program. Each step
# waits for what the screen shows, never for a set time. Exits 77 (skipped)
# without Xvfb, xdotool or ImageMagick's import.
#
#   firstorder_x11.sh GAME_EXECUTABLE
set -u

exe=${1:?the game executable}
for tool in Xvfb xdotool import; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

# The most any step may wait, in seconds of real time.
patience=90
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
        cp "$work/last.png" "${TMPDIR:-/tmp}/firstorder_x11_failure.png" &&
        echo "the screen at the failure: ${TMPDIR:-/tmp}/firstorder_x11_failure.png"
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
click() {
    alive || fail "the game ended before the click at $1,$2"
    xdotool mousemove "$1" "$2" click 1
}
# "r g b" of the screen's pixel at x,y.
pixel() {
    import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null |
        sed -n 's/^0,0: *(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3/p'
}
# A fingerprint of what the screen shows in the rectangle WxH+X+Y.
looks() { import -window root -crop "$1" -depth 8 rgb:- 2>/dev/null | md5sum; }
is_drawn() { read -r r g b <<<"$(pixel "$1" "$2")"; [ $((${r:-0} + ${g:-0} + ${b:-0})) -gt 90 ]; }
# A globe to play is yellow; the menu's buttons are light blue.
is_yellow() { read -r r g b <<<"$(pixel "$1" "$2")"; [ "${r:-0}" -gt 200 ] && [ "${g:-0}" -gt 200 ] && [ "${b:-255}" -lt 170 ]; }
is_blue() { read -r r g b <<<"$(pixel "$1" "$2")"; [ "${b:-0}" -gt 200 ] && [ "${r:-255}" -lt 200 ]; }
is_cream() { read -r r g b <<<"$(pixel "$1" "$2")"; [ "${r:-0}" -gt 230 ] && [ "${g:-0}" -gt 220 ] && [ "${b:-0}" -gt 190 ]; }
# Polls the command until it holds, at most the patience.
wait_for() {
    local deadline=$((SECONDS + patience))
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        alive || fail "the game ended while waiting for: $*"
        sleep 0.2
    done
}
changed() { [ "$(looks "$1")" != "$2" ]; }
# Does the action and waits until the rectangle shows something else.
until_changed() {
    local area=$1 before
    shift
    before=$(looks "$area")
    "$@"
    wait_for changed "$area" "$before" || fail "nothing changed in $area after: $*"
}

for _ in $(seq 100); do grep -q "Created screen" "$log" 2>/dev/null && break; sleep 0.1; done
alive || fail "the game did not start: $(cat "$work/game.out")"
# The first frame may take long on a busy machine, while the driver compiles
# its shaders.
wait_for is_drawn 400 306 || fail "nothing was drawn where the name is asked: $(pixel 400 306)"

# The name, the menu's Play, globe 1.
until_changed 300x40+250+286 click 400 306
xdotool type --delay 60 Ada
click 400 370
wait_for is_blue 190 300 || fail "the main menu did not come: $(pixel 190 300)"
click 270 290
wait_for is_yellow 140 350 || fail "globe 1 is not the one to play on the map: $(pixel 140 350)"
click 140 339

# The opening episode: Return turns its pages until it is over.
wait_for is_cream 130 430 || fail "the opening episode did not come: $(pixel 130 430)"
page=580x280+110+160 words=380x90+280+180
# A page fades out before the next fades in; only a page shown whole draws
# its words in the speech colour itself (plotparts.lua's kSpeechFont), a
# fading one lighter.
is_whole() { [ "$(import -window root -crop "$page" -depth 8 txt:- 2>/dev/null | grep -c '#4A2814')" -gt 100 ]; }
is_over() { ! is_cream 130 430; }
is_whole_or_over() { is_over || is_whole; }
# The page read on begins to go, or another one already shows.
is_leaving() { ! is_whole || changed "$words" "$1"; }
# A page that asks the player to answer draws its first answer's dark rim
# where the other pages are cream.
is_asking() { read -r r g b <<<"$(pixel 313 347)"; [ "${r:-255}" -lt 150 ]; }
for _ in $(seq 8); do
    wait_for is_whole_or_over || fail "the episode's page never showed whole"
    is_over && break
    read_words=$(looks "$words")
    if is_asking; then
        click 490 347
    else
        xdotool key Return
    fi
    wait_for is_leaving "$read_words" || fail "the page stayed after it was read on"
done
is_cream 130 430 && fail "the opening episode did not end"

# The first customer comes to the first counter and the tutorial asks for
# her order: a click on her counter sends the chocolatier over.
wait_for is_cream 230 385 || fail "the tutorial did not ask for the first order: $(pixel 230 385)"
until_changed 40x40+380+265 click 120 250
echo "PASS: the first order was taken by X input in $SECONDS s"

# The game quits as on a termination signal; a sanitizer's report at its end
# (a leak the suppressions do not name) makes its status other than 0.
kill -TERM "$gpid"
wait "$gpid"
status=$?
gpid=""
[ "$status" -eq 0 ] || fail "the game ended with status $status: $(cat "$work/game.out")"
echo "PASS: the game ended cleanly"
