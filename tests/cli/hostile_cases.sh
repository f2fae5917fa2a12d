#!/usr/bin/env bash
# What a careless or hostile user can hand the command line: every case ends
# in time, with its exit status and its message, and no output is invalid
# UTF-8 or holds a control that would act on a terminal.
#   hostile_cases.sh path/to/tempnet source-dir
# Under the sanitizers (ASan reserves terabytes of address space) the cases
# that run under a memory limit only check status and message.
set -u
tempnet=${1:?usage: hostile_cases.sh path/to/tempnet source-dir}
src=${2:?usage: hostile_cases.sh path/to/tempnet source-dir}
tempnet=$(realpath "$tempnet")
src=$(realpath "$src")
work=$(mktemp -d)
holder=
trap '[ -n "$holder" ] && kill "$holder" 2>/dev/null; rm -rf "$work"' EXIT
cd "$work" || exit 1
cp "$src/data/coeffcnt.dat" .
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
sanitized=false
if grep -qa "__asan_init\|__ubsan_handle" "$tempnet"; then sanitized=true; fi

# check NAME STATUS PATTERN COMMAND: runs COMMAND (bash, in the scratch
# folder, $T the tempnet) for at most 60 s; its status must be STATUS and
# its standard error must match the extended regular expression PATTERN
# (empty: anything). Standard output is left in out, standard error in err.
check() {
    local name=$1 want=$2 pattern=$3 command=$4 rc
    T=$tempnet timeout 60 bash -c "$command" >out 2>err
    rc=$?
    if [ $rc -eq 124 ]; then
        fail "$name: still running after 60 s"
    elif [ $rc -ne "$want" ]; then
        fail "$name: status $rc, not $want; $(head -c 300 err)"
    elif [ -n "$pattern" ] && ! grep -Eq -- "$pattern" err; then
        fail "$name: standard error does not say /$pattern/: $(head -c 300 err)"
    fi
}

# Runs a command; its peak resident memory in KiB goes to $peak, its status to $peak_status.
measure_peak() {
    /usr/bin/time -f "%M" -o peak.txt bash -c "$1" >out 2>err
    peak_status=$?
    peak=$(tail -n 1 peak.txt)
}

D='$T design --thermistor 1'
# -- ranges: the least span, integer steps, the end at --to
check "svg, range of 5e-324" 2 "at least 1 degree C apart" "$D --format svg --from 0 --to 5e-324"
check "svg, range of one ulp" 2 "at least 1 degree C apart" "$D --format svg --from 100 --to 100.00000000000003"
check "svg, range of one ulp at 1e16" 0 "" "$D --format svg --from 1e16 --to 10000000000000002"
check "csv, range of 5e-324" 2 "at least 1 degree C apart" "$D --format csv --from 0 --to 5e-324"
check "csv ends at --to" 0 "" "$D --format csv --from 0.2 --to 2.9"
[ "$(tail -n 1 out | cut -d, -f1)" = "2.200000" ] || fail "csv ends at $(tail -n 1 out | cut -d, -f1), not 2.2"
check "svg, widest range" 0 "" "$D --format svg --from -250 --to 750"

# -- counts: unsigned 64 bits, explicit ranges, never wrapped
TOL='$T tolerance --thermistor 1'
for samples in 0 10000001 1000000000000 9223372036854775807 9223372036854775808 9999999999999999999 \
               18446744073709551615 18446744073709551616 99999999999999999999999 -1 1e6 " 5"; do
    check "--samples '$samples'" 2 "--samples: .* is not a whole number from 1 to 10000000" "$TOL --samples '$samples'"
done
check "--samples 1" 0 "" "$TOL --samples 1"
for samples in 0 10000001 1e6 " 5"; do
    check "sheet --samples '$samples'" 2 "--samples: .* is not a whole number from 1 to 10000000" \
        "\$T sheet --thermistor 1 --output sheet.html --samples '$samples'"
done
[ ! -e sheet.html ] || fail "a refused --samples wrote the sheet"
most=$(( $(nproc) * 4 ))
check "--threads above 4 per processor" 2 "--threads: .* from 0 to $most \\(4 per processor\\)" "$TOL --threads $((most + 1))"
check "--threads 100000" 2 "--threads: .* from 0 to $most" "$TOL --threads 100000"
check "--threads at its most" 0 "" "$TOL --threads $most --samples 20000"
check "--seed 2^64 - 1" 0 "" "$TOL --seed 18446744073709551615 --samples 100"
if ! $sanitized; then
    # The most boards, at tolerances near 50 %, every thread allowed.
    check "--samples at its most" 0 "" \
        "$TOL --samples 10000000 --threads $most --res-tol 49.9 --r25-tol 49.9 --beta-tol 49.9 --dist normal"
fi
check "--seed 2^64" 2 "--seed: " "$TOL --seed 18446744073709551616 --samples 100"
if ! $sanitized; then
    # Thread stacks that do not fit under the address-space limit: the run
    # goes on with the threads it has, and says so.
    check "threads that cannot be created" 0 "only [0-9]+ of $most threads could be started" \
        "ulimit -s 262144; ulimit -v 400000; $TOL --threads $most --samples 100000"
fi

# -- the library: bounded in entries, bytes and waiting
line='0.001129148|0.000234125|8.76741e-08|Y|Z'
check "an endless library pipe" 1 "/dev/stdin holds more than 100000 thermistors" "yes '$line' | \$T --library /dev/stdin list"
check "a 10M-line library" 1 "/dev/stdin holds more than 100000 thermistors" \
    "yes '$line' | head -n 10000000 | \$T --library /dev/stdin design --thermistor 1"
long="1|2|3|A|$(printf '%01000d' 0)"
check "an endless pipe of long lines" 1 "The library /dev/stdin is larger than 16 MiB, the most it may be" \
    "yes '$long' | \$T --library /dev/stdin list"
check "100001 thermistors" 1 "holds more than 100000 thermistors" "yes '1|2|3|A|B' | head -n 100001 >many.dat; \$T --library many.dat list"
check "100000 thermistors" 0 "" "yes '1|2|3|A|B' | head -n 100000 >many.dat; \$T --library many.dat list"
if ! $sanitized; then
    measure_peak "ulimit -v 1000000; yes '$line' | $tempnet --library /dev/stdin list"
    [ "$peak_status" -eq 1 ] && [ "$peak" -lt 65536 ] || fail "endless library: status $peak_status, peak $peak KiB"
    measure_peak "ulimit -v 1000000; yes '$line' | head -n 10000000 | $tempnet --library /dev/stdin list"
    [ "$peak_status" -eq 1 ] && [ "$peak" -lt 65536 ] || fail "10M-line library: status $peak_status, peak $peak KiB"
fi
check "junk library names itself" 1 "of junk.dat file" "printf 'x|y\n' >junk.dat; \$T --library junk.dat list"
check "an endless fit pipe" 2 "is a pipe with more data than the fit keeps" "yes '25 10000' | \$T fit /dev/stdin"

# A lock held by anyone who can read the library: a few seconds, then the file is named.
flock -x coeffcnt.dat sleep 60 &
holder=$!
sleep 0.5
check "list under a held lock" 1 "^tempnet: coeffcnt.dat is locked by another program; gave up after 5 seconds$" "\$T list"
printf '0 32650\n25 10000\n50 3588\n' >data.txt
check "a save under a held lock" 1 "locked by another program; gave up after 5 seconds; the thermistor is not saved" \
    "\$T fit data.txt --save --maker M --part P"
kill "$holder" 2>/dev/null
wait "$holder" 2>/dev/null
holder=
cmp -s coeffcnt.dat "$src/data/coeffcnt.dat" || fail "the library changed under the lock"

# -- fits that describe no thermistor
check "fit of three ulps" 2 "do not vary enough" "printf '0 1\n25 1.0000000000000002\n50 1.0000000000000004\n' >f.txt; \$T fit f.txt --save"
check "fit of 1e305 ohms" 2 "R25 would be .* outside 1 ohm to 100 Mohms" "printf '0 3e305\n25 1e305\n50 4e304\n' >f.txt; \$T fit f.txt --save"
check "fit of 1e-308 ohms" 2 "R25 would be .* outside 1 ohm to 100 Mohms" "printf '0 3e-308\n25 1e-308\n50 4e-309\n' >f.txt; \$T fit f.txt --save"
check "fit of a flat part" 2 "B25/85 would be .* outside 500 K to 10000 K" "printf '0 10634\n25 10000\n50 9494\n' >f.txt; \$T fit f.txt --save"
cmp -s coeffcnt.dat "$src/data/coeffcnt.dat" || fail "a refused fit changed the library"

# -- names: direction controls, invalid UTF-8, escapes, through every output
cp coeffcnt.dat names.dat
printf '0.001129148|0.000234125|8.76741e-08|\xe2\x80\xaeEvil\xe2\x81\xa6 \x1b]0;title\x07|\xc0\xaf\xed\xa0\x80<b>&"P"\xc2\x9b\x9b\n' >>names.dat
row=$(grep -c . names.dat)
N="\$T --library names.dat"
outputs=("$N list" "$N list --format json" "$N design --thermistor $row" "$N design --thermistor $row --format json"
         "$N design --thermistor $row --format svg" "$N design --thermistor $row --format csv"
         "$N design --thermistor $row --report r.txt && cat r.txt"
         "$N tolerance --thermistor $row --samples 1000" "$N tolerance --thermistor $row --samples 1000 --format json"
         "$N compare" "$N compare --format json" "$N compare --format csv")
for command in "${outputs[@]}"; do
    T=$tempnet timeout 60 bash -c "$command" >out 2>err
    rc=$?
    [ $rc -eq 0 ] || [ $rc -eq 3 ] || fail "$command: status $rc; $(head -c 300 err)"
    python3 - out err <<'PY' || fail "$command: unsafe output"
import sys
for name in sys.argv[1:]:
    data = open(name, "rb").read()
    try:
        text = data.decode("utf-8", errors="strict")
    except UnicodeDecodeError as e:
        sys.exit(f"{name}: not UTF-8: {e}")
    bad = [c for c in text if (ord(c) < 0x20 and c not in "\n\t") or 0x7F <= ord(c) <= 0x9F
           or ord(c) in (0x200E, 0x200F) or 0x202A <= ord(c) <= 0x202E or 0x2066 <= ord(c) <= 0x2069]
    if bad:
        sys.exit(f"{name}: controls {[hex(ord(c)) for c in bad[:5]]}")
PY
done
grep -q "&lt;b&gt;&amp;&quot;P&quot;" <(T=$tempnet bash -c "$N design --thermistor $row --format svg") ||
    fail "svg does not escape the name"
check "saving a bidi name" 2 "must not hold control characters, direction controls or bytes that are not UTF-8" \
    "\$T fit data.txt --save --maker \$'\\xe2\\x80\\xaeM' --part P"
check "saving invalid UTF-8" 2 "bytes that are not UTF-8" "\$T fit data.txt --save --maker M --part \$'\\xed\\xa0\\x80'"
cmp -s coeffcnt.dat "$src/data/coeffcnt.dat" || fail "a refused name changed the library"

# -- a report save cut by a signal: no temporary left, the old report kept.
# strace holds the save in its fsync for 3 s (where ptrace is allowed).
if strace -o /dev/null true 2>/dev/null; then
    for sig in INT TERM HUP; do
        echo old >report.txt
        strace -f -o /dev/null -e trace=fsync -e inject=fsync:delay_enter=3000000 \
            "$tempnet" design --thermistor 1 --report report.txt >/dev/null 2>&1 &
        tracer=$!
        for _ in $(seq 100); do
            ls -A | grep -q '^\.report\.txt\.' && break
            sleep 0.05
        done
        traced=$(pgrep -P "$tracer")
        [ -n "$traced" ] && kill -s "$sig" "$traced"
        wait "$tracer"
        [ "$(cat report.txt)" = old ] || fail "SIG$sig during a save changed the report"
        [ -z "$(ls -A | grep '^\.report\.txt\.')" ] || fail "SIG$sig during a save left $(ls -A | grep '^\.report')"
    done
else
    echo "signals during a save: skipped (no ptrace here); the core tests cut a save by each signal"
fi

[ $failures -eq 0 ] || { echo "$failures hostile case(s) failed" >&2; exit 1; }
echo "hostile cases: ok"
