#!/bin/bash
# Saving the report twice under one name in a real terminal at 80x25: the
# first save writes the worked example's report, the second asks before
# overwriting; Cancel keeps the file, and the guide ends normally.
set -u
tempnet=${1:?usage: e2e_overwrite.sh path/to/tempnet path/to/coeffcnt.dat}
library=${2:?usage: e2e_overwrite.sh path/to/tempnet path/to/coeffcnt.dat}
tempnet=$(realpath "$tempnet")
library=$(realpath "$library")
here=$(cd "$(dirname "$0")" && pwd)
expected="$here/../data/worked_example_report.txt"
. "$here/../e2e/tmux_lib.sh"
export LC_ALL=C.UTF-8
tmux_start

work="$TMUX_DIR/work"
mkdir -p "$work"
cp "$library" "$work/coeffcnt.dat"
echo "my own notes" > "$work/tmp"
tmux_run "cd '$work' && '$tempnet'"

wait_for_text " Welcome To " || fail "no welcome screen"
tmux_keys Space
wait_for_text "aids you in selecting" || fail "no introduction"
tmux_keys Space
wait_for_text "10K3 classic 10k" || fail "no thermistor list"
tmux_keys Enter
wait_for_text "Thermistor Selected" || fail "no parameters form"
tmux_keys F10
wait_for_text " Resistors Value " || fail "no resistor screen"
tmux_keys Space
wait_for_text " Alter RT2 and RT1 " || fail "no RT form"
tmux_keys F10
wait_for_text " Result Value " || fail "no result screen"

# First save: a new name.
tmux_keys F2
wait_for_text " Enter or Choose a File Name " || fail "no file chooser"
tmux_type "design.rpt"
tmux_keys Enter
wait_for_gone " Enter or Choose a File Name " || fail "chooser did not end"
wait_for_text "F2 save result" || fail "no result screen after the save"
wait_for_gone "Writing file" || fail "wait box stayed"
cmp -s "$work/design.rpt" "$expected" || fail "the report differs from $expected"

# Second save under the same name: the question comes first.
tmux_keys F2
wait_for_text " Enter or Choose a File Name " || fail "no file chooser the second time"
tmux_type "design.rpt"
tmux_keys Enter
wait_for_text "already exists." || fail "no overwrite question"
tmux_capture | grep -qF "Warning: file   design.rpt already exists." || fail "question does not name the file"
echo "changed" > "$work/design.rpt"
tmux_keys Enter   # Cancel
wait_for_gone "already exists." || fail "overwrite question stayed"
wait_for_text " Result Value " || fail "no result screen after Cancel"
[ "$(cat "$work/design.rpt")" = "changed" ] || fail "Cancel overwrote the file"
[ "$(cat "$work/tmp")" = "my own notes" ] || fail "the user's tmp file changed"

# A save happened, so Esc asks the plain quit question.
tmux_keys Escape
wait_for_text "Do you really want to quit ?" || fail "no quit question"
tmux_capture | grep -qF "Save and Quit" && fail "unsaved-results question after a save"
tmux_keys Right Enter
wait_for_exit 20 || fail "tempnet did not end"
[ "$TMUX_EXIT" = 0 ] || fail "exit status $TMUX_EXIT"
tmux_check_terminal_usable || fail "terminal not restored"
echo "PASS"
