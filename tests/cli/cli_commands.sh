#!/bin/sh
# The built tempnet with arguments, in a scratch working folder: the default
# library, output files, exit statuses and standard output that cannot be written.
set -u
tempnet=${1:?usage: cli_commands.sh path/to/tempnet source-dir}
src=${2:?usage: cli_commands.sh path/to/tempnet source-dir}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
cd "$work" || exit 1

# No library in the working folder: the guide's message, status 1.
"$tempnet" list >out 2>err; rc=$?
[ $rc -eq 1 ] || fail "list without a library: status $rc"
grep -qx "tempnet: Can't open file coeffcnt.dat" err || fail "list without a library: $(cat err)"
# ... and where the shipped library is, unless the user named one.
grep -q "shipped library is .*coeffcnt.dat" err || fail "no hint to the shipped library: $(cat err)"
"$tempnet" design --thermistor 1 >out 2>err; rc=$?
[ $rc -eq 1 ] && grep -q "shipped library" err || fail "design without a library: status $rc, $(cat err)"
"$tempnet" --library nowhere.dat list >out 2>err; rc=$?
[ $rc -eq 1 ] && ! grep -q "shipped library" err || fail "a named library got the hint: $(cat err)"

cp "$src/data/coeffcnt.dat" .
"$tempnet" design --thermistor 1 --pick nearest >out || fail "design: status $?"
# Standard output: the report, then the as-built section (of the nearest values).
head -n 65 out >report.txt
cmp -s report.txt "$src/tests/data/worked_example_report.txt" || fail "worked example report differs"
sed -n 67p out | grep -qx "As built (all resistors at their 1% values)" || fail "no as-built section"
"$tempnet" design --part "10K3 classic 10k" --report saved.txt || fail "design --report: status $?"
cmp -s saved.txt report.txt || fail "--report file differs from the report on standard output"

"$tempnet" --version | grep -qx 'tempnet [0-9][0-9.]*' || fail "--version"
"$tempnet" design --thermistor 1 --vcc 5,0 >out 2>err; rc=$?
[ $rc -eq 2 ] && [ ! -s out ] && grep -q "is not a number" err || fail "bad number: status $rc, $(cat err)"
"$tempnet" design --thermistor 1 --cells 13 >out 2>err; rc=$?
[ $rc -eq 2 ] && grep -qx "tempnet: --cells: Number of cells per battery should be >= 2 and <=12" err || fail "cells check: $rc"

if [ -w /dev/full ]; then
    "$tempnet" design --thermistor 1 >/dev/full 2>err; rc=$?
    [ $rc -eq 1 ] && grep -q "standard output" err || fail "full standard output: status $rc"
fi

if command -v python3 >/dev/null 2>&1; then
    "$tempnet" design --thermistor 1 --format json |
        python3 -c 'import json,sys; d=json.load(sys.stdin); assert d["record"]["rb1"] == 562000 and d["resistors"]["RT1"]["used"] == 4530' ||
        fail "JSON does not parse or lacks the figures"
fi
[ "$(ls | sort | tr '\n' ' ')" = "coeffcnt.dat err out report.txt saved.txt " ] || fail "stray files: $(ls)"
cmp -s coeffcnt.dat "$src/data/coeffcnt.dat" || fail "the library changed"
echo "cli commands: ok"
