#!/usr/bin/env bash
# Speed and memory figures of the real program, each the median of several runs:
#   scripts/measure.sh [build directory, default build/release] [runs, default 5]
# Needs the targets mandelbrot, mandelbrot-snapshot, mandelbrot-bench, mandelbrot-bare-window,
# mandelbrot-bare-pacing and mandel-x11-probe. Windowed runs use a private Xvfb; headless runs use the snapshot.
# Prints "figure NAME VALUE" lines. Wall-clock figures follow the machine's load.
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build/release}" && pwd)
runs=${2:-5}
source "$root/tests/e2e/program_session.sh" "$build/mandelbrot" "$build/mandelbrot-snapshot"

idle_seconds=5

median() {
    sort -g | awk '{v[NR] = $1} END {
        if (NR == 0) print "none"; else if (NR % 2) print v[(NR + 1) / 2];
        else printf "%.3f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

now_ms() { date +%s%3N; }

# Nanoseconds on a processor so far, per thread group of process $1: "workers main driver".
# workers: the program, timer, display-loop and key-state threads; main: the window thread;
# driver: every other thread (the GL driver's, and fault-report, which sleeps).
thread_times() {
    local pid=$1 workers=0 main=0 driver=0 task tid comm ns
    for task in /proc/"$pid"/task/*; do
        tid=${task##*/}
        comm=$(cat "$task/comm" 2>/dev/null) || continue
        ns=$(cut -d' ' -f1 "$task/schedstat" 2>/dev/null) || continue
        case "$comm" in
        program | timer | display-loop | key-state) workers=$((workers + ns)) ;;
        *) if [ "$tid" = "$pid" ]; then main=$((main + ns)); else driver=$((driver + ns)); fi ;;
        esac
    done
    echo "$workers $main $driver"
}

# Waits until the program thread of $1 has used no processor time for half a second: the
# scan is over and the prompt waits.
wait_for_idle_program() {
    local pid=$1 task before after
    for task in /proc/"$pid"/task/*; do
        [ "$(cat "$task/comm" 2>/dev/null)" = program ] && break
    done
    after=$(cut -d' ' -f1 "$task/schedstat")
    while :; do
        before=$after
        sleep 0.5
        after=$(cut -d' ' -f1 "$task/schedstat")
        [ $((after - before)) -lt 5000000 ] && return 0
    done
}

peak_rss_kb() { awk '/^VmHWM:/ {print $2}' "/proc/$1/status"; }

# Starts a command ($3...) and prints the ms until its window named $1 is $2 (w x h), as
# seen by a waiter that takes X events instead of polling, so it takes no processor time
# from the start it times. The command's pid is left in launched_pid, its start (ms) in
# launched_at.
launch_until_window() {
    local name=$1 size=$2 waiter start
    shift 2
    coproc window_waiter { timeout 30 "$probe" waitsize "$name" "${size%x*}" "${size#*x}"; }
    waiter=$window_waiter_PID
    read -r -u "${window_waiter[0]}" _ || fail "the window waiter did not start"
    start=$(now_ms)
    launched_at=$start
    "$@" >"$work_dir/launched.out" 2>&1 &
    launched_pid=$!
    started_pids+=("$launched_pid")
    wait "$waiter" || fail "no window '$name' of $size: $(cat "$work_dir/launched.out")"
    echo $(($(now_ms) - start))
}

# Nanoseconds on a processor so far, all threads of process $1.
process_time() {
    local total=0 ns task
    for task in /proc/"$1"/task/*; do
        ns=$(cut -d' ' -f1 "$task/schedstat" 2>/dev/null) || continue
        total=$((total + ns))
    done
    echo "$total"
}

# The program's idle share is measured over the same seconds as the bare pacing program's,
# which runs beside it in the same X server: their ratio does not follow the machine's load.
windowed_run() {
    local pid pacing window times_before times_after pacing_before pacing_after key_at
    launch_until_window Untitled 640x480 "$build/mandelbrot" >"$work_dir/ms"
    pid=$launched_pid
    cat "$work_dir/ms" >>"$work_dir/start_ms"
    wait_for_idle_program "$pid"
    echo $(($(now_ms) - launched_at)) >>"$work_dir/picture_ms"
    launch_until_window "Bare pacing" 640x480 "$build/mandelbrot-bare-pacing" >/dev/null
    pacing=$launched_pid
    sleep 1

    times_before=($(thread_times "$pid"))
    pacing_before=$(process_time "$pacing")
    sleep "$idle_seconds"
    times_after=($(thread_times "$pid"))
    pacing_after=$(process_time "$pacing")
    kill "$pacing"
    wait "$pacing" 2>/dev/null || true
    local scale="100 / ($idle_seconds * 1000000000)"
    awk "BEGIN {printf \"%.3f\n\", ($pacing_after - $pacing_before) * $scale}" \
        >>"$work_dir/idle_pacing"
    awk "BEGIN {printf \"%.3f\n\", (${times_after[0]} + ${times_after[1]} + ${times_after[2]} - \
        ${times_before[0]} - ${times_before[1]} - ${times_before[2]}) / \
        ($pacing_after - $pacing_before)}" >>"$work_dir/idle_over_pacing"
    awk "BEGIN {printf \"%.3f\n\", (${times_after[0]} - ${times_before[0]}) * $scale}" \
        >>"$work_dir/idle_workers"
    awk "BEGIN {printf \"%.3f\n\", (${times_after[1]} - ${times_before[1]}) * $scale}" \
        >>"$work_dir/idle_main"
    awk "BEGIN {printf \"%.3f\n\", (${times_after[2]} - ${times_before[2]}) * $scale}" \
        >>"$work_dir/idle_driver"
    awk "BEGIN {printf \"%.3f\n\", (${times_after[0]} + ${times_after[1]} + ${times_after[2]} - \
        ${times_before[0]} - ${times_before[1]} - ${times_before[2]}) * $scale}" \
        >>"$work_dir/idle_process"
    peak_rss_kb "$pid" >>"$work_dir/rss_kb"

    window=$(xdotool search --name '^Untitled$' | head -n1)
    xdotool windowmove "$window" 0 0
    timeout 5 xdotool windowfocus --sync "$window" || fail "the window took no focus"
    key_at=$(now_ms)
    xdotool key a
    while process_running "$pid"; do sleep 0.005; done
    echo $(($(now_ms) - key_at)) >>"$work_dir/exit_ms"
    wait "$pid" || fail "exit code $?: $(cat "$work_dir/launched.out")"
}

# The bare window, plain (start time, memory) or with one texture drawn ($1 = --texture,
# memory only); $2 names the figure files.
bare_window_run() {
    local pid
    launch_until_window "Bare window" 640x480 "$build/mandelbrot-bare-window" $1 >"$work_dir/ms"
    pid=$launched_pid
    cat "$work_dir/ms" >>"$work_dir/$2_start_ms"
    sleep 2
    peak_rss_kb "$pid" >>"$work_dir/$2_rss_kb"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
}

headless_run() {
    local start
    start=$(now_ms)
    env -u DISPLAY /usr/bin/time -f "%M" -o "$work_dir/time.out" \
        "$build/mandelbrot-snapshot" "$work_dir/snapshot.png" >/dev/null 2>&1 ||
        fail "the snapshot failed"
    echo $(($(now_ms) - start)) >>"$work_dir/headless_ms"
    tail -n1 "$work_dir/time.out" >>"$work_dir/headless_rss_kb"
}

# The scan against the bare loop, the bare loop's time for the whole-process ratio, and an
# idle display-loop pass against its two sleeps alone.
bench_run() {
    "$build/mandelbrot-bench" --benchmark_filter='scan|bare|display_pass' \
        >"$work_dir/bench.out" 2>/dev/null
    awk '/^ratio scan/ {print $3}' "$work_dir/bench.out" >>"$work_dir/ratio_scan"
    awk '/^bare_escape_loop/ {print $4}' "$work_dir/bench.out" >>"$work_dir/bare_cpu_ms"
    awk '/^idle display_pass_pct/ {print $3}' "$work_dir/bench.out" >>"$work_dir/pass_pct"
    awk '/^idle sleeps_only_pct/ {print $3}' "$work_dir/bench.out" >>"$work_dir/sleeps_pct"
}

start_xvfb
for _ in $(seq "$runs"); do
    bench_run
    headless_run
    bare_window_run "" bare
    bare_window_run --texture textured
    windowed_run
done

m() { median <"$work_dir/$1"; }
echo "figure ratio_scan $(m ratio_scan)"
echo "figure bare_loop_cpu_ms $(m bare_cpu_ms)"
echo "figure headless_process_ms $(m headless_ms)"
echo "figure headless_over_bare_loop $(awk "BEGIN {printf \"%.2f\n\", $(m headless_ms) / $(m bare_cpu_ms)}")"
echo "figure headless_peak_rss_kb $(m headless_rss_kb)"
echo "figure windowed_start_to_640x480_ms $(m start_ms)"
echo "figure bare_window_start_to_640x480_ms $(m bare_start_ms)"
echo "figure windowed_start_to_finished_picture_ms $(m picture_ms)"
echo "figure windowed_idle_workers_pct $(m idle_workers)"
echo "figure display_pass_idle_pct $(m pass_pct)"
echo "figure display_pass_sleeps_only_pct $(m sleeps_pct)"
echo "figure windowed_idle_main_pct $(m idle_main)"
echo "figure windowed_idle_driver_pct $(m idle_driver)"
echo "figure windowed_idle_process_pct $(m idle_process)"
echo "figure bare_pacing_idle_process_pct $(m idle_pacing)"
echo "figure windowed_idle_over_bare_pacing $(m idle_over_pacing)"
echo "figure windowed_peak_rss_kb $(m rss_kb)"
echo "figure bare_window_peak_rss_kb $(m bare_rss_kb)"
echo "figure windowed_rss_over_bare_window $(awk "BEGIN {printf \"%.2f\n\", $(m rss_kb) / $(m bare_rss_kb)}")"
echo "figure bare_textured_window_peak_rss_kb $(m textured_rss_kb)"
echo "figure windowed_rss_over_bare_textured_window $(awk "BEGIN {printf \"%.2f\n\", $(m rss_kb) / $(m textured_rss_kb)}")"
echo "figure windowed_key_to_exit_ms $(m exit_ms)"
