#!/bin/bash
# Two whole journeys in a real terminal at 80x25 with the built programs:
# (1) from diskmenu into tempnet, the worked example designed and saved as a
#     report, back to the launcher's menu and out;
# (2) tempnet alone: a thermistor fitted from a published table, saved to
#     the library and found as the list's last row;
# and a missing library: the message is readable once the terminal is back.
set -u
usage="usage: e2e_journeys.sh path/to/diskmenu path/to/tempnet"
diskmenu=$(realpath "${1:?$usage}")
tempnet=$(realpath "${2:?$usage}")
here=$(cd "$(dirname "$0")" && pwd)
root="$here/../.."
expected="$root/tests/data/worked_example_report.txt"
. "$here/../e2e/tmux_lib.sh"
export LC_ALL=C.UTF-8   # substrings below count characters, not bytes
tmux_start


# The disk: diskmenu with tempnet beside it; the user works in another folder.
disk="$TMUX_DIR/disk"
work="$TMUX_DIR/work"
mkdir -p "$disk" "$work"
cp "$diskmenu" "$disk/diskmenu"
cp "$tempnet" "$disk/tempnet"
cp "$root/data/coeffcnt.dat" "$work/coeffcnt.dat"
cp "$root/data/thermistors/semitec_103at.tsv" "$work/103at.tsv"
library_before=$(cat "$work/coeffcnt.dat")

# ---- (1) diskmenu -> tempnet -> report -> diskmenu ----------------------
tmux_run "cd '$work' && '$disk/diskmenu'"
wait_for_text "Are you using a color monitor? Y/N" || fail "no colour question"
tmux_keys y
wait_for_text "Press any key to continue....." || fail "no title"
tmux_keys Space
wait_for_text "Corvex Design Program" || fail "no disclaimer"
tmux_keys Space
wait_for_text "[ Corvex Design Guide Main Menu ]" || fail "no menu"
tmux_keys b

wait_for_text " Welcome To " || fail "tempnet did not start from the menu"
tmux_keys Space
wait_for_text "aids you in selecting" || fail "no introduction"
tmux_keys Space
wait_for_text " Available Thermistors " || fail "no thermistor list"
wait_for_row 14 "Generic        10K3 classic 10k" || fail "classic 10k not the first row"
tmux_keys Enter
wait_for_row 1 "Thermistor Selected:  Generic──10K3 classic 10k" || fail "no parameters form"
tmux_keys F10
wait_for_text "  Calclating resistor value, please wait ..." || fail "no calculation wait box"
wait_for_text " Resistors Value " || fail "no resistor screen"
wait_for_row 7 "┌" || fail_with_pane "resistor window not first at row 6"
tmux_keys Space
wait_for_text " Alter RT2 and RT1 " || fail "no RT form"
wait_for_row 3 " Resistors Value " || fail_with_pane "resistor window not moved up to row 2"
tmux_row 19 | grep -qF " Alter RT2 and RT1 " || fail_with_pane "RT form's frame not at row 18"
tmux_keys F10
wait_for_text " Result Value " || fail "no result screen"
tmux_keys F2
wait_for_text " Enter or Choose a File Name " || fail "no file chooser"
tmux_type "charger.rpt"
tmux_keys Enter
wait_for_gone " Enter or Choose a File Name " || fail "chooser did not end"
wait_for_gone "Writing file ..." || fail "writing wait box stayed"
wait_for_text " Result Value " || fail "no result screen after the save"
cmp -s "$work/charger.rpt" "$expected" || fail "the report differs from $expected"

# Saved: the plain quit question.
tmux_keys Escape
wait_for_text "Do you really want to quit ?" || fail "Esc did not ask to quit"
tmux_capture | grep -qF "You have not saved result" && fail_with_pane "asked about unsaved results after a save"
tmux_keys Right
sleep 0.2
tmux_keys Enter
wait_for_text "Thank you for considering Arkenwell !" || fail "no tempnet farewell"
wait_for_text "[ Corvex Design Guide Main Menu ]" || fail "launcher menu not back after tempnet"
tmux_keys q
wait_for_exit || fail "diskmenu did not end"
[ "$TMUX_EXIT" = 0 ] || fail "diskmenu ended with $TMUX_EXIT"
tmux_check_terminal_usable || fail "terminal not usable after diskmenu"
[ "$(cat "$work/coeffcnt.dat")" = "$library_before" ] || fail "the library changed"

# ---- (2) a new thermistor from a published table -------------------------
tmux_run "cd '$work' && '$tempnet'"
wait_for_text " Welcome To " || fail "tempnet did not start"
tmux_keys Space
wait_for_text "aids you in selecting" || fail "no introduction"
tmux_keys Space
wait_for_text " Available Thermistors " || fail "no thermistor list"
tmux_keys F10
wait_for_text "Thermistor Coeffecient Calculation" || fail "no new-thermistor form"
wait_for_text "Thermistor manufacturer ? XYZ Corp." || fail "manufacturer not preset"
tmux_type "Semitec"
tmux_keys Enter
tmux_type "103AT"
tmux_keys Enter
tmux_type "103at.tsv"
tmux_keys Enter
wait_for_text "Calculated Coeffecients" || fail "no coefficients shown"
shown() { tmux_capture | sed -n "s/.*$1 = \([-0-9.e+]*\).*/\1/p" | head -n 1; }
c0=$(shown 'C\[0\]'); c1=$(shown 'C\[1\]'); c2=$(shown 'C\[2\]'); sd=$(shown 'STD Res')
[ -n "$c0" ] && [ -n "$c1" ] && [ -n "$c2" ] && [ -n "$sd" ] || fail_with_pane "coefficients not readable"
tmux_keys Enter
wait_for_text "Do you want to save this thermistor" || fail "no save question"
tmux_keys y
wait_for_text " Available Thermistors " || fail "no list after saving"
[ "$(tail -n 1 "$work/coeffcnt.dat")" = "$c0|$c1|$c2|Semitec|103AT" ] ||
    fail "library's last line is '$(tail -n 1 "$work/coeffcnt.dat")', shown $c0 $c1 $c2"
[ "$(head -n -1 "$work/coeffcnt.dat")" = "$library_before" ] || fail "the library's earlier lines changed"

# The new thermistor is the 19th and last row: 18 steps down, the list
# scrolled to its end.
for _ in $(seq 18); do tmux_keys Down; done
wait_for_row 17 "Semitec        103AT" || fail_with_pane "new thermistor not the last row"
tmux_row 17 | grep -qF "▼" && fail_with_pane "list goes on after the new thermistor"
tmux_keys Enter
wait_for_row 1 "Thermistor Selected:  Semitec──103AT" || fail "the new thermistor could not be chosen"
tmux_keys Escape
wait_for_text "Do you really want to quit ?" || fail "Esc did not ask to quit"
tmux_keys Right
sleep 0.2
tmux_keys Enter
wait_for_text "Thank you for considering Arkenwell !" || fail "no farewell"
wait_for_exit || fail "tempnet did not end"
[ "$TMUX_EXIT" = 0 ] || fail "tempnet ended with $TMUX_EXIT"
tmux_check_terminal_usable || fail "terminal not usable after tempnet"

# ---- a missing library ends the guide, its message readable afterwards ----
empty="$TMUX_DIR/empty"
mkdir -p "$empty"
tmux_run "cd '$empty' && '$tempnet'"
wait_for_text " Welcome To " || fail "tempnet did not start"
tmux_keys Space
wait_for_text "aids you in selecting" || fail "no introduction"
tmux_keys Space
wait_for_exit || fail "tempnet did not end without its library"
[ "$TMUX_EXIT" = 1 ] || fail "exit code $TMUX_EXIT without the library, expected 1"
wait_for_text "Can't open file coeffcnt.dat" || fail_with_pane "the library message is not readable"
tmux_check_terminal_usable || fail "terminal not usable after the fatal exit"

echo "journeys end to end: ok"
