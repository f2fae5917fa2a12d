#!/bin/bash
# The network's schematic behind F8 on the result screen, in a real terminal
# at 80x25: once in colour, once with NO_COLOR, where wires, resistors, the
# thermistor and the pins must still be told apart by their characters. The
# values are the design's as-built ones. Any key returns to the result screen.
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/guide_journey.sh"
guide_journey_start "$@"

# The worked example as built: the E96 values of R1-R3, RT1/RT2 as the RT
# form rounds them, RB1/RB2, and the pins' voltages from the E96 divider.
as_built=$("$tempnet" --library "$library" design --thermistor 1 --pick nearest --format json)
value() { python3 -c 'import json,sys; d=json.load(sys.stdin); print(d["as_built"]["resistors"][sys.argv[1]])' "$1" <<<"$as_built"; }
kilo() { python3 -c 'import sys; print("%gk\u03a9" % (float(sys.argv[1]) / 1000))' "$1"; }

for mode in colour mono; do
    if [ "$mode" = mono ]; then tmux_run "cd '$work' && NO_COLOR=1 '$tempnet'"; else tmux_run "cd '$work' && '$tempnet'"; fi
    guide_to_results "10K3 classic 10k" Enter "$mode"

    tmux_keys F8
    wait_for_text " Network Schematic " || fail_with_pane "$mode: F8 opened no schematic"
    wait_for_row 25 "│Any key return to the results│" || fail_with_pane "$mode: no key-help bar"
    tmux_row 2 | grep -q "^┌─.* Network Schematic .*─┐" || fail_with_pane "$mode: frame not at row 2"
    tmux_row 23 | grep -q "^└─*┘" || fail_with_pane "$mode: frame not to row 23"
    screen=$(tmux_capture)
    for ref in R1 R2 R3 RT1 RT2 RB1 RB2; do
        shown=$(kilo "$(value "$ref")")
        grep -qF -- "$shown" <<<"$screen" || fail_with_pane "$mode: $ref's as-built value $shown not shown"
        grep -qE -- "(^|[^A-Z0-9])$ref([^0-9]|$)" <<<"$screen" || fail_with_pane "$mode: no $ref"
    done
    for text in "MCV pin" "1.797V" "TCO pin" "1.349V" "TS pin" "LTF 2.000V" "cut-off 1.349V" "BAT pin" \
        "at 7.20V" "SNS pin 0.235V charging" "Vcc" "Vss" "5.000V" "NTC" "B 3976K" "4 cells" "values as built (1%)"; do
        grep -qF -- "$text" <<<"$screen" || fail_with_pane "$mode: no \"$text\""
    done
    # Each kind of part its own character, the wires joined by tees and corners.
    picture=$(sed -n '3,21p' <<<"$screen")
    grep -qF "█" <<<"$picture" || fail_with_pane "$mode: no resistor bodies"
    grep -qF "▒" <<<"$picture" || fail_with_pane "$mode: no thermistor"
    grep -qF "○" <<<"$picture" || fail_with_pane "$mode: no pins"
    grep -q "[┌┐└┘├┤┬┴]" <<<"$picture" || fail_with_pane "$mode: wires not joined"
    grep -qF "═════" <<<"$picture" || fail_with_pane "$mode: no battery"

    colours=$(tmux_capture_colours)
    if [ "$mode" = mono ]; then
        ! grep -qE $'\e\\[[0-9;]*(3[0-7]|4[0-7]|9[0-7])m' <<<"$colours" || fail "mono: colours despite NO_COLOR"
    else
        # Bodies in yellow, pins in light green, on blue.
        grep -qE $'\e\\[[0-9;]*93m█' <<<"$colours" || fail "colour: resistor bodies not yellow: $(cat -v <<<"$colours" | head -5)"
        grep -qE $'\e\\[[0-9;]*92m○' <<<"$colours" || fail "colour: pins not light green"
        grep -qE $'\e\\[[0-9;]*44m' <<<"$colours" || fail "colour: not on blue"
    fi

    # Any key goes back to the result screen with its bar.
    tmux_keys x
    wait_for_gone " Network Schematic " || fail "$mode: the schematic stayed"
    wait_for_text " Result Value " || fail "$mode: no result screen after the schematic"
    tmux_keys Escape
    wait_for_text "You have not saved result" || fail "$mode: Esc did not ask about the unsaved result"
    tmux_keys Right Right Enter
    wait_for_exit || fail "$mode: tempnet did not end"
    [ "$TMUX_EXIT" = 0 ] || fail "$mode: exit $TMUX_EXIT"
    tmux_check_terminal_usable || fail "$mode: terminal not restored"
done
[ -n "${SHOW_SCHEMATIC:-}" ] && printf "%s\n" "$screen" >"$SHOW_SCHEMATIC"
echo "schematic screen in colour and with NO_COLOR: ok"
