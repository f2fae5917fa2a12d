#!/bin/bash
# The library is never a report file: in a real terminal at 80x25, F2's
# chooser given coeffcnt.dat (by name, then through a link) shows a warning
# box and the library stays as it was; another name saves as usual. Then
# "tempnet --library FILE" starts the guide on that library.
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/guide_journey.sh"
guide_journey_start "$@"
ln -s coeffcnt.dat "$work/lib.lnk"
tmux_run "cd '$work' && '$tempnet'"
guide_to_results "10K3 classic 10k" Enter

for name in coeffcnt.dat lib.lnk; do
    tmux_keys F2
    wait_for_text " Enter or Choose a File Name " || fail "no file chooser for $name"
    tmux_type "$name"
    tmux_keys Enter
    wait_for_text "This file is the thermistor library in use: choose another name." ||
        fail "no warning for $name"
    tmux_capture | grep -qF "already exists." && fail "the overwrite question came for $name"
    tmux_keys Space
    wait_for_gone "thermistor library in use" || fail "warning box stayed for $name"
    wait_for_text " Result Value " || fail "no result screen after the warning for $name"
    cmp -s "$work/coeffcnt.dat" "$library" || fail "the library changed with $name"
    [ -L "$work/lib.lnk" ] || fail "the link was replaced"
done

# Another name saves the report.
tmux_keys F2
wait_for_text " Enter or Choose a File Name " || fail "no file chooser for a report"
tmux_type "design.rpt"
tmux_keys Enter
wait_for_gone " Enter or Choose a File Name " || fail "chooser did not end"
wait_for_gone "Writing file" || fail "wait box stayed"
cmp -s "$work/design.rpt" "$here/../data/worked_example_report.txt" || fail "the report differs"

tmux_keys Escape
wait_for_text "Do you really want to quit ?" || fail "no quit question"
tmux_keys Right Enter
wait_for_exit 20 || fail "tempnet did not end"
[ "$TMUX_EXIT" = 0 ] || fail "exit status $TMUX_EXIT"

# The guide on a library of one's own, named on the command line.
mkdir -p "$work/mine"
printf '0.001129148|0.000234125|8.76741e-08|Own Maker|Own Part\n' > "$work/mine/parts.dat"
tmux_run "cd '$work' && '$tempnet' --library mine/parts.dat"
wait_for_text " Welcome To " || fail "no welcome screen with --library"
tmux_keys Space
wait_for_text "aids you in selecting" || fail "no introduction with --library"
tmux_keys Space
wait_for_text "Own Maker" || fail "the list is not the named library's"
tmux_capture | grep -qF "10K3 classic" && fail "the working folder's library was listed"
tmux_keys Escape
wait_for_text "Do you really want to quit ?" || fail "no quit question with --library"
tmux_keys Right Enter
wait_for_exit 20 || fail "tempnet --library did not end"
[ "$TMUX_EXIT" = 0 ] || fail "exit status $TMUX_EXIT with --library"
tmux_check_terminal_usable || fail "terminal not restored"
echo "PASS"
