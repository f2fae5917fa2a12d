#!/bin/bash
# Design files in a real terminal at 80x25, both ways round:
#   guide -> command line: a design made in the guide (second thermistor, LTF 0,
#     RT1 typed) saved with F7 and its report with F2; tempnet design --design
#     gives the same report byte for byte.
#   command line -> guide: tempnet design --save-design writes a file;
#     tempnet --design opens the guide on the filled-in form and its report,
#     saved with F2, is the command line's byte for byte.
# A refused design file never takes the screen: a message and exit status 2.
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/guide_journey.sh"
guide_journey_start "$@"

# F2 or F7's file chooser: the name typed, Enter, and back on the result screen.
save_in_chooser() {
    wait_for_text " Enter or Choose a File Name " || fail "no file chooser for $1"
    tmux_type "$1"
    tmux_keys Enter
    wait_for_gone " Enter or Choose a File Name " || fail "chooser did not end for $1"
    wait_for_gone "Writing file" || fail "wait box stayed for $1"
    wait_for_text " Result Value " || fail "no result screen after saving $1"
}

# --- guide -> command line
tmux_run "cd '$work' && '$tempnet'"
wait_for_text " Welcome To " || fail "no welcome screen"
tmux_keys Space
wait_for_text "aids you in selecting" || fail "no introduction"
tmux_keys Space
wait_for_text NCP15XH103 || fail "no thermistor list"
tmux_keys Down Enter
wait_for_text "Thermistor Selected" || fail "no parameters form"
tmux_keys Down Down
tmux_type "0"
tmux_keys F10
wait_for_text " Resistors Value " || fail "no resistor screen"
tmux_keys Space
wait_for_text " Alter RT2 and RT1 " || fail "no RT form"
tmux_keys Down
tmux_type "5000"
tmux_keys F10
wait_for_text " Result Value " || fail "no result screen"
wait_for_row 24 "F7 save as" || fail "F7 is not named above the key-help bar"
tmux_keys F2
save_in_chooser guide.txt
tmux_keys F7
wait_for_text " Save as " || fail "no save-as choice"
tmux_capture | grep -qF "design file" || fail "no design file in the choice"
tmux_keys Enter
save_in_chooser guide.json
tmux_keys Escape
wait_for_text "Do you really want to quit ?" || fail "no quit question"
tmux_keys Right Enter
wait_for_exit 20 || fail "tempnet did not end"
[ "$TMUX_EXIT" = 0 ] || fail "exit status $TMUX_EXIT"
tmux_check_terminal_usable || fail "terminal not restored"

grep -qF '"part": "NCP15XH103"' "$work/guide.json" || fail "the design file does not hold the thermistor"
grep -qF '"rt1": 5000' "$work/guide.json" || fail "the design file does not hold the typed RT1"
# The library is not needed to open the design.
mkdir -p "$work/elsewhere"
(cd "$work/elsewhere" && "$tempnet" design --design ../guide.json --report cli.txt) 2>/dev/null
cmp -s "$work/guide.txt" "$work/elsewhere/cli.txt" || fail "guide -> command line: the reports differ"

# --- command line -> guide
(cd "$work" && "$tempnet" design --thermistor 1 --ltf -5 --tco 45 --cells 6 --rt2 3300 \
    --save-design cli.json --report cli2.txt) 2>/dev/null
[ -s "$work/cli.json" ] || fail "tempnet design --save-design wrote nothing"
tmux_run "cd '$work' && '$tempnet' --design cli.json"
wait_for_text "Thermistor Selected:  Generic" || fail "the guide did not start on the parameters form"
tmux_capture | grep -qF "Number of cells per battery ? [2 to 12] 6" || fail "the form is not filled in"
tmux_keys F10
wait_for_text " Resistors Value " || fail "no resistor screen (design file)"
tmux_keys Space
wait_for_text " Alter RT2 and RT1 " || fail "no RT form (design file)"
tmux_capture | grep -qF "RT2 in Ω 3300" || fail "the RT form does not hold the file's RT2"
tmux_keys F10
wait_for_text " Result Value " || fail "no result screen (design file)"
tmux_keys F2
save_in_chooser guide2.txt
tmux_keys Escape
wait_for_text "Do you really want to quit ?" || fail "no quit question (design file)"
tmux_keys Right Enter
wait_for_exit 20 || fail "tempnet --design did not end"
[ "$TMUX_EXIT" = 0 ] || fail "exit status $TMUX_EXIT (design file)"
cmp -s "$work/cli2.txt" "$work/guide2.txt" || fail "command line -> guide: the reports differ"

# --- a refused file: a message, status 2, the terminal untouched
sed 's/"version": 1/"version": 9/' "$work/cli.json" > "$work/newer.json"
tmux_run "cd '$work' && '$tempnet' --design newer.json"
wait_for_exit 20 || fail "tempnet --design newer.json did not end"
[ "$TMUX_EXIT" = 2 ] || fail "a newer design file: exit status $TMUX_EXIT"
tmux_capture | grep -qF "tempnet: newer.json: version 9 is newer than this tempnet reads (1)" ||
    fail "no message for a newer design file"
tmux_check_terminal_usable || fail "terminal not restored after a refused file"
echo "PASS"
