#!/usr/bin/env python3
"""tempnet sheet, rendered in headless Chromium through selenium: printed to PDF
it is exactly one A4 page; no element's box runs past the page and no label
covers another; every resistor value in the schematic and the parts list is
the as-built part of the independent Python design; every point of the plotted
curves lies where that design puts the TS voltage, through the picture's own
axis mapping; the page fetches nothing and runs no script; a screenshot is not
blank (saved as WORK_DIR/sheet.png).

usage: check_sheet.py TEMPNET DATA_DIR WORK_DIR
exit 77 (skipped) when Chromium, chromedriver or selenium is missing."""
import base64
import json
import math
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'crosscheck'))
import reference  # noqa: E402  the Python design arithmetic of the cross-check

failures = []
MM = 96 / 25.4  # CSS pixels per millimetre


def check(ok, what):
    if not ok:
        failures.append(what)
    return ok


def find_browser():
    for name in ('chromium', 'chromium-browser'):
        path = shutil.which(name)
        if path:
            return path
    return None


def ohms_of(text):
    """'63.4 kΩ' -> 63400.0"""
    m = re.fullmatch(r'\s*([0-9.eE+-]+)\s*([kM]?)\u03a9\s*', text)
    if not m:
        return None
    return float(m.group(1)) * {'': 1, 'k': 1e3, 'M': 1e6}[m.group(2)]


def png_pixels(path):
    """Width, height and the rows of RGB(A) bytes of an 8-bit, non-interlaced PNG."""
    data = open(path, 'rb').read()
    assert data[:8] == b'\x89PNG\r\n\x1a\n'
    pos, idat, width = 8, b'', 0
    while pos < len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b'IHDR':
            width, height, depth, colour, _, _, interlace = struct.unpack('>IIBBBBB', body)
            assert depth == 8 and interlace == 0 and colour in (2, 6), (depth, colour, interlace)
            bpp = 3 if colour == 2 else 4
        elif kind == b'IDAT':
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return width, height, bpp, rows


# Every element's box, and the boxes of the texts each picture and table holds.
BOXES_JS = r'''
const out = {elements: [], labels: []};
for (const e of document.body.querySelectorAll('*')) {
  const r = e.getBoundingClientRect();
  if (r.width === 0 && r.height === 0) continue;
  out.elements.push({tag: e.tagName, id: e.id || '', cls: e.getAttribute('class') || '',
                     left: r.left, top: r.top, right: r.right, bottom: r.bottom});
}
for (const e of document.querySelectorAll('svg text, h1, h2, th, td, li, p')) {
  const r = e.getBoundingClientRect();
  if (r.width === 0 || r.height === 0 || !e.textContent.trim()) continue;
  // A label is its text's ink; a table cell's box is its text's too.
  let box = r;
  if (e.tagName === 'TD' || e.tagName === 'TH' || e.tagName === 'LI' || e.tagName === 'P') {
    const range = document.createRange();
    range.selectNodeContents(e);
    box = range.getBoundingClientRect();
  }
  out.labels.push({text: e.textContent.trim().slice(0, 40), svg: e.closest('svg') ? (e.closest('svg').id || 'plot') : '',
                   left: box.left, top: box.top, right: box.right, bottom: box.bottom});
}
return out;
'''


def overlaps(a, b, slack=0.5):
    return (a['left'] + slack < b['right'] and b['left'] + slack < a['right'] and
            a['top'] + slack < b['bottom'] and b['top'] + slack < a['bottom'])


def contains(outer, inner):
    return (outer['left'] <= inner['left'] + 0.5 and inner['right'] <= outer['right'] + 0.5 and
            outer['top'] <= inner['top'] + 0.5 and inner['bottom'] <= outer['bottom'] + 0.5)


def check_page(driver, name, path, r, built, work, workable):
    driver.get('file://' + path)
    # The page as printed: print media, the A4 page's width inside its margins.
    driver.execute_cdp_cmd('Emulation.setEmulatedMedia', {'media': 'print'})

    pdf = base64.b64decode(driver.execute_cdp_cmd('Page.printToPDF', {'preferCSSPageSize': True,
                                                                       'printBackground': True})['data'])
    with open(os.path.join(work, name + '.pdf'), 'wb') as fh:
        fh.write(pdf)
    pages = len(re.findall(rb'/Type\s*/Page(?![s\w])', pdf))
    check(pages == 1, '%s: %d pages printed, wanted one' % (name, pages))
    boxes = [tuple(float(x) for x in m) for m in re.findall(rb'/MediaBox\s*\[\s*([\d.]+)\s+([\d.]+)\s+([\d.]+)\s+([\d.]+)', pdf)]
    check(boxes and all(abs(b[2] - b[0] - 595.3) < 2 and abs(b[3] - b[1] - 841.9) < 2 for b in boxes),
          '%s: the page is not A4 (210 x 297 mm): %s' % (name, boxes))

    found = driver.execute_script(BOXES_JS)
    page_w, page_h = 190 * MM, 277 * MM
    past = [e for e in found['elements'] if e['right'] > page_w + 0.5 or e['bottom'] > page_h + 0.5 or
            e['left'] < -0.5 or e['top'] < -0.5]
    check(not past, '%s: %d boxes run past the page (%.0f x %.0f px), first %s' %
          (name, len(past), page_w, page_h, past[:3]))
    labels = found['labels']
    covered = []
    for i in range(len(labels)):
        for j in range(i + 1, len(labels)):
            a, b = labels[i], labels[j]
            # A table cell holds its own text; a text inside another's box is its content.
            if contains(a, b) or contains(b, a):
                if a['text'] == b['text'] or b['text'] in a['text'] or a['text'] in b['text']:
                    continue
            if overlaps(a, b):
                covered.append((a['text'], b['text']))
    check(not covered, '%s: %d labels cover one another: %s' % (name, len(covered), covered[:6]))
    in_svg = sum(1 for label in labels if label['svg'])
    check(len(found['elements']) > 300 and in_svg > 60,
          '%s: too few boxes to judge: %d elements, %d labels in pictures' % (name, len(found['elements']), in_svg))

    if not workable:
        return None
    # Every resistor value, in the schematic and in the parts list, is the as-built part.
    wanted = {'R1': built.r1, 'R2': built.r2, 'R3': built.r3, 'RT1': built.rt1, 'RT2': built.rt2,
              'RB1': built.rb1, 'RB2': built.rb2}
    shown = driver.execute_script(r'''
      const s = {};
      for (const g of document.querySelectorAll('#schematic g.part'))
        s['schematic ' + g.dataset.ref] = g.querySelector('.part-value').textContent;
      for (const tr of document.querySelectorAll('#parts-list tr.part-row'))
        s['parts list ' + tr.dataset.ref] = tr.querySelector('.part-value').textContent;
      return s;''')
    for where in ('schematic', 'parts list'):
        for ref, ohms in wanted.items():
            text = shown.get(where + ' ' + ref)
            value = ohms_of(text) if text else None
            check(value is not None and abs(value - ohms) <= 1e-9 * ohms,
                  '%s: %s %s shows %r, as built %g' % (name, where, ref, text, ohms))

    # Every curve point against the TS voltage of the independent design.
    plot = driver.execute_script(r'''
      const g = document.querySelector('#plot-svg #plot');
      const m = {};
      for (const k of ['t-from', 't-to', 'v-from', 'v-to', 'x0', 'x1', 'y0', 'y1']) m[k] = parseFloat(g.dataset[k.replace(/-(.)/g, (_, c) => c.toUpperCase())]);
      return {m: m, charging: g.querySelector('#curve-charging').getAttribute('d'),
              not_charging: g.querySelector('#curve-not-charging').getAttribute('d')};''')
    m = plot['m']
    for key, supply in (('charging', built.vcc - built.vsns), ('not_charging', built.vcc)):
        words = plot[key].split()
        points = [(float(words[i][1:]), float(words[i + 1])) for i in range(0, len(words), 2)]
        check(len(points) > 300, '%s: %s has %d points' % (name, key, len(points)))
        worst = 0
        for x, y in points:
            t = m['t-from'] + (x - m['x0']) / (m['x1'] - m['x0']) * (m['t-to'] - m['t-from'])
            R = reference.thermistor_res(r, t)
            rp = R * built.rt2 / (R + built.rt2)
            v = supply * rp / (rp + built.rt1)
            want_y = m['y1'] - (v - m['v-from']) / (m['v-to'] - m['v-from']) * (m['y1'] - m['y0'])
            worst = max(worst, abs(y - want_y))
        check(worst < 0.01, '%s: %s curve off by %.4f px' % (name, key, worst))
    # The fitted axis holds the data; the full scale starts at 0 V.
    return m


def main():
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    tempnet, data, work = os.path.abspath(sys.argv[1]), sys.argv[2], os.path.abspath(sys.argv[3])
    browser, driver_path = find_browser(), shutil.which('chromedriver')
    try:
        from selenium import webdriver
        from selenium.webdriver.chrome.service import Service
    except ImportError:
        webdriver = None
        # Debian's python3-selenium belongs to the system's Python, which may not be first on PATH.
        system = '/usr/bin/python3'
        if os.path.exists(system) and os.path.realpath(sys.executable) != os.path.realpath(system):
            os.execv(system, [system] + sys.argv)
    if not browser or not driver_path or webdriver is None:
        print('skipped: chromium, chromedriver and python3-selenium are needed', file=sys.stderr)
        return 77
    os.makedirs(work, exist_ok=True)
    library = os.path.join(data, 'coeffcnt.dat')
    lib = reference.read_library(library)
    # name, thermistor row, entries, further options, exit status
    cases = [('sheet', 1, {}, [], 0),
             ('sheet_heating', 1, {}, ['--dissipation', '1.5', '--res-tol', '0.5'], 0),
             ('sheet_full_scale', 1, {}, ['--full-scale'], 0),
             ('sheet_ncp15wb473', 3, {'ltf': 0.0, 'tco': 45.0}, ['--vcc-tol', '1'], 0),
             ('sheet_six_cells', 2, {'cells': 6.0, 'dTdt_typ_rate': 2.0}, ['--dissipation', '0.4'], 0),
             ('sheet_no_network', 1, {'vcc': 1.5}, [], 3)]
    designs = {}
    for name, row, params, args, status in cases:
        _, _, msg, r = reference.design(lib[row - 1], params)
        assert msg is None, msg
        designs[name] = (r, reference.as_built(r), status == 0)
        path = os.path.join(work, name + '.html')
        if os.path.exists(path):
            os.remove(path)
        option = {'dTdt_typ_rate': '--rate'}
        entries = sum(([option.get(k, '--' + k.replace('_', '-')), repr(v)] for k, v in params.items()), [])
        p = subprocess.run([tempnet, '--library', library, 'sheet', '--thermistor', str(row), '--pick', 'nearest', '--samples', '20000',
                            '--output', path] + entries + args, capture_output=True, text=True)
        check(p.returncode == status, '%s: exit %d, wanted %d: %s' % (name, p.returncode, status, p.stderr))
        if not os.path.exists(path):
            check(False, name + ': no page written')
            continue
        page = open(path, encoding='utf-8').read()
        # Self-contained: no script, nothing to fetch.
        check('<script' not in page.lower(), name + ': a script')
        fetched = re.findall(r'(?:src|href)\s*=|url\((?!#)|@import', page)
        check(not fetched, '%s: fetches %s' % (name, fetched[:3]))
        check(len(re.findall(r'http', page)) == page.count('http://www.w3.org/2000/svg'),
              name + ': an address other than the SVG namespace')
        if '--dissipation' in args:
            delta = args[args.index('--dissipation') + 1]
            check('Self-heating at %s mW/\u00b0C' % delta in page, name + ': the self-heating not named')

    profile = tempfile.mkdtemp(prefix='sheet-chromium-')
    options = webdriver.ChromeOptions()
    options.binary_location = browser
    for flag in ('--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
                 '--disable-background-networking', '--disable-component-update', '--disable-sync',
                 '--user-data-dir=' + profile, '--window-size=%d,%d' % (round(190 * MM), round(277 * MM))):
        options.add_argument(flag)
    driver = webdriver.Chrome(service=Service(driver_path), options=options)
    try:
        for name, _, _, _, _ in cases:
            path = os.path.join(work, name + '.html')
            if not os.path.exists(path):
                continue
            r, built, workable = designs[name]
            m = check_page(driver, name, path, r, built, work, workable)
            if name == 'sheet_full_scale':
                check(m['v-from'] == 0, '%s: the full scale starts at %g V' % (name, m['v-from']))
            elif m is not None:
                check(m['v-from'] > 0.5, '%s: the axis is not fitted (from %g V)' % (name, m['v-from']))
        # design --format svg, plot and schematic, on their own: no label covers another.
        pictures = [('plot_band', 1, ['--format', 'svg', '--band']),
                    ('plot_row3', 3, ['--format', 'svg', '--band', '--ltf', '0', '--tco', '45', '--cells', '6']),
                    ('plot_row5_narrow', 5, ['--format', 'svg', '--from', '40', '--to', '55']),
                    ('plot_rate', 2, ['--format', 'svg', '--rate', '2', '--vmcv', '1.5']),
                    ('schematic', 1, ['--format', 'svg', '--schematic']),
                    ('schematic_tco_upper', 1, ['--format', 'svg', '--schematic', '--rate', '2', '--vmcv', '1.5'])]
        for name, row, args in pictures:
            svg = os.path.join(work, name + '.svg')
            p = subprocess.run([tempnet, '--library', library, 'design', '--thermistor', str(row), '--pick', 'nearest', '--report', svg] + args,
                               capture_output=True, text=True)
            if not check(p.returncode == 0, '%s: exit %d %s' % (name, p.returncode, p.stderr)):
                continue
            driver.get('file://' + svg)
            labels = driver.execute_script(r'''
              return Array.from(document.querySelectorAll('text')).filter(e => e.textContent.trim()).map(e => {
                const r = e.getBoundingClientRect();
                return {text: e.textContent.trim(), left: r.left, top: r.top, right: r.right, bottom: r.bottom};
              });''')
            covered = [(a['text'], b['text']) for i, a in enumerate(labels) for b in labels[i + 1:] if overlaps(a, b)]
            check(len(labels) > 20 and not covered, '%s: %d labels, covering one another: %s' % (name, len(labels), covered[:6]))
        # A screenshot of the worked example's sheet, the whole page in the window, that is not blank.
        driver.set_window_size(round(230 * MM), round(330 * MM))
        driver.get('file://' + os.path.join(work, 'sheet.html'))
        png = os.path.join(work, 'sheet.png')
        driver.save_screenshot(png)
        width, height, bpp, rows = png_pixels(png)
        colours, dark = set(), 0
        for row in rows[::4]:
            for i in range(0, len(row), bpp * 4):
                px = row[i:i + 3]
                colours.add(px)
                dark += sum(px) < 300
        check(len(colours) > 20 and dark > 500, 'the screenshot looks blank: %d colours, %d dark pixels' %
              (len(colours), dark))
    finally:
        driver.quit()
        shutil.rmtree(profile, ignore_errors=True)

    for f in failures:
        print('FAIL: ' + f)
    print('%s: sheets %s checked in %s, screenshot %s' % ('FAILED' if failures else 'ok', ', '.join(c[0] for c in cases),
                                                         os.path.basename(browser), os.path.join(work, 'sheet.png')))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
