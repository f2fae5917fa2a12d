# Helpers for end-to-end tests in a real terminal: a private tmux server with
# one 80x25 pane running a plain shell, keys sent to it, the pane polled.
# Source it from a bash test script:
#
#   . "$(dirname "$0")/../e2e/tmux_lib.sh"
#   tmux_start                      # private server, EXIT trap cleans up
#   tmux_run "$prog"                # prog runs in the pane's shell
#   wait_for_text "Press any key"   # polls the pane, fails after a timeout
#   tmux_keys F10 Enter; tmux_type "4600"
#   wait_for_exit; [ "$TMUX_EXIT" = 0 ] || fail "exit $TMUX_EXIT"
#   tmux_check_terminal_usable      # echo and canonical mode back on
#
# Rows and columns given to these helpers count from 1, as on the PC screen.
# Failures print the pane and return 1; `fail` ends the script.

# Text is UTF-8 here as in the pane: character positions, not bytes.
export LC_ALL=C.UTF-8

TMUX_COLS=80
TMUX_ROWS=25
TMUX_TIMEOUT=${TMUX_TIMEOUT:-30}   # seconds a wait may take by default (generous: CI machines are shared)
TMUX_SOCKET=""
TMUX_DIR=""          # private temporary folder, removed at the end
TMUX_RUNS=0
TMUX_EXIT=""

# Ends the test as skipped (ctest: SKIP_RETURN_CODE 77) when tmux is missing.
tmux_require() {
    command -v tmux >/dev/null 2>&1 || { echo "SKIP: tmux is not installed"; exit 77; }
}

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# fail, with the pane as it stands for the log.
fail_with_pane() {
    echo "--- pane ---" >&2
    tmux_capture >&2
    fail "$*"
}

_tmux() { tmux -L "$TMUX_SOCKET" "$@"; }

# tmux_start [extra environment assignments NAME=value ...]
# Starts the server and a detached 80x25 session with bash in a UTF-8 locale.
tmux_start() {
    tmux_require
    TMUX_DIR=$(mktemp -d "${TMPDIR:-/tmp}/e2e.XXXXXX")
    TMUX_SOCKET="e2e-$$-$RANDOM"
    trap tmux_stop EXIT
    local term=tmux-256color
    infocmp "$term" >/dev/null 2>&1 || term=screen-256color
    local envs=(-e LANG=C.UTF-8 -e LC_ALL=C.UTF-8 -e HISTFILE=/dev/null)
    local kv
    for kv in "$@"; do envs+=(-e "$kv"); done
    # A test's own environment must not decide colours or nesting.
    env -u NO_COLOR -u TMUX tmux -L "$TMUX_SOCKET" -f /dev/null start-server \; \
        set -g default-terminal "$term" \; \
        set -s escape-time 0 \; \
        set -g status off \; \
        new-session -d -s e2e -x "$TMUX_COLS" -y "$TMUX_ROWS" "${envs[@]}" \
            "bash --norc --noprofile" \
        || fail "cannot start tmux"
    # The shell is ready once it has run a first command.
    tmux_type "PS1='\$ '; touch $TMUX_DIR/ready"
    tmux_keys Enter
    local end=$((SECONDS + 10))
    while [ ! -f "$TMUX_DIR/ready" ]; do
        [ "$SECONDS" -lt "$end" ] || fail "the shell in tmux did not start"
        sleep 0.05
    done
}

tmux_stop() {
    if [ -n "$TMUX_SOCKET" ]; then
        _tmux kill-server >/dev/null 2>&1
        TMUX_SOCKET=""
    fi
    if [ -n "$TMUX_DIR" ]; then
        rm -rf "$TMUX_DIR"
        TMUX_DIR=""
    fi
}

# tmux_keys KEY... : tmux key names (Enter, Escape, F2, PageUp, NPage, Up, C-c, q ...)
tmux_keys() { _tmux send-keys -t e2e "$@"; }

# tmux_type TEXT : types the text literally
tmux_type() { _tmux send-keys -t e2e -l -- "$1"; }

# tmux_run COMMAND : runs a command line in the pane, through a script run by
# bash (so that a program killed by a signal does not stop the recording).
# Its exit code and the terminal settings afterwards are recorded for
# wait_for_exit and tmux_check_terminal_usable.
tmux_run() {
    TMUX_RUNS=$((TMUX_RUNS + 1))
    local d="$TMUX_DIR/run$TMUX_RUNS"
    mkdir -p "$d"
    cat > "$d/run.sh" <<SCRIPT
$1
echo \$? > $d/rc.part
stty -a > $d/stty
mv $d/rc.part $d/rc
echo "EXIT:\$(cat $d/rc)"
SCRIPT
    tmux_type "clear; bash --norc --noprofile $d/run.sh"
    tmux_keys Enter
}

# wait_for_exit [timeout] : waits until the last tmux_run command ended; its
# exit code is left in TMUX_EXIT.
wait_for_exit() {
    local timeout=${1:-$TMUX_TIMEOUT}
    local rc="$TMUX_DIR/run$TMUX_RUNS/rc"
    local end=$((SECONDS + timeout))
    while [ ! -f "$rc" ]; do
        if [ "$SECONDS" -ge "$end" ]; then
            echo "--- pane ---" >&2; tmux_capture >&2
            echo "timed out waiting for the program to end" >&2
            return 1
        fi
        sleep 0.05
    done
    TMUX_EXIT=$(cat "$rc")
}

# After the last tmux_run command ended: echo, canonical mode and the other
# usual settings on, the normal screen back and the cursor visible.
tmux_check_terminal_usable() {
    local state
    state=$(_tmux display-message -p -t e2e '#{alternate_on} #{cursor_flag}')
    if [ "$state" != "0 1" ]; then
        echo "terminal left in the alternate screen or with the cursor hidden (alternate, cursor: $state)" >&2
        return 1
    fi
    local f="$TMUX_DIR/run$TMUX_RUNS/stty"
    [ -f "$f" ] || { echo "no terminal settings recorded" >&2; return 1; }
    local flag
    for flag in echo icanon isig icrnl opost; do
        if ! grep -Eq "(^|[ ;])$flag( |;|$)" "$f"; then
            echo "terminal left with -$flag:" >&2
            cat "$f" >&2
            return 1
        fi
    done
}

# The pane's text: 25 lines, trailing blanks dropped by tmux.
tmux_capture() { _tmux capture-pane -p -t e2e; }

# The pane with colours and attributes as escape sequences.
tmux_capture_colours() { _tmux capture-pane -p -e -t e2e; }

# tmux_row N : line N (from 1) of the pane
tmux_row() { tmux_capture | sed -n "${1}p"; }

# tmux_row_colours N : line N (from 1) with its escape sequences
tmux_row_colours() { tmux_capture_colours | sed -n "${1}p"; }

# tmux_text_at ROW COL LENGTH : the characters at a place (from 1)
tmux_text_at() {
    local line
    line=$(tmux_row "$1")
    printf '%s\n' "${line:$(($2 - 1)):$3}"
}

# wait_for_text TEXT [timeout] : polls until the pane shows TEXT (fixed string)
wait_for_text() { _wait_for -F "$1" "${2:-$TMUX_TIMEOUT}" present; }

# wait_for_regex REGEX [timeout] : the same with an extended regular expression
wait_for_regex() { _wait_for -E "$1" "${2:-$TMUX_TIMEOUT}" present; }

# wait_for_gone TEXT [timeout] : polls until the pane no longer shows TEXT
wait_for_gone() { _wait_for -F "$1" "${2:-$TMUX_TIMEOUT}" absent; }

# wait_for_row ROW TEXT [timeout] : polls until line ROW (from 1) contains TEXT
wait_for_row() {
    local end=$((SECONDS + ${3:-$TMUX_TIMEOUT}))
    while :; do
        tmux_row "$1" | grep -qF -- "$2" && return 0
        if [ "$SECONDS" -ge "$end" ]; then
            echo "--- pane ---" >&2; tmux_capture >&2
            echo "timed out waiting for row $1 to show: $2" >&2
            return 1
        fi
        sleep 0.05
    done
}

_wait_for() {
    local mode=$1 pattern=$2 timeout=$3 want=$4
    local end=$((SECONDS + timeout))
    while :; do
        if tmux_capture | grep -q "$mode" -- "$pattern"; then
            [ "$want" = present ] && return 0
        else
            [ "$want" = absent ] && return 0
        fi
        if [ "$SECONDS" -ge "$end" ]; then
            echo "--- pane ---" >&2; tmux_capture >&2
            echo "timed out waiting for '$pattern' to be $want" >&2
            return 1
        fi
        sleep 0.05
    done
}

# tmux_program_pid : process id of the program that the pane is running
# (the last of the chain of processes below the pane's shell)
tmux_program_pid() {
    local pid next
    pid=$(_tmux display-message -p -t e2e '#{pane_pid}')
    while next=$(pgrep -P "$pid" | head -n 1) && [ -n "$next" ]; do pid=$next; done
    echo "$pid"
}

# tmux_resize COLS ROWS : resizes the window (the program sees SIGWINCH)
tmux_resize() { _tmux resize-window -t e2e -x "$1" -y "$2"; }
