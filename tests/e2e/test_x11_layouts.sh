#!/usr/bin/env bash
# Keyboard layouts switched while the window has the keyboard take effect at once, and each
# key types what the layout gives it: the code page's byte for a character the fonts hold
# (Greek alpha is 224), else the US key at its place (97, the a key): a letter of any
# layout, a sign or a dead key alone types something. Desktops switch layouts as XKB groups;
# xmodmap and setxkbmap change the keymap itself.
source "$(dirname "$0")/../backends/x11/xvfb_session.sh" "$1"
start_xvfb

out="$work_dir/keys.out"
"$probe" keys >"$out" 2>&1 &
started_pids+=($!)
id=$(find_window '^Untitled$')
[ -n "$id" ] || fail "no probe window: $(cat "$out")"
poll 5 size_is "$id" 640x480 || fail "the probe window is $(window_size "$id")"
timeout 5 xdotool windowfocus --sync "$id" || fail "the probe window took no focus"

# One change after the other; each key types something else in the layout before it, so a
# layout kept too long fails.
# what | layout change | key typed (xdotool looks it up in the layout now active) | key-hit code
cases=(
    "us,ru with its second group locked|setxkbmap -layout us,ru && \"\$probe\" group 1|Cyrillic_ef|97"
    "us,gr with its second group locked|setxkbmap -layout us,gr && \"\$probe\" group 1|Greek_alpha|224"
    "us,gr back on its first group|\"\$probe\" group 0|a|97"
    "a keymap change by xmodmap|xmodmap -e 'keycode 38 = Greek_alpha'|Greek_alpha|224"
    "the euro sign, which the Greek layout has on AltGr+5: the US 5 key|setxkbmap -layout gr|EuroSign|53"
    "dead acute alone on the a key by xmodmap|xmodmap -e 'keycode 38 = dead_acute'|dead_acute|97"
    "Cyrillic ef on the a key by xmodmap|xmodmap -e 'keycode 38 = Cyrillic_ef'|Cyrillic_ef|97"
    "a new keymap by setxkbmap|setxkbmap -layout ru|Cyrillic_ef|97"
)
# The key-hit lines after the first $1.
hits_after() {
    grep '^hit' "$out" | tail -n +$(($1 + 1)) | tr '\n' ' '
}
hit_count() {
    grep -c '^hit' "$out" || true
}

for entry in "${cases[@]}"; do
    IFS='|' read -r what change key code <<<"$entry"
    seen=$(hit_count)
    eval "$change" || fail "$what: the change failed"
    xdotool key "$key"
    for _ in $(seq 50); do
        (($(hit_count) >= seen + 2)) && break
        sleep 0.1
    done
    hits=$(hits_after "$seen")
    [ "$hits" = "hit $code hit -$code " ] || fail "$what: $key gave '$hits', expected $code"
    echo "ok: $what"
done
echo "layouts passed"
