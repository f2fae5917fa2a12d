#!/bin/bash
# The TS-voltage plot behind F4 on the result screen, in a real terminal at
# 80x25: once in colour, once with NO_COLOR, where every line must still be
# told apart by its characters. Any key returns to the result screen.
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/guide_journey.sh"
guide_journey_start "$@"

for mode in colour mono; do
    if [ "$mode" = mono ]; then tmux_run "cd '$work' && NO_COLOR=1 '$tempnet'"; else tmux_run "cd '$work' && '$tempnet'"; fi
    guide_to_results "10K3 classic 10k" Enter "$mode"
    tmux_row 25 | grep -qF "F4 plot" || fail_with_pane "$mode: no F4 in the result bar"

    tmux_keys F4
    wait_for_text " TS Voltage against Temperature " || fail "$mode: F4 opened no plot"
    wait_for_row 25 "│Any key return to the results│" || fail "$mode: no key-help bar"
    tmux_row 2 | grep -q "^┌─.* TS Voltage against Temperature .*─┐" || fail_with_pane "$mode: frame not at row 2"
    tmux_row 23 | grep -q "^└─*┘" || fail_with_pane "$mode: frame not to row 23"
    # The title bar of the parameters form stays above it.
    tmux_row 1 | grep -qF "Thermistor Selected:  Generic──10K3 classic 10k" || fail_with_pane "$mode: title bar"
    screen=$(tmux_capture)
    for text in "▀▄ charging • not charging" "═ LTF 2.000V" "─ cut-off 1.352V" "· prohibit 1.433V" \
        "L 10.5°C P 49.3°C T 50.1°C" ": entered 10.0°C 50.0°C" "LTF level" "°C" "2.00V"; do
        grep -qF -- "$text" <<<"$screen" || fail_with_pane "$mode: no \"$text\""
    done
    # The curves' own characters inside the plot's rows.
    plot=$(sed -n '3,18p' <<<"$screen")
    grep -q "[▀▄█]" <<<"$plot" || fail_with_pane "$mode: no charging curve"
    grep -qF "•" <<<"$plot" || fail_with_pane "$mode: no not-charging curve"
    grep -q "═══" <<<"$plot" || fail_with_pane "$mode: no LTF level line"
    grep -q "│" <<<"$plot" || fail_with_pane "$mode: no threshold lines"
    # The temperature axis: ticks every 10 degrees C and the double line of the window.
    tmux_row 19 | grep -qF "╧" || fail_with_pane "$mode: no charge window on the axis"
    tmux_row 20 | grep -qE -- "-? *0 +10 +20 +30 +40 +50 +60 +°C" || fail_with_pane "$mode: no tick labels"

    colours=$(tmux_capture_colours)
    if [ "$mode" = mono ]; then
        ! grep -qE $'\e\\[[0-9;]*(3[0-7]|4[0-7]|9[0-7])m' <<<"$colours" || fail "mono: colours despite NO_COLOR"
    else
        # Charging curve in yellow, not charging in light red, the window on green.
        grep -qE $'\e\\[[0-9;]*93m[▀▄█]' <<<"$colours" || fail "colour: charging curve not yellow: $(cat -v <<<"$colours" | head -5)"
        grep -qE $'\e\\[[0-9;]*91m•' <<<"$colours" || fail "colour: not-charging curve not light red"
        grep -qE $'\e\\[[0-9;]*42m' <<<"$colours" || fail "colour: no charge window"
    fi

    # Any key goes back to the result screen, its bar and its keys.
    tmux_keys x
    wait_for_gone " TS Voltage against Temperature " || fail "$mode: the plot stayed"
    wait_for_text " Result Value " || fail "$mode: no result screen after the plot"
    wait_for_row 25 "F4 plot" || fail "$mode: result bar not back"
    tmux_keys Escape
    wait_for_text "You have not saved result" || fail "$mode: Esc did not ask about the unsaved result"
    tmux_keys Right Right Enter
    wait_for_exit || fail "$mode: tempnet did not end"
    [ "$TMUX_EXIT" = 0 ] || fail "$mode: exit $TMUX_EXIT"
    tmux_check_terminal_usable || fail "$mode: terminal not restored"
done
echo "plot screen in colour and with NO_COLOR: ok"
