# The loop of the interpreter's script folders, sourced by their run.sh: runs
# each of the folder's scripts with the interpreter of the command line and
# has the folder judge the output.
#
# The sourcing script defines
#   script_names                  the names to run, one a line
#   script_file NAME              the script's path from its folder
#   judge NAME STATUS OUTPUT MS   prints its verdict on the output (a file
#                                 of stdout and stderr together) of a run of
#                                 MS milliseconds; false for a failure
# sets run_timeout (seconds; empty for none) and calls
#   run_each FOLDER INTERPRETER [ARGS...]
# A relative interpreter path is taken from the caller's directory, a single
# argument holding spaces is split into words, and each script runs from
# FOLDER with no input. The output of a failing run is kept in the
# temporary folder $outdir; passed and failed count the runs.

run_each() {
    folder=$1
    shift
    if [ $# -lt 1 ]; then
        echo "usage: $0 INTERPRETER [ARGS...]" >&2
        exit 2
    fi
    if [ $# -eq 1 ]; then
        # shellcheck disable=SC2086
        set -- $1
    fi
    interp=$1
    shift
    case $interp in
        /*) ;;
        */*) interp=$(pwd)/$interp ;;
    esac
    cd "$folder" || exit 2

    runner=""
    if [ -n "$run_timeout" ] && command -v timeout >/dev/null 2>&1; then
        runner="timeout $run_timeout"
    fi
    outdir=$(mktemp -d "${TMPDIR:-/tmp}/lua-runs.XXXXXX") || exit 2
    passed=0
    failed=0
    for name in $(script_names); do
        output=$outdir/$name.out
        start=$(date +%s%N)
        # shellcheck disable=SC2086
        $runner "$interp" "$@" "$(script_file "$name")" </dev/null >"$output" 2>&1
        status=$?
        end=$(date +%s%N)
        if judge "$name" "$status" "$output" $(((end - start) / 1000000)); then
            passed=$((passed + 1))
            rm -f "$output"
        else
            failed=$((failed + 1))
        fi
    done
    rmdir "$outdir" 2>/dev/null
}
