#!/usr/bin/env bash
# The real program in a real X server: the window "Untitled" grows to 640 x 480, shows the
# finished picture pixel for pixel with the prompt, and a key ends the process with 0.
source "$(dirname "$0")/program_session.sh" "$1" "$2"
start_session

start_program "$program"
wait_for_prompt
echo "ok: the window shows the snapshot's picture in every pixel"

# Independent of the runtime: known samples against colours made from the palette rules.
# pixel | palette index | what lands there
samples=(
    "638,1|34|the last point plotted, two steps"
    "300,180|39|(-0.8593713, 0.37500325), seven steps"
    "200,239|60|28 steps, over the 140 of the sample below it"
    "320,240|0|inside the set"
    "639,0|0|column 639 is never plotted"
    "639,300|0|column 639 is never plotted"
    "10,0|0|row 0 is never plotted"
    "500,0|0|row 0 is never plotted"
    "250,470|0|the prompt row right of the text"
)
for entry in "${samples[@]}"; do
    IFS='|' read -r xy index what <<<"$entry"
    got=$(png_pixels "$work_dir/now.png" "$xy")
    [ "$got" = "$(palette_colour "$index")" ] ||
        fail "pixel $xy ($what): $got, expected index $index = $(palette_colour "$index")"
done
[ "$(region_colours "$work_dir/now.png" 639 0 1 480)" = 000000 ] || fail "column 639 not black"
[ "$(region_colours "$work_dir/now.png" 0 0 640 1)" = 000000 ] || fail "row 0 not black"
# The prompt: white text on black in columns 0 to 199 of rows 464 to 479, black beyond.
[ "$(region_colours "$work_dir/now.png" 0 464 200 16)" = "000000 FFFFFF" ] ||
    fail "prompt text: $(region_colours "$work_dir/now.png" 0 464 200 16)"
[ "$(region_colours "$work_dir/now.png" 200 464 440 16)" = 000000 ] ||
    fail "prompt row right of the text: $(region_colours "$work_dir/now.png" 200 464 440 16)"
# The row above the prompt keeps the picture.
[ "$(region_colours "$work_dir/now.png" 0 463 639 1)" != 000000 ] || fail "row 463 was cleared"
echo "ok: ${#samples[@]} sample pixels and the prompt row match the palette"

# The prompt waits: nothing ends the program by itself.
sleep 1
expect_running "waiting at the prompt"
xdotool key a
expect_exit "a key at the prompt ends the program" 3
echo "picture passed"
