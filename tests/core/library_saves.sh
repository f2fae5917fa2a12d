#!/bin/bash
# Library saves and reading from outside, with real tempnet processes:
# concurrent saves behind a barrier, saves under a file size limit, files
# that are no data, and lines the reader must take or refuse.
set -u
tempnet=${1:?usage: library_saves.sh path/to/tempnet data-dir}
data=${2:?usage: library_saves.sh path/to/tempnet data-dir}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
cd "$work" || exit 1
table=$data/thermistors/murata_ncp15xh103.tsv
cp "$data/coeffcnt.dat" lib.dat
rows() { "$tempnet" --library "$1" list | tail -n +2 | wc -l; }
start=$(rows lib.dat)

# 20 saves at the same instant: every opened reader of the gate FIFO is
# released when its writer closes it. Names of different lengths.
processes=20 rounds=10
for round in $(seq $rounds); do
    mkfifo gate
    for i in $(seq $processes); do
        name=R${round}P${i}$(printf "%$((i * 5 % 37))s" | tr ' ' x)
        ( read -r _ <gate; exec "$tempnet" --library lib.dat fit "$table" --maker "M$i" --part "$name" --save ) \
            >"out.$i" 2>"err.$i" &
    done
    sleep 0.2
    : >gate
    failed=0
    for job in $(jobs -p); do wait "$job" || failed=$((failed + 1)); done
    rm gate
    [ $failed -eq 0 ] || fail "round $round: $failed saves failed: $(cat err.*)"
    "$tempnet" --library lib.dat list >list.txt 2>err || fail "round $round: list fails: $(cat err)"
    have=$(($(wc -l <list.txt) - 1))
    [ "$have" -eq $((start + round * processes)) ] || fail "round $round: $have thermistors, $((start + round * processes)) expected"
    for i in $(seq $processes); do
        name=R${round}P${i}$(printf "%$((i * 5 % 37))s" | tr ' ' x)
        grep -q " $name " list.txt || fail "round $round: $name lost"
    done
done

# A file size limit stops the save before (big library) or inside (one just
# under the limit) the record: the library stays byte for byte as it was.
saves_fail_cleanly() {
    cp "$1" before.dat
    cp "$1" limited.dat
    (ulimit -f 1; exec "$tempnet" --library limited.dat fit "$table" --part Limited --save) >out 2>err
    rc=$?
    [ $rc -eq 1 ] || fail "save under ulimit -f ($2): status $rc, $(cat err)"
    grep -q "File too large" err || fail "save under ulimit -f ($2): $(cat err)"
    cmp -s limited.dat before.dat || fail "save under ulimit -f ($2) changed the library"
    "$tempnet" --library limited.dat list >/dev/null || fail "library unreadable after a failed save ($2)"
}
head -c 1500 lib.dat | sed '$d' >big.dat
saves_fail_cleanly big.dat "over the limit"
: >small.dat
while [ "$(wc -c <small.dat)" -lt 990 ]; do echo "0.001|0.0002|1e-07|Filler|Part" >>small.dat; done
printf %s "$(cat small.dat)" >near.dat  # and no final newline
saves_fail_cleanly near.dat "a few bytes under the limit, no final newline"

# Devices are neither data files nor libraries; nothing hangs.
timeout 10 "$tempnet" fit /dev/zero >out 2>err; rc=$?
[ $rc -eq 2 ] && grep -q "/dev/zero is not a regular file or a pipe" err || fail "fit /dev/zero: status $rc, $(cat err)"
timeout 10 "$tempnet" --library /dev/zero list >out 2>err; rc=$?
[ $rc -eq 1 ] && grep -q "Can't open file /dev/zero" err || fail "list /dev/zero: status $rc, $(cat err)"

# Blank lines and lone CR line ends are read; a line beyond 64 KiB is refused.
printf '0.001|0.0002|1e-07|A|B\r   \r\n\t\r0.001|0.0002|1e-07|C|D\r' >cr.dat
[ "$(rows cr.dat)" -eq 2 ] || fail "CR and blank lines: $("$tempnet" --library cr.dat list 2>&1)"
{ echo "0.001|0.0002|1e-07|A|B"; printf '0.001|0.0002|1e-07|A|%070000d\n' 0; } >long.dat
"$tempnet" --library long.dat list >out 2>err; rc=$?
[ $rc -eq 1 ] && grep -q "longer than 65536" err || fail "long library line: status $rc, $(cat err)"

# Huge exponents saturate and meet the usual refusals.
"$tempnet" --library lib.dat design --thermistor 1 --vcc 1e9223372036854775807 >out 2>err; rc=$?
[ $rc -eq 2 ] || fail "--vcc 1e9223372036854775807: status $rc"

# Degenerate data: refused with a reason, nothing saved.
cp lib.dat kept.dat
for i in $(seq 50); do echo "25	$((1000 + 100 * i))"; done >one_temperature.tsv
for i in $(seq 50); do echo "$i	10000"; done >one_resistance.tsv
for f in one_temperature.tsv one_resistance.tsv; do
    "$tempnet" --library lib.dat fit "$f" --save >out 2>err; rc=$?
    [ $rc -eq 2 ] && grep -q "do not vary enough" err || fail "$f: status $rc, $(cat err)"
done
cmp -s lib.dat kept.dat || fail "a refused fit changed the library"
exit 0
