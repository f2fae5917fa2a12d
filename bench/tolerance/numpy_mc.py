#!/usr/bin/env python3
"""Monte Carlo of the tolerance model, vectorised with numpy, for the benchmark.

usage: numpy_mc.py DESIGN_JSON BOARDS
DESIGN_JSON is `tempnet design --format json` of the design. Tolerances as
tempnet tolerance's defaults: every resistor, R25 and B 1 %, uniform. Prints
one JSON line: seconds, yield and per figure [min, p0.135, p50, p99.865, max].
"""
import json
import sys
import time

import numpy as np


def main():
    design = json.load(open(sys.argv[1]))
    n = int(sys.argv[2])
    rec = design["record"]
    built = design["as_built"]["resistors"]
    C0, C1, C2 = rec["C"]
    vcc, vsns, t_typ, cells = rec["vcc"], rec["vsns"], rec["t_typ"], rec["cells"]
    tco_upper = rec["upper_pin"] == "TCO"
    targets = (design["thresholds"]["ltf"]["entered"], design["thresholds"]["tco"]["entered"])

    def model_r(t):  # the model's resistance at t, by Newton on L (scalar)
        x = 1 / (t + 273.0)
        L = 9.0
        for _ in range(100):
            L -= (C0 + C1 * L + C2 * L ** 3 - x) / (C1 + 3 * C2 * L * L)
        return np.exp(L)

    beta = np.log(model_r(25) / model_r(85)) / (1 / 298 - 1 / 358)
    r_typ = model_r(t_typ)

    t0 = time.perf_counter()
    rng = np.random.default_rng(1)
    tol = 0.01
    d = rng.uniform(-tol, tol, size=(9, n))  # R1 R2 R3 RT1 RT2 RB1 RB2 R25 B
    r1, r2, r3 = built["R1"] * (1 + d[0]), built["R2"] * (1 + d[1]), built["R3"] * (1 + d[2])
    rt1, rt2 = design["resistors"]["RT1"]["used"] * (1 + d[3]), design["resistors"]["RT2"]["used"] * (1 + d[4])
    rb1, rb2 = built["RB1"] * (1 + d[5]), built["RB2"] * (1 + d[6])
    scale = 1 + d[7]
    shift = beta * d[8]
    total = r1 + r2 + r3
    low, high = vcc * r3 / total, vcc * (r2 + r3) / total
    tcov, mcv = (high, low) if tco_upper else (low, high)
    prohibit = (2.0 - tcov) * 0.125 + tcov

    def temp_of_r(r):
        # ln(r/scale) = L + shift (C0 + C1 L + C2 L^3 - 1/298): Newton in L.
        y = np.log(r / scale)
        L = y.copy()
        for _ in range(4):
            L -= (L + shift * (C0 + C1 * L + C2 * L ** 3 - 1 / 298) - y) / (1 + shift * (C1 + 3 * C2 * L * L))
        return 1 / (C0 + C1 * L + C2 * L ** 3) - 273

    def temp_at_level(level, supply):
        k = level / supply
        a = (1 - k) / k
        return temp_of_r(-rt2 / (1 - a * rt2 / rt1))

    def temp_at_vts(v):
        k = v / (vcc - vsns)
        rx = k * rt1 / (1 - k)
        return temp_of_r(rt2 / (rt2 / rx - 1))

    f = {
        "ltf": temp_at_level(2.0, vcc),
        "t_prohibit": temp_at_level(prohibit, vcc),
        "tco": temp_at_level(tcov, vcc - vsns),
    }
    r = r_typ * scale * np.exp(shift * (1 / (t_typ + 273) - 1 / 298))
    rp = rt2 * r / (rt2 + r)
    vts = (vcc - vsns) * rp / (rp + rt1)
    for name, dv in (("dTdt_min_rate", 0.006), ("dTdt_typ_rate", 0.008), ("dTdt_max_rate", 0.010)):
        f[name] = (temp_at_vts(vts - dv) - temp_at_vts(vts + dv)) * 60 / 68
    f["max_cell_voltage"] = mcv * (rb1 + rb2) / rb2 / cells
    inside = (np.abs(f["ltf"] - targets[0]) <= 2) & (np.abs(f["tco"] - targets[1]) <= 2)
    out = {"yield": float(inside.mean())}
    for name, x in f.items():
        out[name] = [float(v) for v in np.percentile(x, [0, 0.135, 50, 99.865, 100])]
    seconds = time.perf_counter() - t0
    print(json.dumps(dict(seconds=seconds, boards=n, **out)))


if __name__ == "__main__":
    main()
