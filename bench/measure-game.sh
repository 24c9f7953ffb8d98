#!/bin/bash
# The running game's share of one core on each screen at rest and in a level
# as played: the game pinned to one core (taskset), GL on llvmpipe with one
# thread, in a virtual X display, driven by clicks as a player would. A
# returning player (three levels passed, the fourth current) is made first by
# a run whose main script only writes that progress. Each figure is the
# processor time of all the game's threads over the seconds given, and of
# its main thread, and how often its threads woke, after a pause to settle.
# On a loaded machine read the ratios, not the times. Last
# the level with the statistics overlay shown (Alt+F1), which draws every
# frame whole.
#
#   usage: bench/measure-game.sh [VANDERMOOT] [SECONDS] [CORE]
#          (defaults: build/vandermoot, 10 s, the last core)
#
# The game starts full screen on a virtual display of MEASURE_SCREEN
# (WIDTHxHEIGHT, 800x600 unless given): at 800x600 the frame is shown as
# drawn, on a larger display scaled.
#
# Needs Xvfb, xdotool and taskset. With MEASURE_SHOTS=FOLDER a picture of
# each screen as measured is kept there (ImageMagick's import).

here=$(cd "$(dirname "$0")" && pwd)
program=$(realpath "${1:-$here/../build/vandermoot}")
seconds=${2:-10}
core=${3:-$(($(nproc) - 1))}
[ -x "$program" ] || { echo "no program at $program" >&2; exit 2; }
for tool in Xvfb xdotool taskset; do
    command -v "$tool" >/dev/null || { echo "$tool is missing" >&2; exit 2; }
done
assets=$(dirname "$program")/assets

work=$(mktemp -d "${TMPDIR:-/tmp}/measure-game.XXXXXX") || exit 2
xvfb=""
game=""
finish() {
    [ -n "$game" ] && kill "$game" 2>/dev/null && wait "$game" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap finish EXIT

export HOME="$work/home" XDG_DATA_HOME="$work/home/data" XDG_RUNTIME_DIR="$work/run"
export SDL_AUDIODRIVER=dummy LP_NUM_THREADS=1
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$work/prepare/assets/scripts"
chmod 700 "$XDG_RUNTIME_DIR"

# The shipped game with its main script replaced by one that writes the
# returning player's progress and quits.
for entry in "$assets"/*; do
    [ "$(basename "$entry")" = scripts ] || ln -s "$entry" "$work/prepare/assets/"
done
for entry in "$assets"/scripts/*; do
    [ "$(basename "$entry")" = mainloop.lua ] || ln -s "$entry" "$work/prepare/assets/scripts/"
done
cat >"$work/prepare/assets/scripts/mainloop.lua" <<'EOF'
CreateNewUser("Bench")
SetManagedValue("highest_level", 3, true)
SetManagedValue("current_level", 4, true)
PostMessage(CreateNamedMessage(5, "quit")) -- kQuitNow
EOF
SDL_VIDEODRIVER=offscreen "$program" --multiple "-wd=$work/prepare" >"$work/prepare.log" 2>&1 ||
    { echo "making the player failed:" >&2; cat "$work/prepare.log" >&2; exit 1; }

for number in $(seq 90 130); do
    [ -e "/tmp/.X$number-lock" ] || { display=:$number; break; }
done
screen=${MEASURE_SCREEN:-800x600}
Xvfb "$display" -screen 0 "${screen}x24" -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=$display
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

(cd "$(dirname "$program")" && exec taskset -c "$core" "$program" --multiple) >"$work/game.log" 2>&1 &
game=$!

# The game's 800x600 coordinates on the display, where full screen scales
# the frame to fit and centres it.
width=${screen%x*} height=${screen#*x}
at() { # X Y
    awk -v x="$1" -v y="$2" -v w="$width" -v h="$height" 'BEGIN {
        s = w / 800 < h / 600 ? w / 800 : h / 600
        printf "%d %d", (w - 800 * s) / 2 + x * s, (h - 600 * s) / 2 + y * s }'
}
click() { # X Y SETTLE
    xdotool mousemove $(at "$1" "$2") click 1
    sleep "$3"
}
rest() { xdotool mousemove $(at 400 2); }

# Processor time: of all the game's threads in clock ticks (those of a
# thread that ended within the seconds count too), and of its main thread in
# nanoseconds as the scheduler counts them (a screen at rest takes only a
# few ticks a second).
hz=$(getconf CLK_TCK)
ticks() { awk '{ print $14 + $15 }' "/proc/$game/stat"; }
# Wakes: the times the game's threads (those living at both ends of the
# seconds) went to sleep of themselves, and so woke; switches add the times
# they were taken off their core, which a loaded machine raises.
switches() { # KIND
    cat /proc/"$game"/task/*/status 2>/dev/null | awk -v kind="$1" '$1 ~ kind { n += $2 } END { print n }'
}
wakes() { switches '^voluntary_ctxt_switches'; }
all_switches() { switches 'ctxt_switches'; }
main_ns() { awk '{ print $1 }' "/proc/$game/task/$game/schedstat"; }
failed=0
measure() { # NAME
    kill -0 "$game" 2>/dev/null || { echo "$1: the game has ended (see its log)" >&2; failed=1; return; }
    before=$(ticks) main_before=$(main_ns) wakes_before=$(wakes) switches_before=$(all_switches)
    sleep "$seconds"
    used=$(($(ticks) - before)) main=$(($(main_ns) - main_before))
    woke=$(($(wakes) - wakes_before)) switched=$(($(all_switches) - switches_before))
    [ -n "${MEASURE_SHOTS:-}" ] && mkdir -p "$MEASURE_SHOTS" && import -window root "$MEASURE_SHOTS/${1// /-}.png"
    awk -v name="$1" -v used="$used" -v hz="$hz" -v main="$main" -v s="$seconds" -v woke="$woke" \
        -v switched="$switched" 'BEGIN {
        printf "%-24s %5.1f %% of one core (%d ticks), its main thread %5.2f %% (%d s), %.1f wakes/s (%.1f switches/s)\n",
            name, used * 100 / hz / s, used, main / s / 1e7, s, woke / s, switched / s }'
}

# Without a window manager nothing gives the window the focus, and a game
# without it draws at most every 200 ms: focus it as a player's desktop would.
window=""
for _ in $(seq 300); do
    window=$(xdotool search --onlyvisible --pid "$game" 2>/dev/null | head -1)
    [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || { echo "the game shows no window" >&2; exit 1; }
sleep 2
xdotool windowfocus --sync "$window"

echo "$(basename "$program") pinned to core $core, $seconds s a screen"
sleep 3
rest
sleep 3
measure "main menu at rest"
click 270 290 3 # Play
rest
sleep 3
measure "world map at rest"
click 215 444 6 # the fourth level's globe
click 700 340 2 # No more tips
rest
sleep 3
measure "upgrade shop at rest"
click 640 557 5 # Done
rest
sleep 2
measure "level 4 as played"
xdotool key alt+F1
sleep 2
measure "level 4 whole frames"
exit $failed
