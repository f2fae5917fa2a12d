#!/bin/bash
# The tolerance screen in a real terminal at 80x25: a design with the second
# thermistor, F3 on the result screen, F10 computes, F5 takes the best pair
# as RT1/RT2 and the result screen shows what it achieves.
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/guide_journey.sh"
guide_journey_start "$@"
# The pair the command line finds for the same design (the guide's nearest parts) and tolerances.
best=$("$tempnet" --library "$work/coeffcnt.dat" tolerance --thermistor 2 --pick nearest --samples 1000 --format json |
       sed -n 's/^ *"rt[12]": \([0-9.]*\),*$/\1/p' | sed 's/\.0$//' | tr '\n' ' ')
read -r best_rt1 best_rt2 <<<"$best"
[ -n "$best_rt1" ] && [ -n "$best_rt2" ] || fail "no best pair from tempnet tolerance"
tmux_run "cd '$work' && '$tempnet'"

guide_to_results NCP15XH103 "Down Enter"
wait_for_text "F3 tolerance" || fail "no F3 in the result screen's bar"

tmux_keys F3
wait_for_text "Tolerances in percent" || fail "no tolerance screen"
wait_for_text "F10 compute" || fail "no key-help bar on the tolerance screen"
tmux_capture | grep -qF "F5 use best pair as RT1/RT2" || fail "F5 not in the key-help bar"
tmux_keys F10
wait_for_text "Worst case (512 corners)" 60 || fail "no worst case after F10"
wait_for_gone "please wait" 60 || fail "wait box stayed"
tmux_capture | grep -qF "Yield:" || fail "no yield"
tmux_capture | grep -qE "Best E96 pair +RT1 $best_rt1. +RT2 $best_rt2." || fail "best pair is not $best_rt1/$best_rt2"
tmux_capture | grep -qE "Nearest pair +RT1 5490. +RT2 4640." || fail "nearest pair is not 5490/4640"

# F5: back on the result screen with the pair evaluated.
tmux_keys F5
wait_for_text " Result Value " || fail "no result screen after F5"
wait_for_gone "Tolerances in percent" || fail "tolerance screen stayed"

# The RT form (Enter leads back to it) now holds the best pair.
tmux_keys Enter
wait_for_text " Resistors Value " || fail "no resistor screen after Enter"
tmux_keys Space
wait_for_text " Alter RT2 and RT1 " || fail "no RT form after Enter"
tmux_capture | grep -qE "RT2 in Ω +$best_rt2 *$" || tmux_capture | grep -qF "$best_rt2" || fail "RT form does not hold RT2 $best_rt2"
tmux_capture | grep -qF "$best_rt1" || fail "RT form does not hold RT1 $best_rt1"
tmux_keys F10
wait_for_text " Result Value " || fail "no result screen again"

tmux_keys Escape
wait_for_text "do you really want to quit ?" || fail "no unsaved-results question"
tmux_keys Right Right Enter
wait_for_exit 20 || fail "tempnet did not end"
[ "$TMUX_EXIT" = 0 ] || fail "exit status $TMUX_EXIT"
tmux_check_terminal_usable || fail "terminal not restored"
echo "PASS"
