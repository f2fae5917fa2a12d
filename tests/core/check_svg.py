#!/usr/bin/env python3
"""tempnet design --format svg, read back as XML: the curves' points against TS
voltages computed here from the model's formulas, through the picture's own axis
mapping; the levels, the thresholds and the labels; names with markup and
control characters; the worst-case band of the charging curve (--band) against
a corner enumeration of its own; and a real SVG renderer (rsvg-convert)
accepting it.

usage: check_svg.py TEMPNET DATA_DIR WORK_DIR   (exit 77: no rsvg-convert)"""
import itertools
import math
import os
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'crosscheck'))
import reference  # noqa: E402  the Python design arithmetic of the cross-check

SVG = '{http://www.w3.org/2000/svg}'
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)


def run(tempnet, library, args):
    p = subprocess.run([tempnet, '--library', library, 'design', '--pick', 'nearest'] + args, capture_output=True)
    return p.returncode, p.stdout, p.stderr.decode('utf-8', 'replace')


def path_points(d):
    """The points of an SVG path of M and L commands, in segments."""
    segments, words = [], d.split()
    i = 0
    while i < len(words):
        cmd, x = words[i][0], float(words[i][1:])
        y = float(words[i + 1])
        if cmd == 'M':
            segments.append([])
        segments[-1].append((x, y))
        i += 2
    return segments


class Mapping:
    def __init__(self, g):
        a = {k: float(g.get('data-' + k)) for k in ('t-from', 't-to', 'v-from', 'v-to', 'x0', 'x1', 'y0', 'y1')}
        self.__dict__.update({k.replace('-', '_'): v for k, v in a.items()})

    def x(self, t):
        return self.x0 + (t - self.t_from) / (self.t_to - self.t_from) * (self.x1 - self.x0)

    def t(self, x):
        return self.t_from + (x - self.x0) / (self.x1 - self.x0) * (self.t_to - self.t_from)

    def y(self, v):
        return self.y1 - (v - self.v_from) / (self.v_to - self.v_from) * (self.y1 - self.y0)


def by_id(root, ident):
    for e in root.iter():
        if e.get('id') == ident:
            return e
    return None


def texts(root):
    return [''.join(e.itertext()) for e in root.iter(SVG + 'text')]


def check_design(name, svg, entry, params, t_range=None):
    """One SVG against the design the reference makes of the same entries."""
    try:
        root = ET.fromstring(svg)
    except ET.ParseError as e:
        failures.append('%s: not XML: %s' % (name, e))
        return None
    check(root.tag == SVG + 'svg' and root.get('width') == '800' and root.get('height') == '500',
          name + ': an 800 x 500 svg root')
    _, _, msg, r = reference.design(entry, params)
    assert msg is None, msg
    entered_ltf, entered_tco = r.vts_t_from, r.vts_t_to
    # The plot shows the board as built: every resistor at its E96 value.
    b = reference.as_built(r)
    m = Mapping(by_id(root, 'plot'))
    if t_range is None:
        found = [entered_ltf, entered_tco, b.ltf, b.t_prohibit, b.tco]
        t_range = (math.floor(min(found) - 15), math.ceil(max(found) + 15))
    check((m.t_from, m.t_to) == t_range, '%s: range %s, wanted %s' % (name, (m.t_from, m.t_to), t_range))

    # Every point of both curves lies where the model puts the TS voltage.
    supply = {'curve-charging': r.vcc - r.vsns, 'curve-not-charging': r.vcc}
    for ident, u in supply.items():
        e = by_id(root, ident)
        check(e is not None, '%s: %s present' % (name, ident))
        if e is None:
            continue
        segments = path_points(e.get('d'))
        points = [p for s in segments for p in s]
        check(len(segments) == 1 and len(points) > 500, '%s: %s one path of many points' % (name, ident))
        check(abs(points[0][0] - m.x0) < 1e-3 and abs(points[-1][0] - m.x1) < 1e-3,
              '%s: %s spans the range' % (name, ident))
        worst = 0
        for x, y in points:
            t = m.t(x)
            R = reference.thermistor_res(r, t)
            rp = R * r.rt2 / (R + r.rt2)
            worst = max(worst, abs(y - m.y(u * rp / (rp + r.rt1))))
        check(worst < 0.01, '%s: %s off by %.4f px' % (name, ident, worst))

    # The chip's levels: 2.0 V, the E96 divider's cut-off voltage and the prohibit level.
    levels = {'level-ltf': 2.0, 'level-cutoff': b.tcov, 'level-prohibit': b.tcov + (2.0 - b.tcov) * 0.125}
    for ident, v in levels.items():
        e = by_id(root, ident)
        check(e is not None and abs(float(e.get('y1')) - m.y(v)) < 1e-3 and e.get('y1') == e.get('y2'),
              '%s: %s at %g V' % (name, ident, v))
    # Thresholds: entered and achieved, at their temperatures.
    markers = {'marker-ltf-entered': entered_ltf, 'marker-tco-entered': entered_tco,
               'marker-ltf-achieved': b.ltf, 'marker-prohibit-achieved': b.t_prohibit,
               'marker-tco-achieved': b.tco}
    for ident, t in markers.items():
        e = by_id(root, ident)
        if not m.t_from <= t <= m.t_to:
            check(e is None, '%s: %s outside the range not drawn' % (name, ident))
            continue
        check(e is not None and abs(float(e.get('x1')) - m.x(t)) < 1e-3 and e.get('x1') == e.get('x2'),
              '%s: %s at %g C' % (name, ident, t))
    window = by_id(root, 'charge-window')
    check(window is not None and abs(float(window.get('x')) - m.x(max(b.ltf, m.t_from))) < 1e-3,
          name + ': the charge window starts at the achieved LTF')

    shown = texts(root)
    for label in ('TS voltage (V)', 'Temperature (\u00b0C)', 'charging', 'not charging',
                  'Charging (Vcc \u2212 Vsns)', 'Not charging (Vcc)', 'Charge window'):
        check(label in shown, '%s: label %r' % (name, label))
    for prefix in ('LTF level 2.000 V', 'Cut-off %.3f V' % b.tcov, 'LTF %.1f \u00b0C' % b.ltf,
                   'TCO %.1f \u00b0C' % b.tco, 'Prohibit %.1f \u00b0C' % b.t_prohibit):
        check(any(s.startswith(prefix) for s in shown), '%s: a label %r' % (name, prefix))
    return root


def polygon_points(e):
    return [tuple(float(c) for c in p.split(',')) for p in e.get('points').split()]


def band_corners(r, t, tol):
    """The charging TS voltage at t over every corner of the parts that move it:
    RT1, RT2 (resistor tolerance), the thermistor's R25 and B constant, and vcc."""
    beta = math.log(reference.thermistor_res(r, 25.0) / reference.thermistor_res(r, 85.0)) / (1 / 298 - 1 / 358)
    res, r25, b, vcc = (tol.get(k, d) / 100 for k, d in (('res', 1), ('r25', 1), ('beta', 1), ('vcc', 0)))
    voltages = []
    for s1, s2, s3, s4, s5 in itertools.product((-1, 1), repeat=5):
        R = reference.thermistor_res(r, t) * (1 + s3 * r25) * math.exp(beta * s4 * b * (1 / (t + 273.0) - 1 / 298.0))
        rt1, rt2 = r.rt1 * (1 + s1 * res), r.rt2 * (1 + s2 * res)
        rp = R * rt2 / (R + rt2)
        voltages.append((r.vcc * (1 + s5 * vcc) - r.vsns) * rp / (rp + rt1))
    return min(voltages), max(voltages)


def check_band(name, root, entry, params, tol, legend):
    """The band polygon: its upper edge over and its lower edge under the charging
    curve at every sample, both edges where the corners put them."""
    band = by_id(root, 'band')
    check(band is not None, name + ': a band polygon')
    if band is None:
        return
    _, _, _, r = reference.design(entry, params)
    m = Mapping(by_id(root, 'plot'))
    points = polygon_points(band)
    curve = [p for seg in path_points(by_id(root, 'curve-charging').get('d')) for p in seg]
    n = len(points) // 2
    upper, lower = points[:n], points[n:][::-1]
    check(len(points) == 2 * len(curve), '%s: the band has two points a curve sample' % name)
    if len(points) != 2 * len(curve):
        return
    # SVG y grows downwards: the upper edge has the smaller y.
    outside = [i for i, (x, y) in enumerate(curve)
               if not (upper[i][0] == lower[i][0] == x and upper[i][1] - 1e-3 <= y <= lower[i][1] + 1e-3)]
    check(not outside, '%s: the band encloses the curve, not at samples %s' % (name, outside[:5]))
    for i in (0, n // 4, n // 2, 3 * n // 4, n - 1):
        t = m.t(upper[i][0])
        low, high = band_corners(r, t, tol)
        check(abs(upper[i][1] - m.y(high)) < 0.01 and abs(lower[i][1] - m.y(low)) < 0.01,
              '%s: band at %.3f C is %.4f..%.4f px, corners give %.4f..%.4f' %
              (name, t, upper[i][1], lower[i][1], m.y(high), m.y(low)))
    shown = texts(root)
    check('Worst case, charging' in shown, name + ': the band in the legend')
    check(legend in shown, '%s: the band\'s tolerances %r in the legend %r' % (name, legend, shown[-12:]))


def renders(svg_path, png_path):
    p = subprocess.run(['rsvg-convert', '-o', png_path, svg_path], capture_output=True)
    return p.returncode == 0 and open(png_path, 'rb').read(8) == b'\x89PNG\r\n\x1a\n'


def main():
    tempnet, data, work = sys.argv[1:4]
    if shutil.which('rsvg-convert') is None:
        print('rsvg-convert is missing (Debian librsvg2-bin; scripts/setup.sh installs it)')
        return 77
    os.makedirs(work, exist_ok=True)
    shipped = os.path.join(data, 'coeffcnt.dat')
    lib = reference.read_library(shipped)

    # Names with markup, quotes, control characters and a byte that is not UTF-8.
    odd_lib = os.path.join(work, 'odd.dat')
    maker, part = 'A&B <Sensors> "x\'y"', b'NT\x01\x1b[31m\x7f\xc2\x85-7 \xff\xce\xa9'
    with open(odd_lib, 'wb') as fh:
        fh.write(open(shipped, 'rb').read().split(b'\n')[0].rsplit(b'|', 2)[0])
        fh.write(b'|' + maker.encode() + b'|' + part + b'\n')

    cases = [
        ('worked example', shipped, lib[0], {}, [], None),
        ('row 3 at 0 to 45', shipped, lib[2], {'ltf': 0.0, 'tco': 45.0, 'cells': 6.0, 'vcc': 4.5},
         ['--ltf', '0', '--tco', '45', '--cells', '6', '--vcc', '4.5'], None),
        ('every row 5, given range', shipped, lib[4], {'t_typ': 25.0}, ['--t-typ', '25', '--from', '20', '--to', '48.5'],
         (20.0, 48.5)),
        ('odd names', odd_lib, lib[0], {}, [], None),
    ]
    for i, (name, library, entry, params, args, t_range) in enumerate(cases):
        row = '3' if entry is lib[2] else '5' if entry is lib[4] else '1'
        status, out, err = run(tempnet, library, ['--thermistor', row, '--format', 'svg'] + args)
        check(status == 0, '%s: status %d %s' % (name, status, err))
        root = check_design(name, out, entry, params, t_range)
        svg_path, png_path = os.path.join(work, 'plot%d.svg' % i), os.path.join(work, 'plot%d.png' % i)
        open(svg_path, 'wb').write(out)
        check(renders(svg_path, png_path), name + ': rsvg-convert renders it')
        if name == 'odd names' and root is not None:
            want = 'Thermistor %s part # %s' % (maker, 'NT??[31m??-7 \ufffd\u03a9')
            check(want in texts(root), 'odd names: subtitle %r in %r' % (want, texts(root)[:3]))
            raw = out.decode('utf-8')
            check(not any(ord(c) < 0x20 and c != '\n' or 0x7f <= ord(c) <= 0x9f for c in raw),
                  'odd names: no control characters in the file')

        if root is not None:
            check(by_id(root, 'band') is None, name + ': no band without --band')

    # The worst-case band: the tolerances' defaults, given ones, and none at all.
    band_cases = [
        ('band, defaults', lib[0], {}, [], {}, 'R \u00b11 %, R25 \u00b11 %'),
        ('band, given tolerances', lib[2], {'ltf': 0.0, 'tco': 45.0, 'cells': 6.0},
         ['--ltf', '0', '--tco', '45', '--cells', '6', '--res-tol', '0.5', '--r25-tol', '2', '--beta-tol', '3',
          '--vcc-tol', '1', '--ref-tol', '0.5'],
         {'res': 0.5, 'r25': 2, 'beta': 3, 'vcc': 1}, 'B \u00b13 %, Vcc \u00b11 %'),
        ('band, no tolerances', lib[0], {}, ['--res-tol', '0', '--r25-tol', '0', '--beta-tol', '0'],
         {'res': 0, 'r25': 0, 'beta': 0}, 'R \u00b10 %, R25 \u00b10 %'),
    ]
    for i, (name, entry, params, args, tol, legend) in enumerate(band_cases):
        row = str(lib.index(entry) + 1)
        status, out, err = run(tempnet, shipped, ['--thermistor', row, '--format', 'svg', '--band'] + args)
        check(status == 0, '%s: status %d %s' % (name, status, err))
        root = check_design(name, out, entry, params)
        if root is not None:
            check_band(name, root, entry, params, tol, legend)
        svg_path, png_path = os.path.join(work, 'band%d.svg' % i), os.path.join(work, 'band%d.png' % i)
        open(svg_path, 'wb').write(out)
        check(renders(svg_path, png_path), name + ': rsvg-convert renders it')

    # --report writes the same picture into a file.
    report = os.path.join(work, 'report.svg')
    status, out, _ = run(tempnet, shipped, ['--thermistor', '1', '--format', 'svg', '--report', report])
    _, stdout_svg, _ = run(tempnet, shipped, ['--thermistor', '1', '--format', 'svg'])
    check(status == 0 and out == b'' and open(report, 'rb').read() == stdout_svg, '--report FILE holds the svg')

    for f in failures:
        print('FAIL', f)
    print('%d failures' % len(failures))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
