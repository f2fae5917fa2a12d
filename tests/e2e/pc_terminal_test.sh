#!/bin/bash
# The terminal platform in a real terminal: glyphs, colours, keys, resizing,
# a command run through the shell, and the terminal given back on every way
# out (normal end, error exits, SIGTERM).
set -u
probe=$(realpath "${1:?usage: pc_terminal_test.sh path/to/pc_e2e_probe}")
. "$(dirname "$0")/tmux_lib.sh"
tmux_start

# --- picture, keys, command, normal end ---
tmux_run "$probe 'echo ran > $TMUX_DIR/child; exit 5'"
wait_for_text "probe ready" || fail "probe did not start"
tmux_row 2 | grep -qF "░▒▓─┌┐└┘°Ω↑↓→←▲▼═║" || fail "CP437 glyphs: $(tmux_row 2)"
tmux_row 4 | grep -qF "Müller 25°C" || fail "UTF-8 text: $(tmux_row 4)"
tmux_text_at 25 71 10 | grep -qx "bottom-end" || fail "last row: $(tmux_row 25)"
# Colours: yellow on blue, bright white on red, bright green.
tmux_row_colours 2 | grep -qE $'\e\\[[0-9;]*(93|33;1|1;33)[;m]' || fail "yellow missing: $(tmux_row_colours 2 | cat -v)"
tmux_row_colours 2 | grep -qE $'\e\\[[0-9;]*44[;m]' || fail "blue background missing: $(tmux_row_colours 2 | cat -v)"
tmux_row_colours 3 | grep -qE $'\e\\[[0-9;]*41[;m]' || fail "red background missing: $(tmux_row_colours 3 | cat -v)"
tmux_row_colours 3 | grep -qE $'\e\\[[0-9;]*92[;m]' || fail "bright green missing: $(tmux_row_colours 3 | cat -v)"

# Key name in tmux, BIOS code the probe must see.
while read -r name code; do
    tmux_keys "$name"
    wait_for_row 6 "last key: $code" || fail "key $name should give $code"
done <<'KEYS'
F2 3C00
F7 4100
F8 4200
F10 4400
PageUp 4900
PageDown 5100
Up 4800
Down 5000
Left 4B00
Right 4D00
Home 4700
End 4F00
Enter 1C0D
Escape 011B
BSpace 0E08
C-c 2E03
a 1E61
Y 1559
KEYS
tmux_type "é"
wait_for_row 6 "last key: 0082" || fail "é should give 0082"

# Polling reads: an ordinary key, and a lone Esc once its delay is over.
for pair in "b 3062" "Escape 011B" "F10 4400"; do
    set -- $pair
    tmux_keys w
    wait_for_row 8 "polling" || fail "probe not polling"
    tmux_keys "$1"
    wait_for_row 8 "polled key: $2" || fail "polled $1 should give $2"
done

# Paced drawing ends with the whole block shown.
tmux_keys g
wait_for_row 9 "grown" || fail "paced drawing did not finish"
[ "$(tmux_text_at 20 21 40)" = "$(printf '▒%.0s' {1..40})" ] || fail "paced block: $(tmux_row 20)"

# Resizing: too small a window asks for more room, the picture comes back.
tmux_resize 70 20
wait_for_text "Please make this window at least 80 x 25 (now 70 x 20)" || fail "no message in a small window"
tmux_resize 100 31
wait_for_text "probe ready" || fail "picture not back after enlarging"
[ "$(tmux_text_at 4 11 11)" = "probe ready" ] || fail "not centred in 100 x 31: $(tmux_row 4)"
tmux_resize 80 25
wait_for_row 1 "probe ready" || fail "picture not back at 80 x 25"
tmux_row 2 | grep -qF "░▒▓" || fail "glyphs not redrawn after enlarging"

# A command through /bin/sh: the terminal is handed over and taken back.
tmux_keys c
wait_for_row 7 "command status: 5" || fail "command status"
[ "$(cat "$TMUX_DIR/child" 2>/dev/null)" = ran ] || fail "the command did not run"
tmux_row 2 | grep -qF "░▒▓" || fail "screen not redrawn after the command"

tmux_keys q
wait_for_exit || fail "probe did not end on q"
[ "$TMUX_EXIT" = 3 ] || fail "exit code $TMUX_EXIT, expected 3"
tmux_check_terminal_usable || fail "terminal not restored after a normal end"

# --- 8-colour terminal (bright via bold), monochrome with NO_COLOR ---
tmux_run "TERM=screen $probe"
wait_for_text "probe ready" || fail "probe did not start (screen)"
tmux_row_colours 3 | grep -qE $'\e\\[1m\e\\[32mbright green' || fail "8 colours: $(tmux_row_colours 3 | cat -v)"
tmux_keys q
wait_for_exit || fail "probe did not end (screen)"

tmux_run "NO_COLOR=1 $probe"
wait_for_text "probe ready" || fail "probe did not start (NO_COLOR)"
! tmux_capture_colours | grep -qE $'\e\\[[0-9;]*(3[0-7]|4[0-7]|9[0-7])m' || fail "colours despite NO_COLOR"
tmux_row_colours 25 | grep -qF $'\e[7mbottom-end' || fail "no reverse for grey background: $(tmux_row_colours 25 | cat -v)"
tmux_keys q
wait_for_exit || fail "probe did not end (NO_COLOR)"
tmux_check_terminal_usable || fail "terminal not restored (NO_COLOR)"

# --- error exits print their message after the terminal is given back ---
tmux_run "$probe 2> $TMUX_DIR/err"
wait_for_text "probe ready" || fail "probe did not start (x)"
tmux_keys x
wait_for_exit || fail "probe did not end on x"
[ "$TMUX_EXIT" = 4 ] || fail "exit code $TMUX_EXIT, expected 4"
grep -qx "probe: ended on request" "$TMUX_DIR/err" || fail "message: $(cat "$TMUX_DIR/err")"
tmux_check_terminal_usable || fail "terminal not restored after ProgramExit"

tmux_run "$probe"
wait_for_text "probe ready" || fail "probe did not start (e)"
tmux_keys e
wait_for_exit || fail "probe did not end on e"
[ "$TMUX_EXIT" = 70 ] || fail "exit code $TMUX_EXIT, expected 70"
wait_for_text "internal error: requested failure" || fail "internal error message not shown"
tmux_check_terminal_usable || fail "terminal not restored after an internal error"

# --- signals ---
for sig in TERM HUP INT; do
    tmux_run "$probe"
    wait_for_text "probe ready" || fail "probe did not start ($sig)"
    pid=$(tmux_program_pid)
    [ -n "$pid" ] || fail "no probe process"
    kill -s "$sig" "$pid"
    wait_for_exit || fail "probe did not die on SIG$sig"
    expected=$((128 + $(kill -l "$sig")))
    [ "$TMUX_EXIT" = "$expected" ] || fail "SIG$sig: exit code $TMUX_EXIT, expected $expected"
    tmux_check_terminal_usable || fail "terminal not restored after SIG$sig"
done

# Signals that end the program otherwise: the terminal is given back, and
# the program still dies of the signal (exit status, and a core dump where
# the signal makes one).
mkdir -p "$TMUX_DIR/cores"
for sig in SEGV ABRT BUS FPE ILL USR1 USR2 ALRM PIPE; do
    tmux_run "cd $TMUX_DIR/cores && ulimit -c unlimited && $probe"
    wait_for_text "probe ready" || fail "probe did not start ($sig)"
    pid=$(tmux_program_pid)
    [ -n "$pid" ] || fail "no probe process"
    kill -s "$sig" "$pid"
    wait_for_exit || fail "probe did not die on SIG$sig"
    expected=$((128 + $(kill -l "$sig")))
    [ "$TMUX_EXIT" = "$expected" ] || fail "SIG$sig: exit code $TMUX_EXIT, expected $expected"
    tmux_check_terminal_usable || fail "terminal not restored after SIG$sig"
done
# The faults from inside: a write through a null pointer, abort().
for pair in "v SEGV" "z ABRT"; do
    set -- $pair
    rm -f "$TMUX_DIR/cores"/core*
    tmux_run "cd $TMUX_DIR/cores && ulimit -c unlimited && $probe"
    wait_for_text "probe ready" || fail "probe did not start ($1)"
    tmux_keys "$1"
    wait_for_exit || fail "probe did not die on key $1"
    [ "$TMUX_EXIT" = $((128 + $(kill -l "$2"))) ] || fail "key $1: exit code $TMUX_EXIT, expected SIG$2"
    tmux_check_terminal_usable || fail "terminal not restored after SIG$2 from inside"
    # A core file where the system writes them into the current folder.
    if [ "$(cat /proc/sys/kernel/core_pattern 2>/dev/null)" = core ]; then
        ls "$TMUX_DIR/cores"/core* >/dev/null 2>&1 || fail "no core dump after SIG$2"
    fi
done
rm -rf "$TMUX_DIR/cores"

# A signal while a command runs reaches the command first; the probe follows
# once the command's shell has ended, and nothing is left running.
tmux_run "$probe 'sleep 30; echo after > $TMUX_DIR/after'"
wait_for_text "probe ready" || fail "probe did not start (signal during a command)"
pid=$(tmux_program_pid)
tmux_keys c
end=$((SECONDS + 10))
until pgrep -x -P "$(pgrep -P "$pid" | head -n 1)" sleep >/dev/null; do
    [ "$SECONDS" -lt "$end" ] || fail "the command did not start"
    sleep 0.05
done
kill -s TERM "$pid"
wait_for_exit || fail "probe did not end on SIGTERM during a command"
[ "$TMUX_EXIT" = 143 ] || fail "SIGTERM during a command: exit code $TMUX_EXIT"
[ "$(cat "$TMUX_DIR/after" 2>/dev/null)" = after ] || fail "the command's program did not get the signal"
tmux_check_terminal_usable || fail "terminal not restored after SIGTERM during a command"

# Ctrl-C and Ctrl-\ are keys; Ctrl-Z stops the program with the terminal given
# back, and on continuing it redraws for the size the window has by then.
tmux_run "$probe"
wait_for_text "probe ready" || fail "probe did not start (suspend)"
tmux_keys 'C-\'
wait_for_row 6 "last key: 2B1C" || fail "Ctrl-\\ should be a key"
pid=$(tmux_program_pid)
tmux_keys C-z
end=$((SECONDS + 10))
until [ "$(ps -o stat= -p "$pid" | cut -c1)" = T ]; do
    [ "$SECONDS" -lt "$end" ] || fail "Ctrl-Z did not stop the probe"
    sleep 0.05
done
wait_for_gone "probe ready" || fail "screen not given back on Ctrl-Z"
[ "$(_tmux display-message -p -t e2e '#{alternate_on} #{cursor_flag}')" = "0 1" ] || fail "terminal not given back on Ctrl-Z"
# The pane's shell takes the terminal back and gets the resize; fg continues.
shell=$(_tmux display-message -p -t e2e '#{pane_pid}')
end=$((SECONDS + 10))
until [ "$(ps -o tpgid= -p "$shell" | tr -d ' ')" = "$shell" ]; do
    [ "$SECONDS" -lt "$end" ] || fail "the shell did not take the terminal back on Ctrl-Z"
    sleep 0.05
done
tmux_resize 100 31
tmux_type "fg"
tmux_keys Enter
wait_for_text "probe ready" || fail "picture not back after continuing"
wait_for_row 4 "probe ready" || fail "not centred anew after continuing: $(tmux_row 4)"
[ "$(tmux_text_at 4 11 11)" = "probe ready" ] || fail "not centred anew after continuing: $(tmux_row 4)"
tmux_resize 80 25
wait_for_row 1 "probe ready" || fail "picture not back at 80 x 25 after continuing"
tmux_keys q
wait_for_exit || fail "probe did not end after continuing"
tmux_check_terminal_usable || fail "terminal not restored after a suspend"

# --- no terminal: a clear message, no broken screen ---
out=$("$probe" < /dev/null 2>&1 > /dev/null)
rc=$?
[ "$rc" = 1 ] || fail "without a terminal: exit code $rc"
echo "$out" | grep -q "needs a terminal" || fail "without a terminal: $out"

# --- an unknown terminal type: a clear message, the terminal untouched ---
tmux_run "TERM=no-such-terminal $probe"
wait_for_exit || fail "probe did not end with an unknown TERM"
[ "$TMUX_EXIT" = 1 ] || fail "unknown TERM: exit code $TMUX_EXIT"
wait_for_text "cannot use this terminal (TERM=no-such-terminal)" || fail "unknown TERM: no message"
tmux_check_terminal_usable || fail "terminal not usable after an unknown TERM"

echo "PASS"
