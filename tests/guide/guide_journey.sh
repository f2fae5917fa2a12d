# Steps the guide's tmux journeys share. A journey sources this file and
# calls guide_journey_start "$@" first.
. "$(dirname "${BASH_SOURCE[0]}")/../e2e/tmux_lib.sh"

# tempnet and library from the journey's arguments (absolute), a tmux server,
# and the working folder $work holding a copy of the library.
guide_journey_start() {
    local usage
    usage="usage: $(basename "$0") path/to/tempnet path/to/coeffcnt.dat"
    tempnet=$(realpath "${1:?$usage}")
    library=$(realpath "${2:?$usage}")
    export LC_ALL=C.UTF-8   # substrings count characters, not bytes
    tmux_start
    guide_work_folder "$library"
}

# A working folder $work holding a copy of the library LIBRARY.
guide_work_folder() {
    work="$TMUX_DIR/work"
    mkdir -p "$work"
    cp "$1" "$work/coeffcnt.dat"
}

# The running guide from its welcome screen to the result screen, with the
# parameter defaults and the RT form's E96 values. ROW_TEXT is a list text
# to wait for, ROW_KEYS the keys that choose the row; LABEL leads messages.
guide_to_results() {
    local row_text=$1 row_keys=$2 label=${3:+$3: }
    wait_for_text " Welcome To " || fail "${label}no welcome screen"
    tmux_keys Space
    wait_for_text "aids you in selecting" || fail "${label}no introduction"
    tmux_keys Space
    wait_for_text "$row_text" || fail "${label}no thermistor list"
    # shellcheck disable=SC2086
    tmux_keys $row_keys
    wait_for_text "Thermistor Selected" || fail "${label}no parameters form"
    tmux_keys F10
    wait_for_text " Resistors Value " || fail "${label}no resistor screen"
    tmux_keys Space
    wait_for_text " Alter RT2 and RT1 " || fail "${label}no RT form"
    tmux_keys F10
    wait_for_text " Result Value " || fail "${label}no result screen"
}
