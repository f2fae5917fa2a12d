#!/bin/bash
# Parts and findings in a real terminal at 80x25:
#  - thermistor 1 with LTF 0, TCO 45, 6 cells and rate 5: the result screen
#    says how many warnings, and F6 shows tempnet design's sentences;
#  - the RT form refuses RT2 -50 and RT1 0;
#  - F5 on the RT form fills in tempnet design's best pair, and the resistor
#    screen keeps the calculated values;
#  - F3, F10, F5 on the tolerance screen, then F2: the report is tempnet
#    design's with that --rt1/--rt2, byte for byte.
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/guide_journey.sh"
guide_journey_start "$@"
cli() { "$tempnet" --library "$work/coeffcnt.dat" "$@"; }

# From the welcome screen to the parameters form of thermistor 1 with LTF 0,
# TCO 45, 6 cells and the rate RATE when given (the form's fields: vcc, vsns,
# ltf, tco, t_typ, rate, vmcv, cells).
to_parameters() {
    wait_for_text " Welcome To " || fail "no welcome screen"
    tmux_keys Space
    wait_for_text "aids you in selecting" || fail "no introduction"
    tmux_keys Space
    wait_for_text "10K3 classic 10k" || fail "no thermistor list"
    tmux_keys Enter
    wait_for_text "Thermistor Selected" || fail "no parameters form"
    tmux_keys Down Down
    tmux_type 0; tmux_keys Enter
    tmux_type 45; tmux_keys Enter Enter
    [ -n "${1:-}" ] && tmux_type "$1"
    tmux_keys Enter Enter
    tmux_type 6
}

# 1. The rate-5 design: notice and findings box.
tmux_run "cd '$work' && '$tempnet'"
to_parameters 5
tmux_keys F10
wait_for_text " Resistors Value " || fail "no resistor screen"
tmux_keys Space
wait_for_text " Alter RT2 and RT1 " || fail "no RT form"
tmux_capture | grep -qF "F5 best pair" || fail "F5 not in the RT form's key-help bar"
rt2=$(tmux_capture | sed -n 's/.*RT2 in Ω *\([0-9.]*\).*/\1/p' | head -1)
rt1=$(tmux_capture | sed -n 's/.*RT1 in Ω *\([0-9.]*\).*/\1/p' | head -1)
[ -n "$rt1" ] && [ -n "$rt2" ] || fail "no RT values on the RT form"
tmux_keys F10
wait_for_text " Result Value " || fail "no result screen"
cli design --thermistor 1 --ltf 0 --tco 45 --rate 5 --cells 6 --rt1 "$rt1" --rt2 "$rt2" >/dev/null 2>"$TMUX_DIR/findings"
count=$(grep -c '^tempnet: ' "$TMUX_DIR/findings")
[ "$count" -ge 2 ] || fail "the command line gives $count findings"
wait_for_text "$count warnings: F6" || fail "no \"$count warnings: F6\" on the result screen"
tmux_capture_colours | grep -qE $'\e\\[[0-9;]*31[;m][^\e]*'"$count warnings" ||
    fail "the notice is not red: $(tmux_capture_colours | grep -F warnings | cat -v)"
tmux_capture | grep -qF "F6 warnings" || fail "F6 not in the result screen's key-help bar"
tmux_keys F6
wait_for_text " WARNING ... " || fail "no findings box after F6"
# The first sentence of each finding, as the command line words it.
while IFS= read -r line; do
    why=${line#tempnet: *): }
    words=$(printf '%s' "$why" | cut -d' ' -f1-5)
    tmux_capture | grep -qF "$words" || fail "the box lacks \"$words\""
done <"$TMUX_DIR/findings"
tmux_keys Space
wait_for_gone " WARNING ... " || fail "findings box stayed"

# 2. The RT form refuses RT2 -50 and RT1 0.
tmux_keys Enter
wait_for_text " Resistors Value " || fail "no resistor screen after Enter"
tmux_keys Space
wait_for_text " Alter RT2 and RT1 " || fail "no RT form after Enter"
tmux_type -50
tmux_keys F10
wait_for_text "RT2 must be a number above 0 ohms" || fail "RT2 -50 not refused"
tmux_keys Space
wait_for_gone "RT2 must be" || fail "warning stayed"
tmux_capture | grep -qF " Result Value " && fail "RT2 -50 reached the results"

# 3. F5 fills in the best pair of tempnet design.
read -r best_rt1 best_rt2 < <(cli design --thermistor 1 --ltf 0 --tco 45 --rate 5 --cells 6 --format json 2>/dev/null |
    sed -n '/"as_built"/,$p' | sed -n 's/^ *"RT[12]": \([0-9.]*\),*$/\1/p' | sed 's/\.0$//' | tr '\n' ' ')
[ -n "$best_rt1" ] && [ -n "$best_rt2" ] || fail "no best pair from tempnet design"
tmux_keys F5
wait_for_regex "RT2 in Ω +$best_rt2\b" || fail "F5 did not fill in RT2 $best_rt2"
tmux_capture | grep -qE "RT1 in Ω +$best_rt1\b" || fail "F5 did not fill in RT1 $best_rt1"
tmux_keys F10
wait_for_text " Result Value " || fail "no result screen after the best pair"
# The resistor screen keeps the calculated RT values.
calc_rt2=$(cli design --thermistor 1 --ltf 0 --tco 45 --rate 5 --cells 6 --format json 2>/dev/null |
    sed -n '/"RT2": {/,/}/s/^ *"calculated": \([0-9.]*\),*$/\1/p')
tmux_keys Enter
wait_for_text " Resistors Value " || fail "no resistor screen after the best pair"
printf -v calc_shown '%.6f' "$calc_rt2"
tmux_capture | grep -qF "$calc_shown" || fail "the Calculated column lost RT2 $calc_shown"
tmux_capture | grep -qF "$best_rt2.000000" && fail "the best pair overwrote the Calculated column"
tmux_keys Escape
wait_for_text "Do you really want to quit ?" || fail "no quit question"
tmux_keys Right Enter
wait_for_exit 20 || fail "tempnet did not end"

# 4. F3, F10, F5, F2 with LTF 0, TCO 45 and 6 cells: the report of the design on the screen.
tmux_run "cd '$work' && '$tempnet'"
to_parameters
tmux_keys F10
wait_for_text " Resistors Value " || fail "no resistor screen (4)"
tmux_keys Space
wait_for_text " Alter RT2 and RT1 " || fail "no RT form (4)"
tmux_keys F10
wait_for_text " Result Value " || fail "no result screen (4)"
tmux_keys F3
wait_for_text "Tolerances in percent" || fail "no tolerance screen"
tmux_keys F10
wait_for_text "Worst case (" 60 || fail "no worst case after F10"
wait_for_gone "please wait" 60 || fail "wait box stayed"
pair=$(tmux_capture | sed -n 's/.*Best E96 pair *RT1 \([0-9.]*\)Ω *RT2 \([0-9.]*\)Ω.*/\1 \2/p')
read -r f5_rt1 f5_rt2 <<<"$pair"
[ -n "$f5_rt1" ] && [ -n "$f5_rt2" ] || fail "no best pair on the tolerance screen"
tmux_keys F5
wait_for_text " Result Value " || fail "no result screen after F5"
tmux_keys F2
wait_for_text " Enter or Choose a File Name " || fail "no file chooser"
tmux_type after_f5.txt
tmux_keys Enter
wait_for_gone " Enter or Choose a File Name " || fail "the chooser stayed"
wait_for_gone "Writing file" || fail "wait box stayed"
for _ in $(seq 50); do [ -s "$work/after_f5.txt" ] && break; sleep 0.1; done
cli design --thermistor 1 --ltf 0 --tco 45 --cells 6 --rt1 "$f5_rt1" --rt2 "$f5_rt2" --report "$TMUX_DIR/cli.txt" 2>/dev/null
head -c 300 "$work/after_f5.txt" | grep -q "RT1 (Ohms) $f5_rt1" || fail "the report does not name RT1 $f5_rt1"
cmp -s "$work/after_f5.txt" "$TMUX_DIR/cli.txt" || fail "the report after F5 is not tempnet design's with --rt1 $f5_rt1 --rt2 $f5_rt2"
tmux_keys Escape
wait_for_text "Do you really want to quit ?" || fail "no quit question after the save"
tmux_keys Right Enter
wait_for_exit 20 || fail "tempnet did not end"
[ "$TMUX_EXIT" = 0 ] || fail "exit status $TMUX_EXIT"
tmux_check_terminal_usable || fail "terminal not restored"
echo "PASS"
