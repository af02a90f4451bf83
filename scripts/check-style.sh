#!/usr/bin/env bash
# The style checks CI runs: clang-format over every tracked C++ file, then clang-tidy (the
# checks in .clang-tidy) over the runtime, program and benchmark translation units of the
# release build's compile database. Prints each finding once and a count per check; exits
# non-zero on any finding. TIDY_JOBS (default 2) sets how many clang-tidy processes run at once;
# TIDY_DIRS (default "runtime app bench") the folders checked: the tests triple the time.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${TIDY_JOBS:-2}
build=build/release
database=$build/compile_commands.json
read -ra tidy_dirs <<<"${TIDY_DIRS:-runtime app bench}"
status=0

# Format: only the names of the files that differ, since an unformatted file lists every line.
mapfile -t sources < <(git ls-files '*.cpp' '*.h')
format_status=0
format_output=$(clang-format --dry-run --Werror "${sources[@]}" 2>&1) || format_status=$?
mapfile -t unformatted < <(sed -nE 's/^([^ :]+):[0-9]+:[0-9]+: (warning|error): .*/\1/p' \
    <<<"$format_output" | sort -u)
if ((${#unformatted[@]})); then
    echo "clang-format: ${#unformatted[@]} of ${#sources[@]} files need formatting:"
    printf '  %s\n' "${unformatted[@]}"
    status=1
elif ((format_status)); then
    echo "$format_output"
    echo "clang-format: failed"
    status=1
else
    echo "clang-format: ${#sources[@]} files clean"
fi

# The database lists every translation unit with its flags. Configure only when it is missing
# or lacks a tracked source: reconfiguring under a running build would disturb that build.
mapfile -t units < <(git ls-files "${tidy_dirs[@]/%//*.cpp}")
listed() { sed -nE 's/^ *"file": "(.*)",?$/\1/p' "$database" | sort -u; }
missing_units() {
    comm -23 <(printf "$PWD/%s\n" "${units[@]}" | sort -u) <(listed)
}
if [ ! -f "$database" ] || [ -n "$(missing_units)" ]; then
    cmake --preset release >/dev/null
fi
mapfile -t unlisted < <(missing_units)
((${#unlisted[@]} == 0)) || printf 'clang-tidy: not built, skipped: %s\n' "${unlisted[@]#"$PWD/"}"
mapfile -t checked < <(comm -12 <(printf "$PWD/%s\n" "${units[@]}" | sort -u) <(listed))

# One clang-tidy per unit, its output in its own file; a header's findings repeat in every
# unit that includes it, so the findings are printed once each.
diagnostic='^[^ ]+:[0-9]+:[0-9]+: (warning|error): '
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
export logs database
((${#checked[@]} == 0)) || printf '%s\n' "${checked[@]}" | xargs -P "$jobs" -I{} sh -c '
    log="$logs/$(printf %s "$1" | tr / _).log"
    clang-tidy --quiet -p "$(dirname "$database")" --extra-arg=-Wno-unknown-warning-option \
        "$1" >"$log" 2>&1 || touch "$log.failed"' _ {}
findings=$(cat /dev/null "$logs"/*.log 2>/dev/null | sed -E 's/\x1b\[[0-9;]*m//g' |
    grep -E "$diagnostic" | sed "s|^$PWD/||" | sort -u || true)
if [ -n "$findings" ]; then
    echo "$findings"
    echo "clang-tidy: $(wc -l <<<"$findings") findings in ${#checked[@]} units:"
    sed -E 's/.*\[([^],]+)(,-warnings-as-errors)?\]$/\1/' <<<"$findings" | sort | uniq -c | sort -rn
    status=1
else
    echo "clang-tidy: no findings in ${#checked[@]} units"
fi
# A unit that failed without a finding (a crash, a missing tool): show what it said.
for failed in "$logs"/*.failed; do
    [ -e "$failed" ] || continue
    grep -qE "$diagnostic" "${failed%.failed}" && continue
    tail -n 20 "${failed%.failed}"
    echo "clang-tidy: failed without a finding"
    status=1
done
exit "$status"
