#!/usr/bin/env bash
# Soak test of the real program under a private Xvfb: N runs (default 50), each ended at a
# random moment (start-up, drawing, the prompt) by a random request (the close button,
# Ctrl+Break, a key). A key before the prompt is discarded: the program must still be
# running when the prompt shows, and the key is pressed again then. Every run must exit with
# 0 within its request's limit; a run still alive 5 s after it counts as a hang, one that
# ends on the discarded key or never shows the prompt as a failure. Prints the counts of
# outcomes and fails on any run that did not end well.
# Usage: scripts/soak.sh [runs] [build dir]
# The runs follow seed 1 unless SOAK_SEED=n picks another sequence or SOAK_SEED=random a new
# one; the seed is printed, and SOAK_SEED=<it> repeats the sequence.
root="$(cd "$(dirname "$0")/.." && pwd)"
runs=${1:-50}
build=$(cd "${2:-$root/build/release}" && pwd)
source "$root/tests/e2e/program_session.sh" "$build/mandelbrot" "$build/mandelbrot-snapshot"

seed=${SOAK_SEED:-1}
[ "$seed" = random ] && seed=$(od -An -N2 -tu2 /dev/urandom | tr -d ' ')
RANDOM=$seed
# Milliseconds from the delivered request to the end of the process. Close and Ctrl+Break
# are seen within a pass of the display loop, the key at the prompt at the wait's next
# 100 ms poll; then both threads stop. The rest is room for a loaded machine.
declare -A limit_ms=([close]=600 [break]=600 [key]=700)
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

# Waits up to 60 s until the prompt shows (0) or the process has ended (1); 2 when neither
# happened. A grab and compare costs a good part of a second, so it polls slowly.
wait_for_prompt_or_end() {
    for _ in $(seq 120); do
        process_ended "$program_pid" && return 1
        prompt_shown && return 0
        sleep 0.3
    done
    return 2
}

# Sets fault for a wait for the prompt that ended with $1 (wait_for_prompt_or_end's answer);
# $2 says what the process ended on.
note_prompt_wait() {
    case $1 in
    1) fault="ended $2 before the prompt" ;;
    2) fault="no prompt" ;;
    esac
}

start_session
echo "soak: $runs runs, seed $seed"
declare -A outcomes worst_ms
failed=0
moments=(start-up drawing prompt)
requests=(close break key)
for run in $(seq "$runs"); do
    # Every draw of the run up front, so that a seed gives the same runs whatever happens.
    moment=${moments[RANDOM % 3]}
    request=${requests[RANDOM % 3]}
    tenths=$((RANDOM % 10))
    elapsed=""
    fault=""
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
        drawing) sleep "0.$tenths" ;;
        prompt)
            answer=0
            wait_for_prompt_or_end || answer=$?
            note_prompt_wait "$answer" "on its own"
            sleep "0.$((tenths % 5))"
            ;;
        esac
        # Times count from the moment the request has been delivered: the sender's own
        # start-up is not the program's.
        send "$request"
        sent=$(now_ms)
        if [ "$request" = key ] && [ "$moment" != prompt ]; then
            # Discarded unless the prompt was already up: press again once it shows.
            answer=0
            wait_for_prompt_or_end || answer=$?
            note_prompt_wait "$answer" "on the discarded key"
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
        elif [ -n "$fault" ]; then
            outcome="exit 0, $fault"
        elif ((elapsed < -200)); then
            outcome="exit 0 before the request" # the sender returns just after delivering
        elif ((elapsed > ${limit_ms[$request]})); then
            outcome="exit 0 late"
        else
            outcome="exit 0"
        fi
        ((elapsed > ${worst_ms[$request]:--1000000})) && worst_ms[$request]=$elapsed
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
echo "runs $runs, failed $failed, slowest exit after each request:"
for request in "${requests[@]}"; do
    echo "  $request: ${worst_ms[$request]:-none} ms (limit ${limit_ms[$request]} ms)"
done
[ "$failed" = 0 ]
