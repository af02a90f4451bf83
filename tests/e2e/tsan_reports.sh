#!/usr/bin/env bash
# Sorts the ThreadSanitizer reports of the end-to-end pass (the log files given): a data race
# whose two accesses both come from Mesa (the first frame of each stack outside the sanitizer
# runtime is in a Mesa library) is Mesa's own, between its worker threads, and only counted.
# Every other report is printed and fails: a race with an access of ours on either side
# (such as the frame pixels read by the texture upload while the builder writes them), and
# any other kind of report. A suppression file cannot say this: its patterns match any frame,
# or the top frame, of either stack, and Mesa's accesses reach the sanitizer only through
# its interceptors (memcpy, free, ...), whose frame is on top.
# Usage: tests/e2e/tsan_reports.sh LOG...
set -euo pipefail
mesa='libgallium|swrast_dri|_dri\.so|libGLX_mesa|libglapi|libLLVM'
awk -v mesa="$mesa" '
function finish() {
    if (!in_report) return
    if (kind == "data race" && sides > 0 && mesa_sides == sides) {
        ++mesa_own
    } else {
        printf "%s", text
        ++ours
    }
    in_report = 0
}
/^==================$/ {
    if (in_report && text ~ /SUMMARY:/) { text = text $0 "\n"; finish(); next }
    finish()
    in_report = 1; text = $0 "\n"; kind = ""; sides = 0; mesa_sides = 0; side = 0
    next
}
!in_report { next }
{ text = text $0 "\n" }
/^WARNING: ThreadSanitizer: / {
    kind = $0; sub(/^WARNING: ThreadSanitizer: /, "", kind); sub(/ \(pid=.*$/, "", kind)
}
# An access: the next frame outside the sanitizer runtime decides its side.
/^  (Previous )?([Aa]tomic )?(read|write|Read|Write) of size/ { ++sides; side = 1; next }
/^  [^ ]/ { side = 0; next }
side && /^    #[0-9]+ / {
    module = $NF
    if (module ~ /libtsan|libclang_rt/) next
    if (module ~ mesa) ++mesa_sides
    side = 0
}
END {
    finish()
    printf "ThreadSanitizer: %d reports of Mesa'"'"'s own races between its threads, %d others\n", mesa_own, ours > "/dev/stderr"
    exit ours > 0
}' "$@"
