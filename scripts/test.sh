#!/usr/bin/env bash
# Builds with warnings as errors and runs every test: the style checks beside the whole run,
# the unit tests under ThreadSanitizer, the unit tests, a headless run (compared pixel for
# pixel with the release build's) and the fuzz targets under AddressSanitizer and
# UndefinedBehaviorSanitizer (clang), the unit and end-to-end tests and a short soak on the
# release build (which also links every module alone with the modules below it), the
# end-to-end tests that drive the program against the ThreadSanitizer build, and the other
# processors: on x86-64 the software extended type in place of the x87, and cross builds for
# arm64 and i386 run under qemu. Each stage prints the time so far.
# FUZZ_SECONDS (default 30) sets how long each fuzz target runs, FUZZ_SEED (default 1) its
# seed; SOAK_RUNS (default 10) the number of soak runs.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --test
fuzz_seconds=${FUZZ_SECONDS:-30}
# A fixed seed keeps the short run repeatable; the longer runs in the README use random ones.
fuzz_seed=${FUZZ_SEED:-1}
soak_runs=${SOAK_RUNS:-10}
programs=(mandelbrot mandelbrot-e2e-program mandelbrot-snapshot mandel-x11-probe)
fuzz_targets=(keyboard strings printing screens extended)
# The tested processors other than this machine's own get cross builds, run under qemu (which
# needs no help from the kernel: this one runs no 32-bit programs). On x86-64 the software
# extended type that they use stands in for the x87 in one more build of the snapshot.
host_arch=$(dpkg --print-architecture)
declare -A emulators=([arm64]=qemu-aarch64 [i386]=qemu-i386)
cross_arches=()
for arch in arm64 i386; do
    [ "$arch" = "$host_arch" ] || cross_arches+=("$arch")
done
soft_extended=$([ "$host_arch" = amd64 ] && echo 1 || echo 0)

# The unit tests (the command after $1) in $1 processes, each a share of the tests
# (GoogleTest's sharding), so that both processors work: one process is much quicker under a
# sanitizer than one per test, but leaves a processor idle.
run_sharded() {
    local shards=$1 pids=() status=0 shard
    shift
    for ((shard = 0; shard < shards; shard++)); do
        GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$shard "$@" --gtest_brief=1 &
        pids+=($!)
    done
    for pid in "${pids[@]}"; do wait "$pid" || status=1; done
    return "$status"
}

# The stage's name with the wall-clock seconds so far and the processor time of the finished
# commands so far (user, system), so that a slow run shows where its time went. `times` runs
# in this shell: in a subshell it would count the subshell's children.
times_file=$(mktemp)
stage() {
    times >"$times_file"
    echo "== $1 (at ${SECONDS} s; processor time so far: $(tail -n1 "$times_file"))"
}

# Every build first, but the software extended type's (below). The test programs are unity
# builds (see CMakeLists.txt): each batch of sources compiles once, which halves their build.
# The ThreadSanitizer programs are for the end-to-end pass at the end (ThreadSanitizer has no
# i386 version). The cross builds take what runs under qemu: the snapshot, the unit tests and
# the window.
stage builds
configure() { cmake --preset "$1" -DMANDEL_WERROR=ON -DMANDEL_UNITY_TESTS=ON >/dev/null; }
configure release
[ "$host_arch" = i386 ] || configure tsan
configure asan-ubsan
for arch in "${cross_arches[@]}"; do configure "$arch"; done
((soft_extended == 0)) || configure soft-extended

# Beside the whole run at the lowest priority, what no test waits for: the style checks
# (clang-format, clang-tidy; two processes), which read the release build's compile database
# configured above, and on x86-64 the software extended type's build and picture, compared at
# the end. They take the processor time that the builds leave and the end-to-end tests leave
# idle while they wait for the program, and never slow those tests.
# lowest <log> <command...>: runs the command so, in its own process group (which an early
# failure ends), its output in the log.
lowest_pids=()
lowest() {
    local log=$1
    shift
    set -m
    { renice -n 19 -p "$BASHPID" >/dev/null && "$@"; } >"$log" 2>&1 &
    set +m
    lowest_pids+=($!)
}
trap 'for pid in "${lowest_pids[@]}"; do kill -- -"$pid" 2>/dev/null || true; done' EXIT
lowest build/release/style.log scripts/check-style.sh
# shellcheck disable=SC2317 # run by lowest()
soft_picture() {
    cmake --build --preset soft-extended --target mandelbrot-snapshot &&
        build/soft-extended/mandelbrot-snapshot build/soft-extended/snapshot.png
}
((soft_extended == 0)) || lowest build/soft-extended/other.log soft_picture

build_all() {
    if [ "$host_arch" != i386 ]; then
        cmake --build --preset tsan --target mandel_thread_tests "${programs[@]}" || return
    fi
    cmake --build --preset asan-ubsan --target mandel_tests mandelbrot-snapshot \
        "${fuzz_targets[@]/#/mandel-fuzz-}" || return
    cmake --build --preset release || return
    for arch in "${cross_arches[@]}"; do
        cmake --build --preset "$arch" --target mandelbrot-snapshot mandel_tests mandelbrot || return
    done
}
build_all

# The release build's picture, which every other build's must equal.
build/release/mandelbrot-snapshot build/release/snapshot.png
# same_picture <build>: that build's snapshot.png equals the release build's in every pixel.
same_picture() {
    local differing
    differing=$(compare -metric AE "build/$1/snapshot.png" build/release/snapshot.png null: 2>&1) ||
        true
    [ "$differing" = 0 ] || {
        echo "the snapshots of the $1 and release builds differ: $differing pixels" >&2
        return 1
    }
}

# ThreadSanitizer: the unit tests that start threads, in two processes (more only compete
# for memory).
if [ "$host_arch" != i386 ]; then
    stage "ThreadSanitizer unit tests"
    TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" run_sharded 2 build/tsan/mandel_thread_tests
fi

# The other processors. Each cross build runs under qemu where the kernel cannot run its
# programs (i386 ones run on most x86-64 kernels, on the x87 itself) three things at once:
# the unit tests, the snapshot, whose picture must equal the release build's in every pixel,
# and the windowed program on Xvfb with Mesa for that processor, which must show the same
# picture. Left out under qemu: the scan's own test (the snapshot already holds the whole scan
# against this machine's) and most random operands of the differential test (against qemu's
# x87). They start before the AddressSanitizer unit tests and run beside them and the fuzzing:
# each fuzz round lasts its fixed wall time whatever else runs, so the emulated runs cost the
# fuzzers executions, not the run minutes; the emulated window, the longest of them, needs
# the head start.
# cross_program <arch> <program>: the path that runs a program of a cross build: the program,
# or a script beside it that runs it under qemu with its own path as the program's name, so
# that a GoogleTest death test, which starts its program again by that name, does the same.
cross_program() {
    local program=$PWD/build/$1/$2
    if "build/$1/mandelbrot-snapshot" --version >/dev/null 2>&1; then
        echo "$program"
        return
    fi
    # shellcheck disable=SC2016 # $0 and $@ are the written script's own
    printf '#!/bin/sh\nexec %s -0 "$0" %q "$@"\n' "${emulators[$1]}" "$program" >"$program.qemu"
    chmod +x "$program.qemu"
    echo "$program.qemu"
}
# shellcheck disable=SC2317 # run by other() below
cross_tests() {
    local tests options=(--gtest_brief=1) operands=()
    tests=$(cross_program "$1" mandel_tests)
    if [[ $tests == *.qemu ]]; then
        options+=(--gtest_filter=-mandelbrot_scan_test.*)
        operands=(MANDEL_EXTENDED_OPERANDS=300000)
    fi
    env "${operands[@]}" "$tests" "${options[@]}"
}
# same_snapshot <build> <snapshot program>: its picture equals the release build's.
# shellcheck disable=SC2317 # run by other() below
same_snapshot() {
    "$2" "build/$1/snapshot.png" && same_picture "$1" && echo "snapshot passed"
}
# other <name> <log> <command...>: runs the command in the background, its output in the log.
other_names=()
other_logs=()
other_pids=()
other() {
    other_names+=("$1")
    other_logs+=("$2")
    shift 2
    "$@" >"${other_logs[-1]}" 2>&1 &
    other_pids+=($!)
}
for arch in "${cross_arches[@]}"; do
    other "$arch" "build/$arch/tests.log" cross_tests "$arch"
    other "$arch" "build/$arch/snapshot.log" \
        same_snapshot "$arch" "$(cross_program "$arch" mandelbrot-snapshot)"
    other "$arch" "build/$arch/window.log" \
        tests/e2e/cross_window.sh "$(cross_program "$arch" mandelbrot)" \
        build/release/mandelbrot-snapshot
done

# AddressSanitizer + UndefinedBehaviorSanitizer (clang, every report fatal): the unit tests
# in four processes (a few slow tests make two shares uneven) and one headless run, whose
# picture must equal the release build's in every pixel: the clang build's exactness check.
stage "AddressSanitizer unit tests and snapshot"
export UBSAN_OPTIONS=print_stacktrace=1
run_sharded 4 build/asan-ubsan/mandel_tests
(cd build/asan-ubsan && ./mandelbrot-snapshot snapshot.png)
same_picture asan-ubsan

# Each fuzz target from its committed corpus for fuzz_seconds, in two rounds; new inputs go
# to a scratch folder, a crashing input to build/asan-ubsan/fuzz-<target>-crash-*.
fuzz() {
    local scratch
    scratch=$(mktemp -d)
    build/asan-ubsan/mandel-fuzz-$1 -max_total_time="$fuzz_seconds" -seed="$fuzz_seed" -print_final_stats=1 \
        -artifact_prefix="build/asan-ubsan/fuzz-$1-" "$scratch" "tests/fuzz/corpus/$1" \
        >"build/asan-ubsan/fuzz-$1.log" 2>&1 || { tail -n 40 "build/asan-ubsan/fuzz-$1.log"; return 1; }
    rm -rf "$scratch"
    grep -E '^stat::number_of_executed_units' "build/asan-ubsan/fuzz-$1.log" | sed "s/^/$1 /"
}
stage fuzzing
# The extended type's target shares the second round: each round lasts fuzz_seconds of wall
# time whatever runs in it, so a third target costs executions, not time.
fuzz_status=0
for round in "keyboard strings" "printing screens extended"; do
    read -ra targets <<<"$round"
    fuzz_pids=()
    for target in "${targets[@]}"; do
        fuzz "$target" &
        fuzz_pids+=($!)
    done
    for pid in "${fuzz_pids[@]}"; do wait "$pid" || fuzz_status=1; done
    ((fuzz_status == 0)) || exit 1
done
unset UBSAN_OPTIONS

stage "other processors: ${cross_arches[*]}"
other_status=0
for i in "${!other_names[@]}"; do
    name=${other_names[i]}
    log=${other_logs[i]}
    if wait "${other_pids[i]}"; then
        grep -E '^\[  PASSED|^ok:|passed$' "$log" | sed "s/^/$name: /"
    else
        tail -n 60 "$log"
        echo "the $name build failed: $log" >&2
        other_status=1
    fi
done
((other_status == 0))

# Release: the unit tests, the end-to-end tests (a real X server, real key events; no
# retries, so a flaky case shows itself) and a short soak of the program.
stage "release unit tests"
ctest --preset release -j2 -LE e2e
stage "release end-to-end tests"
ctest --preset release -L e2e
stage soak
scripts/soak.sh "$soak_runs" build/release

# The end-to-end tests that drive the program's threads, against the ThreadSanitizer build.
# The window-manager, compositor, start-up and X-server-fault scripts run the same threads
# as these, and the layout, window, texture, scale and insisting-manager scripts only the
# window thread: they are left to the release pass. Every process logs its reports and
# carries on with its exit code unchanged, so that Mesa's own races fail no script; then
# those are counted, and any other report, from any process, fails the pass.
if [ "$host_arch" != i386 ]; then
    stage "ThreadSanitizer end-to-end tests"
    reports=build/tsan/e2e-reports
    rm -rf "$reports" && mkdir -p "$reports"
    TSAN_OPTIONS="halt_on_error=0 exitcode=0 log_path=$PWD/$reports/tsan" \
        ctest --preset tsan -L e2e \
        -E 'desktop_keys|window_manager|wayland|program_start|x11_errors|x11_message_box|x11_layouts|x11_window|x11_textures|program_scale|insisting_manager' ||
        status=$?
    if compgen -G "$reports/*" >/dev/null; then
        tests/e2e/tsan_reports.sh "$reports"/* || status=1
    fi
fi
# The lowest-priority jobs. On x86-64, the software extended type in place of the x87 draws
# the release build's picture.
if ((soft_extended)); then stage "style checks, soft extended"; else stage "style checks"; fi
wait "${lowest_pids[0]}" || status=1
cat build/release/style.log
if ((soft_extended)); then
    if wait "${lowest_pids[1]}" && same_picture soft-extended; then
        echo "soft-extended: snapshot passed"
    else
        tail -n 60 build/soft-extended/other.log
        status=1
    fi
fi
trap - EXIT
stage finished
exit "${status:-0}"
