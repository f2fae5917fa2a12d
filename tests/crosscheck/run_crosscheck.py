#!/usr/bin/env python3
"""Runs `tempnet design` and `tempnet fit` over a table of cases and compares their
output byte for byte with reference.py; checks the shipped library against the
datasheet tables it was fitted from.

usage: run_crosscheck.py TEMPNET DATA_DIR WORK_DIR"""
import glob, os, random, subprocess, sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import reference as ref

TEMPNET, DATA, WORK = sys.argv[1:4]
LIBRARY = os.path.join(DATA, 'coeffcnt.dat')
OPTION = {'vcc': '--vcc', 'vsns': '--vsns', 'ltf': '--ltf', 'tco': '--tco', 't_typ': '--t-typ',
          'dTdt_typ_rate': '--rate', 'vmcv': '--vmcv', 'cells': '--cells'}
failures = []
counts = {'design': 0, 'refused': 0, 'unworkable': 0, 'warning': 0, 'tco upper': 0, 'fit': 0, 'table': 0}


def design_case(library, lib, n, params, rt1=None, rt2=None):
    # The reference builds every resistor at its nearest value.
    args = [TEMPNET, '--library', library, 'design', '--thermistor', str(n), '--pick', 'nearest']
    for key, value in params.items():
        args += [OPTION[key], repr(float(value))]
    if rt1 is not None: args += ['--rt1', repr(float(rt1))]
    if rt2 is not None: args += ['--rt2', repr(float(rt2))]
    got = subprocess.run(args, capture_output=True, text=True)
    counts['design'] += 1
    case = '%s #%d %r rt1=%r rt2=%r' % (os.path.basename(library), n, params, rt1, rt2)
    # No network has a supply or an RT of 0 or below: refused where the option is read.
    refused_option = next((o for o, v in (('--vcc', params.get('vcc', 5)), ('--rt1', rt1), ('--rt2', rt2))
                           if v is not None and not float(v) > 0), None)
    if refused_option:
        counts['refused'] += 1
        if got.returncode != 2 or refused_option not in got.stderr or got.stdout:
            failures.append('%s: expected %s refused, got rc %d, %r' % (case, refused_option, got.returncode, got.stderr))
        return
    want, warning, refusal, rec = ref.design(lib[n - 1], {k: float(v) for k, v in params.items()},
                                             None if rt1 is None else float(rt1),
                                             None if rt2 is None else float(rt2))
    if refusal:
        counts['refused'] += 1
        if got.returncode == 0 or refusal.strip() not in got.stderr:
            failures.append('%s: expected refusal %r, got rc %d, %r' % (case, refusal, got.returncode, got.stderr))
    else:
        if getattr(rec, 'upper_pin', '') == 'TCO': counts['tco upper'] += 1
        # The output is written either way; status 3 says there is no workable network.
        want_rc = 3 if ref.unusable(rec) else 0
        if want_rc == 3: counts['unworkable'] += 1
        if got.returncode != want_rc:
            failures.append('%s: rc %d, expected %d: %r' % (case, got.returncode, want_rc, got.stderr))
        if got.stdout != want:
            a, b = got.stdout.splitlines(), want.splitlines()
            first = next((i for i in range(max(len(a), len(b)))
                          if i >= len(a) or i >= len(b) or a[i] != b[i]), None)
            failures.append('%s: line %s: tempnet %r, reference %r' % (
                case, first + 1, a[first] if first < len(a) else None, b[first] if first < len(b) else None))
    # The search's warning only where a design follows: a refusal says it all.
    if warning and not refusal:
        counts['warning'] += 1
        if not all(part in got.stderr for part in warning.split('\n')):
            failures.append('%s: warning %r missing from %r' % (case, warning, got.stderr))
    elif 'Cutoff voltage range' in got.stderr:
        failures.append('%s: unexpected warning %r' % (case, got.stderr))


lib = ref.read_library(LIBRARY)

# Every shipped thermistor with the defaults and with each parameter at both ends of
# its range, just outside it, and a fraction of cells (the edges on every fourth part).
single = {'ltf': [-10, 10, 10.5], 'tco': [40, 60, 39.9], 't_typ': [0, 50], 'dTdt_typ_rate': [0.5, 5, 0.49],
          'vmcv': [1.5, 2.0, 2.01], 'cells': [2, 2.5, 12, 12.5], 'vcc': [4.5, 6], 'vsns': [0]}
for n in range(1, len(lib) + 1):
    design_case(LIBRARY, lib, n, {})
    if n % 4 != 1: continue
    for key, values in single.items():
        for value in values:
            design_case(LIBRARY, lib, n, {key: value})

# TCO above VMCV, cut-off voltages just under 2.0, the warning from both sides, and
# inputs that give no network at all.
special = [
    (1, {'vmcv': 1.5, 'dTdt_typ_rate': 5}), (1, {'dTdt_typ_rate': 0.5}), (1, {'vcc': 0}), (1, {'vsns': 5}),
    (1, {'vcc': 2}), (3, {'ltf': 10, 'tco': 40, 'dTdt_typ_rate': 2, 'vcc': 6, 'vsns': 0, 'vmcv': 1.5}),
    (8, {'ltf': -5, 'tco': 60, 'dTdt_typ_rate': 5, 'vcc': 4, 'vsns': 0, 'vmcv': 2.0}),
    (13, {'ltf': 5, 'tco': 55, 't_typ': 50, 'dTdt_typ_rate': 4, 'vsns': 0, 'vmcv': 1.5}),
    (9, {'vcc': 4.75, 'vsns': 0.2, 'ltf': -5, 'tco': 55, 't_typ': 25.5, 'dTdt_typ_rate': 2.5, 'vmcv': 1.5, 'cells': 2.5}),
]
for n, params in special:
    design_case(LIBRARY, lib, n, params)
for rt1, rt2 in [(4530, 3570), (1000, None), (None, 2210), (4999.5, 3571.25), (10, 1e6), (0, 3570), (5000, -1)]:
    design_case(LIBRARY, lib, 1, {}, rt1, rt2)

# Random designs across the accepted ranges, the same ones on every run.
rng = random.Random(20240611)
for _ in range(40):
    params = {'ltf': rng.uniform(-10, 10), 'tco': rng.uniform(40, 60), 't_typ': rng.uniform(0, 50),
              'dTdt_typ_rate': rng.uniform(0.5, 5), 'vmcv': rng.uniform(1.5, 2.0), 'cells': rng.uniform(2, 12),
              'vcc': rng.uniform(3, 7), 'vsns': rng.uniform(-0.1, 0.5)}
    design_case(LIBRARY, lib, rng.randint(1, len(lib)), params)

# Coefficients the closed form cannot solve (C[2] of zero or below), a three-digit
# exponent, blanks before numbers and a CR LF line.
odd = os.path.join(WORK, 'crosscheck_coeffcnt.dat')
with open(odd, 'w', newline='') as fh:
    fh.write('0.001129148|0.000234125|0|Zero|c2zero\n 1.129148e-3| 2.34125e-4|-1e-9|Neg|c2neg\r\n\n'
             '0.00112591|0.000234746|8.66506E-008|Exp|three digit\n0.001|0.00025|-5e-8|Neg2|bigneg\n'
             '0.0014|-0.0001|1e-7|Odd|c1neg\n')
odd_lib = ref.read_library(odd)
for n in range(1, len(odd_lib) + 1):
    for params in ({}, {'dTdt_typ_rate': 3}, {'ltf': -10, 'tco': 60}):
        design_case(odd, odd_lib, n, params)

# The shipped library against its datasheet tables, and the fit of each table.
for table in sorted(glob.glob(os.path.join(DATA, 'thermistors', '*.tsv'))):
    counts['table'] += 1
    res = ref.fit(table)
    got = subprocess.run([TEMPNET, 'fit', table], capture_output=True, text=True)
    counts['fit'] += 1
    if isinstance(res, str) or not got.stdout.startswith(ref.fit_text(res)):
        failures.append('fit %s: tempnet %r, reference %r' % (table, got.stdout, ref.fit_text(res)))
        continue
    shown = ['%g' % c for c in res[:3]]
    entry = [e for e in lib if ['%g' % c for c in e[0]] == shown]
    if not entry:
        failures.append('%s: no library line with the coefficients %s' % (table, shown))
        continue
    model = ref.Rec()
    model.C = entry[0][0]
    with open(table) as fh:
        for line in fh:
            point = ref.scan2(line)
            if point and abs(ref.thermistor_temp(model, point[1]) - point[0]) > 1.0:
                failures.append('%s: %g ohms gives %g degrees C, table %g' % (
                    table, point[1], ref.thermistor_temp(model, point[1]), point[0]))

print(counts)
for f in failures:
    print('DIFFERENCE', f)
sys.exit(1 if failures else 0)
