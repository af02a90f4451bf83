#!/usr/bin/env bash
# Soak test of the real program under a private Xvfb: N runs (default 50), each ended at a
# random moment (start-up, drawing, the prompt) by a random request (the close button,
# Ctrl+Break, a key). A key before the prompt is discarded, so the key is pressed again once
# the prompt shows. Every run must exit with 0 within 1 s of the request that ends it; a run
# still alive 5 s after it counts as a hang. Prints the counts of outcomes and fails on any
# run that did not end well.
# Usage: scripts/soak.sh [runs] [build dir]   (SOAK_SEED=n repeats a sequence)
root="$(cd "$(dirname "$0")/.." && pwd)"
runs=${1:-50}
build=$(cd "${2:-$root/build/release}" && pwd)
source "$root/tests/e2e/program_session.sh" "$build/mandelbrot" "$build/mandelbrot-snapshot"

seed=${SOAK_SEED:-$$}
RANDOM=$seed
limit_ms=1000
hang_ms=5000

now_ms() {
    echo $(($(date +%s%N) / 1000000))
}

# Writes the time at which the process ends to the file $2, watching every 10 ms, so that
# the end is timed exactly whatever the script is doing meanwhile (a grab may be running).
watch_end() {
    while process_running "$1"; do sleep 0.01; done
    now_ms >"$2"
}

# Waits for the run's process to end; sets end_code (or "hang" after hang_ms, when the
# process is killed) and end_ms, the milliseconds from $2 to the end.
wait_for_end() {
    local pid=$1 since=$2
    end_code=0
    while [ ! -s "$work_dir/ended" ]; do
        if (($(now_ms) - since > hang_ms)); then
            kill -9 "$pid" 2>/dev/null || true
            wait "$pid" 2>/dev/null || true
            end_code=hang
            end_ms=$(($(now_ms) - since))
            return
        fi
        sleep 0.01
    done
    end_ms=$(($(cat "$work_dir/ended") - since))
    wait "$pid" || end_code=$?
}

send() {
    case $1 in
    close) "$probe" close "$program_window" || true ;;
    break) xdotool key ctrl+Pause || true ;;
    key) xdotool key x || true ;;
    esac
}

# True when the window shows the finished picture with the prompt. The grab is bounded: a
# window that goes away while it is grabbed can leave the grab waiting for good.
prompt_shown() {
    timeout 3 import -window "$program_window" "png24:$work_dir/now.png" 2>/dev/null &&
        [ "$(differing_pixels "$work_dir/now.png" "$expected")" = 0 ]
}

# Waits up to 60 s until the prompt shows or the process has ended; a grab and compare costs
# a good part of a second, so it polls slowly.
wait_for_prompt_or_end() {
    for _ in $(seq 120); do
        process_ended "$program_pid" && return 0
        prompt_shown && return 0
        sleep 0.3
    done
    return 1
}

start_session
echo "soak: $runs runs, seed $seed"
declare -A outcomes
failed=0
worst_ms=0
moments=(start-up drawing prompt)
requests=(close break key)
for run in $(seq "$runs"); do
    moment=${moments[RANDOM % 3]}
    request=${requests[RANDOM % 3]}
    elapsed=""
    "$program" >"$work_dir/run.out" 2>&1 &
    program_pid=$!
    started_pids+=("$program_pid")
    rm -f "$work_dir/ended"
    watch_end "$program_pid" "$work_dir/ended" &
    watcher=$!
    program_window=$(find_window '^Untitled$' 15)
    if [ -z "$program_window" ]; then
        echo "run $run: no window: $(cat "$work_dir/run.out")"
        outcome="no window"
        kill -9 "$program_pid" 2>/dev/null || true
        wait "$program_pid" 2>/dev/null || true
    else
        # Keys need the focus and the focus a mapped window; grabs for the prompt need the
        # whole window on the screen (without a window manager it may open off it). The
        # close request at start-up needs none of it.
        if [ "$request" != close ] || [ "$moment" != start-up ]; then
            poll 10 window_mapped "$program_window" >/dev/null || true
            xdotool windowmove "$program_window" 0 0 2>/dev/null || true
            poll 5 at_origin "$program_window" >/dev/null 2>&1 || true
            timeout 5 xdotool windowfocus --sync "$program_window" 2>/dev/null || true
        fi
        case $moment in
        drawing) sleep "0.$((RANDOM % 10))" ;;
        prompt)
            wait_for_prompt_or_end || echo "run $run: the prompt did not show"
            sleep "0.$((RANDOM % 5))"
            ;;
        esac
        # Times count from the moment the request has been delivered: the sender's own
        # start-up is not the program's.
        send "$request"
        sent=$(now_ms)
        if [ "$request" = key ] && [ "$moment" != prompt ]; then
            # Discarded unless the prompt was already up: press again once it shows.
            wait_for_prompt_or_end || echo "run $run: the prompt did not show"
            if process_running "$program_pid"; then
                send key
                sent=$(now_ms)
            fi
        fi
        wait_for_end "$program_pid" "$sent"
        elapsed=$end_ms
        if [ "$end_code" = hang ]; then
            outcome="hang"
        elif [ "$end_code" != 0 ]; then
            outcome="exit $end_code"
        elif ((elapsed < -200)); then
            outcome="exit 0 before the request" # the sender returns just after delivering
        elif ((elapsed > limit_ms)); then
            outcome="exit 0 late"
        else
            outcome="exit 0"
        fi
        ((elapsed > worst_ms)) && worst_ms=$elapsed
    fi
    wait "$watcher" 2>/dev/null || true
    echo "run $run: $request at $moment: $outcome after ${elapsed:-?} ms"
    if [ "$outcome" != "exit 0" ]; then
        failed=$((failed + 1))
        tail -n5 "$work_dir/run.out"
    fi
    key="$request at $moment: $outcome"
    outcomes[$key]=$((${outcomes[$key]:-0} + 1))
done

echo "soak outcomes (seed $seed):"
for key in "${!outcomes[@]}"; do
    printf '  %3d  %s\n' "${outcomes[$key]}" "$key"
done | sort -k2
echo "runs $runs, failed $failed, slowest exit ${worst_ms} ms (limit ${limit_ms} ms)"
[ "$failed" = 0 ]
