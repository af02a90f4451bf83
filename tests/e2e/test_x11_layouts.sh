#!/usr/bin/env bash
# Keyboard layouts switched while the window has the keyboard take effect at once, and each
# key types what the layout gives it: the code page's byte for a character the fonts hold
# (Greek alpha is 224), else the US key at its place (97, the a key): a letter of any
# layout, a sign or a dead key alone types something. Desktops switch layouts as XKB groups;
# xmodmap and setxkbmap change the keymap itself. With Ctrl or Alt, a letter the US layout
# lacks is the US key at its place where that key has a code for them, else it is stored as
# typed without them; and Alt and Num Lock are whichever modifiers the keymap gives them
# now.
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

# Num Lock on for the rest of the script: an XTEST client that turns it on and stays.
num_lock_on() {
    xdotool key Num_Lock sleep 60 &
    started_pids+=($!)
    poll 3 num_lock_is_on || fail "Num Lock did not come on"
}
num_lock_is_on() {
    "$probe" keystate | grep -q 'num=1'
}

# Chords: the key-hit codes of all their keys (xdotool lets the modifier go first), and the
# pairs the key buffer takes.
# what | keymap change | xdotool key | key-hit codes | pairs (character scan)
chords=(
    "Ctrl+o umlaut, German: the byte, as without Ctrl|setxkbmap -layout de|ctrl+odiaeresis|100306 148 -100306 -148|148 0"
    "Alt+o umlaut, German: Alt+; of the US key at its place|true|alt+odiaeresis|100308 59 -100308 -59|0 39"
    "Ctrl+e grave, French|setxkbmap -layout fr|ctrl+egrave|100306 138 -100306 -138|138 0"
    "Ctrl+n tilde, Spanish|setxkbmap -layout es|ctrl+ntilde|100306 164 -100306 -164|164 0"
    "Ctrl+zhe, Russian: the US ; at its place, as without Ctrl|setxkbmap -layout ru|ctrl+Cyrillic_zhe|100306 59 -100306 -59|59 39"
    "Alt moved to Mod3 by xmodmap: Alt+Greek alpha is Alt+A|setxkbmap -layout us && xmodmap -e 'keycode 38 = Greek_alpha' -e 'clear mod1' -e 'add mod3 = Alt_L'|alt+Greek_alpha|100308 97 -100308 -97|0 30"
    "Num Lock moved to Mod3 by xmodmap: keypad 1 with Num Lock on is the digit|setxkbmap -layout us && xmodmap -e 'clear mod2' -e 'add mod3 = Num_Lock' && num_lock_on|KP_1|49 -49|49 79"
)
pairs_after() {
    grep '^pair' "$out" | tail -n +$(($1 + 1)) | sed 's/^pair //' | tr '\n' ' '
}
pair_count() {
    grep -c '^pair' "$out" || true
}
for entry in "${chords[@]}"; do
    IFS='|' read -r what change keys codes pairs <<<"$entry"
    seen=$(hit_count)
    seen_pairs=$(pair_count)
    eval "$change" || fail "$what: the change failed"
    xdotool key "$keys"
    read -ra expected <<<"$codes"
    for _ in $(seq 50); do
        (($(hit_count) >= seen + ${#expected[@]})) && break
        sleep 0.1
    done
    sleep 0.1 # the pairs are taken in the same pass as the hits
    hits=$(hits_after "$seen")
    [ "$hits" = "$(printf 'hit %s ' "${expected[@]}")" ] ||
        fail "$what: $keys gave '$hits', expected $codes"
    [ "$(pairs_after "$seen_pairs")" = "$pairs " ] ||
        fail "$what: $keys stored '$(pairs_after "$seen_pairs")', expected $pairs"
    echo "ok: $what"
done
echo "layouts passed"
