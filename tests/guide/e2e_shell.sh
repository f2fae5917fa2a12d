#!/bin/bash
# tempnet's first screens in a real terminal at 80x25: welcome, the quit
# question, introduction, farewell, and the terminal given back.
set -u
tempnet=${1:?usage: e2e_shell.sh path/to/tempnet}
. "$(dirname "$0")/../e2e/tmux_lib.sh"
export LC_ALL=C.UTF-8   # substrings below count characters, not bytes
tmux_start

# TEXT at ROW, COL (from 1), counted in characters.
text_at() {
    local line
    line=$(tmux_row "$1")
    printf '%s' "${line:$(($2 - 1)):$3}"
}
# A frame's four corners, rows and columns from 1.
frame_at() {
    [ "$(text_at "$1" "$2" 1)" = "┌" ] && [ "$(text_at "$1" "$4" 1)" = "┐" ] &&
        [ "$(text_at "$3" "$2" 1)" = "└" ] && [ "$(text_at "$3" "$4" 1)" = "┘" ]
}

work="$TMUX_DIR/work"   # empty: the guide reads no file before the list
mkdir -p "$work"
tmux_run "cd '$work' && '$tempnet'"

# Welcome: frame rows 4-20, columns 10-71 counted from 0.
wait_for_text " Welcome To " || fail "no welcome screen"
wait_for_row 25 "│ESC quit│Any other key continue│" || fail "welcome key bar"
frame_at 5 11 21 72 || fail_with_pane "welcome frame not at rows 4-20, columns 10-71"
[ "$(text_at 1 26 26)" = "Corvex Configuration Guide" ] || fail_with_pane "title bar"
[ "$(text_at 9 32 26)" = "Corvex Configuration Guide" ] || fail_with_pane "welcome text"
tmux_row_colours 12 | grep -qE $'\e\\[[0-9;]*42[;m]' || fail "welcome window not on green"

# Esc, Continue: the welcome again.
tmux_keys Escape
wait_for_text "Do you really want to quit ?" || fail "Esc did not ask to quit"
wait_for_row 25 "│↑→↓← move│Enter choose│" || fail "question box key bar"
tmux_keys Enter
wait_for_gone "Do you really want to quit ?" || fail "Continue did not close the question"
wait_for_text " Welcome To " || fail "Continue did not show the welcome again"

# Any key: the introduction; frame rows 3-22, columns 5-73 counted from 0.
tmux_keys a
wait_for_text " Thermistor Configuration Guide " || fail "no introduction"
wait_for_row 25 "│ESC quit│PgUp last screen│Any other key continue│" || fail "introduction key bar"
frame_at 4 6 23 74 || fail_with_pane "introduction frame not at rows 3-22, columns 5-73"

# PgUp: back to the welcome.
tmux_keys PageUp
wait_for_text " Welcome To " || fail "PgUp did not go back to the welcome"

# Esc, Quit: the farewell under the title and a blank key bar, then the end.
tmux_keys Escape
wait_for_text "Do you really want to quit ?" || fail "Esc did not ask to quit"
tmux_keys Right
sleep 0.2
tmux_keys Enter
wait_for_text "Thank you for considering Arkenwell !" || fail "no farewell"
frame_at 7 11 18 72 || fail_with_pane "farewell frame not at rows 6-17, columns 10-71"
[ "$(text_at 1 26 26)" = "Corvex Configuration Guide" ] || fail_with_pane "title during the farewell"
[ -z "$(tmux_row 25 | tr -d ' ')" ] || fail_with_pane "key bar not blank during the farewell"
wait_for_exit || fail "tempnet did not end after the farewell"
[ "$TMUX_EXIT" = 0 ] || fail "exit code $TMUX_EXIT, expected 0"
tmux_check_terminal_usable || fail "terminal not usable after tempnet"
[ -z "$(ls -A "$work")" ] || fail "tempnet left files behind: $(ls -A "$work")"

echo "PASS"
