#!/usr/bin/env python3
"""--dissipation against an independent calculation: at each as-built threshold
the thermistor's resistance comes from the model at that temperature, the
voltage across it from the network, its power P = V^2 / R, and the threshold
moves down by P / delta. design, tolerance and compare apply the same shifts;
without the option nothing of it appears; bad constants are refused.

usage: check_self_heating.py TEMPNET DATA_DIR"""
import json
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'crosscheck'))
import reference  # noqa: E402  the Python design arithmetic of the cross-check

failures = []


def check(ok, what):
    if not ok:
        failures.append(what)


def run(tempnet, library, args):
    p = subprocess.run([tempnet, '--library', library] + args, capture_output=True, text=True)
    return p.returncode, p.stdout, p.stderr


def expected_shifts(r, delta):
    """Each threshold's shift in degrees C, from the as-built network of the Python design."""
    b = reference.as_built(r)
    prohibit_level = b.tcov + (2.0 - b.tcov) * 0.125
    shifts = {}
    for key, t, charging in (('ltf', b.ltf, False), ('t_prohibit', b.t_prohibit, False), ('tco', b.tco, True)):
        R = reference.thermistor_res(r, t)
        rp = R * b.rt2 / (R + b.rt2)
        u = b.vcc - b.vsns if charging else b.vcc
        v = u * rp / (rp + b.rt1)  # across the thermistor
        shifts[key] = -(v * v / R * 1000) / delta
    # The voltage at each threshold is its level.
    levels = {'ltf': 2.0, 't_prohibit': prohibit_level, 'tco': b.tcov}
    return shifts, levels, b


def main():
    tempnet, data = sys.argv[1], sys.argv[2]
    library = os.path.join(data, 'coeffcnt.dat')
    lib = reference.read_library(library)
    cases = [(1, {}, 1.0), (1, {}, 0.25), (3, {'ltf': 0.0, 'tco': 45.0}, 2.5), (2, {'cells': 6.0}, 7.0)]
    for row, params, delta in cases:
        name = 'thermistor %d %s delta %g' % (row, params, delta)
        _, _, msg, r = reference.design(lib[row - 1], params)
        assert msg is None, msg
        shifts, levels, b = expected_shifts(r, delta)
        opts = ['--thermistor', str(row)] + sum((['--' + k.replace('_', '-'), '%r' % v] for k, v in params.items()), [])
        status, out, err = run(tempnet, library, ['design', '--pick', 'nearest'] + opts + ['--format', 'json', '--dissipation', repr(delta)])
        check(status == 0, '%s: design exit %d %s' % (name, status, err))
        doc = json.loads(out)
        heat = doc.get('self_heating')
        check(heat is not None and heat['dissipation_mW_per_C'] == delta, name + ': no self_heating object')
        if heat is None:
            continue
        for key, shift in shifts.items():
            one = heat['thresholds'][key]
            check(abs(one['shift_C'] - shift) < 1e-9 + 1e-7 * abs(shift),
                  '%s: %s shift %.9f, independent %.9f' % (name, key, one['shift_C'], shift))
            check(abs(one['level_V'] - levels[key]) < 1e-9, '%s: %s level %g, wanted %g' % (name, key, one['level_V'], levels[key]))
            check(abs(doc['as_built'][key] - (getattr(b, key) + shift)) < 1e-7,
                  '%s: as-built %s %g is not %g moved by %g' % (name, key, doc['as_built'][key], getattr(b, key), shift))
            check(one['with'] == doc['as_built'][key], '%s: %s with/as-built differ' % (name, key))
        # Without the option the output knows nothing of it.
        status, plain, _ = run(tempnet, library, ['design', '--pick', 'nearest'] + opts + ['--format', 'json'])
        plain_doc = json.loads(plain)
        check('self_heating' not in plain_doc, name + ': self_heating without --dissipation')
        check(abs(plain_doc['as_built']['ltf'] - b.ltf) < 1e-9, name + ': the plain as-built LTF moved')
        status, text, _ = run(tempnet, library, ['design', '--pick', 'nearest'] + opts)
        check('Self-heating' not in text, name + ': a self-heating section without --dissipation')
        status, text, _ = run(tempnet, library, ['design', '--pick', 'nearest'] + opts + ['--dissipation', repr(delta)])
        check('Self-heating (dissipation constant %g mW/degrees C)' % delta in text, name + ': no text section')

        # tolerance: the worst case moves by the same shifts, the Monte Carlo stays.
        common = ['tolerance', '--pick', 'nearest'] + opts + ['--format', 'json', '--samples', '2000']
        _, with_out, _ = run(tempnet, library, common + ['--dissipation', repr(delta)])
        _, without_out, _ = run(tempnet, library, common)
        w, wo = json.loads(with_out), json.loads(without_out)
        for key, shift in shifts.items():
            for end in ('min', 'max'):
                moved = w['worst_case'][key][end] - wo['worst_case'][key][end]
                check(abs(moved - shift) < 1e-9, '%s: tolerance worst %s %s moved %g, not %g' % (name, key, end, moved, shift))
        check(w['monte_carlo'] == wo['monte_carlo'], name + ': the Monte Carlo changed')
        check('self_heating' in w and 'self_heating' not in wo, name + ': tolerance self_heating key')

    # compare: every row's thresholds move by that thermistor's shifts.
    _, with_out, _ = run(tempnet, library, ['compare', '--pick', 'nearest', '--format', 'json', '--dissipation', '1'])
    _, without_out, _ = run(tempnet, library, ['compare', '--pick', 'nearest', '--format', 'json'])
    plain = {t['thermistor']: t for t in json.loads(without_out)['thermistors']}
    for t in json.loads(with_out)['thermistors']:
        if not t['workable']:
            continue
        shifts, _, _ = expected_shifts(reference.design(lib[t['thermistor'] - 1], {})[3], 1.0)
        for key in ('ltf', 't_prohibit', 'tco'):
            moved = t[key] - plain[t['thermistor']][key]
            check(abs(moved - shifts[key]) < 1e-7, 'compare #%d: %s moved %g, not %g' % (t['thermistor'], key, moved, shifts[key]))
        check('self_heating' not in plain[t['thermistor']], 'compare: self_heating without the option')

    # Constants that are no dissipation are refused with the option's name.
    for bad in ('0', '-1', 'abc', 'nan', 'inf', ''):
        for command in (['design', '--thermistor', '1'], ['tolerance', '--thermistor', '1'], ['compare'],
                        ['sheet', '--thermistor', '1', '--output', os.devnull]):
            status, _, err = run(tempnet, library, command + ['--dissipation', bad])
            check(status == 2 and '--dissipation' in err, '%s --dissipation %r: exit %d, %r' % (command[0], bad, status, err))

    for f in failures:
        print('FAIL: ' + f)
    print('FAILED' if failures else 'ok: self-heating against the independent calculation')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
