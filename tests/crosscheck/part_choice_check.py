#!/usr/bin/env python3
"""An exhaustive search in plain Python for the parts `tempnet design --pick best` puts on the
board, written from the description of the choice, run against the built tempnet:

  R1..R3   every triple within 4 series steps of each nearest value; the smallest larger error of
           the cut-off and MCV pin voltages (R2 of 0 stays a link)
  RB1/RB2  RB1 from the series between 301k and 976k, RB2 within 2 steps of RB1/(cells-1); the
           smallest |cells - (RB1+RB2)/RB2|
  RT1/RT2  every pair within 6 steps of the nearest values to the calculated ones; the smallest
           larger |LTF - entered| or |TCO - entered| on that R1..R3
Ties go to the first in the loops' order (each list ascending). Then `compare --ltf 0 --tco 45
--cells 6 --pick best`: no ltf/tco_off_target where a pair within reach holds both thresholds.

usage: part_choice_check.py TEMPNET DATA_DIR"""
import json, math, os, random, subprocess, sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import reference as ref

TEMPNET, DATA = sys.argv[1:3]
LIBRARY = os.path.join(DATA, 'coeffcnt.dat')

SERIES = {
    'E24': [100, 110, 120, 130, 150, 160, 180, 200, 220, 240, 270, 300, 330, 360, 390, 430, 470, 510,
            560, 620, 680, 750, 820, 910],
    'E48': [100, 105, 110, 115, 121, 127, 133, 140, 147, 154, 162, 169, 178, 187, 196, 205, 215, 226,
            237, 249, 261, 274, 287, 301, 316, 332, 348, 365, 383, 402, 422, 442, 464, 487, 511, 536,
            562, 590, 619, 649, 681, 715, 750, 787, 825, 866, 909, 953],
    # E96 from the reference's table, E192 every E96 value and the geometric ones between.
    'E96': [int(round(x * 10)) for x in ref.E96[:96]],
}
SERIES['E192'] = sorted(SERIES['E96'] + [101, 104, 106, 109, 111, 114, 117, 120, 123, 126, 129, 132,
                         135, 138, 142, 145, 149, 152, 156, 160, 164, 167, 172, 176, 180, 184, 189,
                         193, 198, 203, 208, 213, 218, 223, 229, 234, 240, 246, 252, 258, 264, 271,
                         277, 284, 291, 298, 305, 312, 320, 328, 336, 344, 352, 361, 370, 379, 388,
                         397, 407, 417, 427, 437, 448, 459, 470, 481, 493, 505, 517, 530, 542, 556,
                         569, 583, 597, 612, 626, 642, 657, 673, 690, 706, 723, 741, 759, 777, 796,
                         816, 835, 856, 876, 898, 920, 942, 965, 988])
assert [len(SERIES[s]) for s in ('E24', 'E48', 'E96', 'E192')] == [24, 48, 96, 192]


def value(s, step):
    """Step n of series s: three digits times 10^(n // len - 1)."""
    t = SERIES[s]
    k, i = divmod(step, len(t))
    return t[i] * 10.0 ** (k - 1) if k >= 1 else t[i] / 10.0 ** (1 - k)


def nearest(s, x):
    """The step of the value nearest x, compared within its decade scaled to 10..100; a tie goes down."""
    t = SERIES[s]
    n = len(t)
    k, scale = 0, 1.0
    while x / scale > 100: scale *= 10; k += 1
    while x / scale < 10: scale /= 10; k -= 1
    d = x / scale
    i = 1
    while i < n and not d < t[i] / 10.0: i += 1
    lower, upper = t[i - 1] / 10.0, (t[i] / 10.0 if i < n else 100.0)
    return k * n + (i - 1 if d - lower <= upper - d else i)


def in_range(x): return 10 <= x <= 1e6


def around(s, x, reach):
    if not in_range(x): return []
    n = nearest(s, x)
    return [value(s, i) for i in range(n - reach, n + reach + 1) if in_range(value(s, i))]


def levels(vcc, r1, r2, r3, tco_upper):
    total = r1 + r2 + r3
    low, high = (vcc * r3) / total, (vcc * (r2 + r3)) / total
    return (high, low) if tco_upper else (low, high)  # (cut-off, MCV pin)


def pick_divider(rec, s):
    c1, c3 = around(s, rec['r1'], 4), around(s, rec['r3'], 4)
    c2 = [0.0] if rec['r2'] == 0 else around(s, rec['r2'], 4)
    best = None
    for r1 in c1:
        for r2 in c2:
            for r3 in c3:
                tcov, mcv = levels(rec['vcc'], r1, r2, r3, rec['upper_pin'] == 'TCO')
                e = max(abs(tcov - rec['tcov']), abs(mcv - rec['vmcv']))
                if best is None or e < best[0]: best = (e, r1, r2, r3)
    return best[1:] if best else None


def pick_battery(cells, s):
    best = None
    for i in range(nearest(s, 301000), nearest(s, 976000) + 1):
        rb1 = value(s, i)
        if not 301000 <= rb1 <= 976000: continue
        for rb2 in around(s, rb1 / (cells - 1), 2):
            e = abs(cells - (rb2 + rb1) / rb2)
            if best is None or e < best[0]: best = (e, rb1, rb2)
    return best[1:]


def thresholds(C, vcc, vsns, tcov, rt1, rt2):
    """LTF (2.0 V, not charging) and TCO (the cut-off level, charging) of the network."""
    r = ref.Rec(); r.C = C
    def temp(level, supply):
        k = level / supply
        a = (1 - k) / k
        return ref.thermistor_temp(r, ref.div(-rt2, 1 - ref.div(a * rt2, rt1)))
    return temp(2.0, vcc), temp(tcov, vcc - vsns)


def pick_rt(rec, calc, entered, tcov, s):
    best = None
    n1, n2 = nearest(s, calc[0]), nearest(s, calc[1])
    for i in range(n1 - 6, n1 + 7):
        for j in range(n2 - 6, n2 + 7):
            rt1, rt2 = value(s, i), value(s, j)
            ltf, tco = thresholds(rec['C'], rec['vcc'], rec['vsns'], tcov, rt1, rt2)
            e = max(abs(ltf - entered[0]), abs(tco - entered[1]))
            if math.isnan(e): e = math.inf
            if best is None or e < best[0]: best = (e, rt1, rt2)
    return best


def design(n, args):
    got = subprocess.run([TEMPNET, '--library', LIBRARY, 'design', '--thermistor', str(n), '--format', 'json']
                         + args, capture_output=True, text=True)
    return got.returncode, (json.loads(got.stdout) if got.stdout else None)


failures = []
lib = ref.read_library(LIBRARY)
cases = [[], ['--ltf', '0', '--tco', '45', '--cells', '6'], ['--ltf', '-5', '--tco', '55', '--vmcv', '1.5'],
         ['--cells', '2.5', '--rate', '2']]
rnd = random.Random(7)
for _ in range(6):
    cases.append(['--ltf', '%.2f' % rnd.uniform(-10, 10), '--tco', '%.2f' % rnd.uniform(40, 60),
                  '--cells', '%.1f' % rnd.uniform(2, 12), '--vcc', '%.2f' % rnd.uniform(4.5, 6),
                  '--series', rnd.choice(['E24', 'E48', 'E96', 'E192'])])
checked = 0
for n in range(1, len(lib) + 1):
    for args in cases:
        status, doc = design(n, args)
        if doc is None or status == 3: continue
        series = args[args.index('--series') + 1] if '--series' in args else 'E96'
        rec, res, built = doc['record'], doc['resistors'], doc['as_built']
        rec['C'] = rec['C']
        where = '#%d %s' % (n, ' '.join(args))
        if built['parts']['pick'] != 'best' or built['parts']['series'] != series:
            failures.append('%s: parts %r' % (where, built['parts']))
        parts = built['resistors']
        divider = pick_divider(rec, series)
        rb = pick_battery(rec['cells'], series)
        want = {'R1': divider[0], 'R2': divider[1], 'R3': divider[2], 'RB1': rb[0], 'RB2': rb[1]}
        tcov, _ = levels(rec['vcc'], divider[0], divider[1], divider[2], rec['upper_pin'] == 'TCO')
        e, rt1, rt2 = pick_rt(rec, (res['RT1']['calculated'], res['RT2']['calculated']),
                              (doc['thresholds']['ltf']['entered'], doc['thresholds']['tco']['entered']), tcov, series)
        if e < math.inf: want.update(RT1=rt1, RT2=rt2)
        for name, x in want.items():
            if parts[name] != x:
                failures.append('%s: %s tempnet %r, search %r' % (where, name, parts[name], x))
        checked += 1

# compare over the shipped library: where a pair within reach holds, no threshold is off target.
got = subprocess.run([TEMPNET, '--library', LIBRARY, 'compare', '--ltf', '0', '--tco', '45', '--cells', '6',
                      '--pick', 'best', '--format', 'json'], capture_output=True, text=True)
rows = json.loads(got.stdout)['thermistors']
held = 0
for row in rows:
    status, doc = design(row['thermistor'], ['--ltf', '0', '--tco', '45', '--cells', '6'])
    rec, res = doc['record'], doc['resistors']
    divider = pick_divider(rec, 'E96')
    tcov, _ = levels(rec['vcc'], *divider, rec['upper_pin'] == 'TCO')
    e, _, _ = pick_rt(rec, (res['RT1']['calculated'], res['RT2']['calculated']), (0.0, 45.0), tcov, 'E96')
    off = {'ltf_off_target', 'tco_off_target'} & set(row['diagnosis'])
    if e <= 1.0:
        held += 1
        if off: failures.append('compare #%d: %s although a pair holds (error %.3f)' % (row['thermistor'], off, e))
    elif not off:
        failures.append('compare #%d: no pair holds (error %.3f) yet no finding' % (row['thermistor'], e))

print('part choice: %d designs checked, %d of %d thermistors hold LTF 0 and TCO 45 with 6 cells'
      % (checked, held, len(rows)))
for f in failures[:30]: print('FAIL', f)
sys.exit(1 if failures else 0)
