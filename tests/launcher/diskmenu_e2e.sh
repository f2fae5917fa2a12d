#!/bin/bash
# diskmenu in a real terminal: tmux at 80x25, the built diskmenu copied into
# a folder beside a stand-in tempnet (switcher absent, as it normally is).
set -u
diskmenu=${1:?usage: diskmenu_e2e.sh path/to/diskmenu}
. "$(dirname "$0")/../e2e/tmux_lib.sh"
tmux_start

# TEXT stands on ROW from column COL (both from 1).
expect_at() {
    local got
    got=$(tmux_text_at "$1" "$2" "${#3}")
    [ "$got" = "$3" ] || { tmux_capture >&2; fail "row $1, column $2: wanted '$3', got '$got'"; }
}

# The disk folder, and decoys named tempnet in the working folder and on
# PATH, which must not be the ones started.
disk="$TMUX_DIR/disk"
work="$TMUX_DIR/work"
mkdir -p "$disk" "$work" "$TMUX_DIR/path"
cp "$diskmenu" "$disk/diskmenu"
cat > "$disk/tempnet" <<'SCRIPT'
#!/bin/sh
echo "stand-in tempnet running with $# arguments"
pwd > "$(dirname "$0")/tempnet.ran"
SCRIPT
printf '#!/bin/sh\ntouch "$(dirname "$0")/decoy.ran"\n' > "$work/tempnet"
cp "$work/tempnet" "$TMUX_DIR/path/tempnet"
chmod +x "$disk/tempnet" "$work/tempnet" "$TMUX_DIR/path/tempnet"

tmux_run "cd '$work' && PATH='$TMUX_DIR/path':\$PATH '$disk/diskmenu'"

wait_for_text "Are you using a color monitor? Y/N" || fail "no colour question"
expect_at 12 17 "Are you using a color monitor? Y/N"
tmux_keys F7
wait_for_text "Invalid Entry, Please enter Y or N" || fail "F7 taken as an answer"
expect_at 15 17 "Invalid Entry, Please enter Y or N"
tmux_keys y

wait_for_text "Press any key to continue....." || fail "no prompt under the title"
expect_at 6 20 "┌──"
expect_at 8 31 "Corvex Design Disk"
expect_at 10 26 "for the vk7140 Fast Charge IC"
expect_at 12 31 "Version 0.1.0 Beta"
tmux_text_at 14 22 37 | grep -q 1993 || fail "no year on the title"
expect_at 17 59 "┘"
expect_at 22 10 "Press any key to continue....."
tmux_keys Space

wait_for_text "Corvex Design Program" || fail "no disclaimer"
# The box comes before its text: on a busy machine the last line is not there yet.
wait_for_row 15 "damages resulting from its use." || fail "disclaimer text not drawn"
expect_at 4 8 "╔══"
expect_at 6 30 "Corvex Design Program"
expect_at 8 13 "This program is intended to assist the design of"
expect_at 15 13 "damages resulting from its use."
expect_at 22 10 "Press any key to continue....."
tmux_keys Space

wait_for_text "[ Corvex Design Guide Main Menu ]" || fail "no menu"
wait_for_row 12 "Q. Quit" || fail "menu not drawn"
expect_at 5 24 "[ Corvex Design Guide Main Menu ]"
expect_at 7 12 "Select the appropiate design module from the list below."
expect_at 10 16 "A. Step-Down Switching Regulation using the vk7140"
expect_at 11 16 "B. Temperature/Resistor Configuration for the vk7140"
expect_at 12 16 "Q. Quit"
# bright white on cyan around a window on blue with a black shadow
tmux_row_colours 1 | grep -qE $'\e\\[[0-9;]*46[;m]' || fail "screen not cyan: $(tmux_row_colours 1 | cat -v)"
tmux_row_colours 7 | grep -qE $'\e\\[[0-9;]*44[;m]' || fail "menu window not on blue: $(tmux_row_colours 7 | cat -v)"
tmux_row_colours 7 | grep -qE $'\e\\[[0-9;]*40m  ' || fail "no shadow: $(tmux_row_colours 7 | cat -v)"

# B: the tempnet beside diskmenu runs in the working folder; the menu comes back.
tmux_keys b
end=$((SECONDS + TMUX_TIMEOUT))
while [ ! -f "$disk/tempnet.ran" ]; do
    [ "$SECONDS" -lt "$end" ] || fail "tempnet did not run"
    sleep 0.05
done
[ "$(cat "$disk/tempnet.ran")" = "$work" ] || fail "tempnet ran in $(cat "$disk/tempnet.ran")"
[ ! -e "$work/decoy.ran" ] && [ ! -e "$TMUX_DIR/path/decoy.ran" ] || fail "another tempnet was started"
wait_for_text "[ Corvex Design Guide Main Menu ]" || fail "menu not back after tempnet"

# A: switcher is absent; diskmenu says so in its own window, naming the
# module and the folder where it looked, and a key brings the menu back.
tmux_keys a
wait_for_text "[ Module not available ]" || fail "no message about the missing switcher"
expect_at 8 12 'The module "switcher" cannot be started:'
expect_at 9 12 "there is no such program in the folder"
expect_at 10 12 "${disk:0:57}"
tmux_capture | grep -q "not found" && fail "the shell's own message is shown"
tmux_row_colours 8 | grep -qE $'\e\\[[0-9;]*44[;m]' || fail "message window not on blue: $(tmux_row_colours 8 | cat -v)"
tmux_keys x
wait_for_text "[ Corvex Design Guide Main Menu ]" || fail "menu not back after the missing switcher"
wait_for_gone "[ Module not available ]" || fail "the message stayed"

tmux_keys q
wait_for_text "Thank you for considering Arkenwell" || fail "no farewell"
expect_at 10 10 "Thank you for considering Arkenwell"
wait_for_exit || fail "diskmenu did not end"
[ "$TMUX_EXIT" = 0 ] || fail "diskmenu ended with $TMUX_EXIT"
tmux_check_terminal_usable || fail "terminal not usable after diskmenu"
echo "diskmenu end to end: ok"
