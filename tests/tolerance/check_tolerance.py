#!/usr/bin/env python3
"""tempnet tolerance against a separate implementation of the tolerance model.

For a table of designs: the worst case by brute force over every corner, the
yield and median by a numpy Monte Carlo of its own, and the best RT pair by an
exhaustive search of the 13 x 13 series pairs. The network comes from
`tempnet design --format json`; every toleranced figure is computed here, with
the thermistor's resistance from Cardano's formula and the temperatures by
bisection in T.

usage: check_tolerance.py TEMPNET LIBRARY
"""
import itertools
import json
import math
import subprocess
import sys

try:
    import numpy as np
except ImportError:  # the check needs numpy: skipped, not failed
    print("numpy is not installed")
    sys.exit(77)

VARIABLES = ["R1", "R2", "R3", "RT1", "RT2", "RB1", "RB2", "R25", "beta", "vcc", "ltf_level", "tcov_level"]
FIGURES = ["ltf", "t_prohibit", "tco", "dTdt_min_rate", "dTdt_typ_rate", "dTdt_max_rate", "max_cell_voltage"]

E24 = [10, 11, 12, 13, 15, 16, 18, 20, 22, 24, 27, 30, 33, 36, 39, 43, 47, 51, 56, 62, 68, 75, 82, 91]
E192 = [round(100 * 10 ** (i / 192)) for i in range(192)]
E192[185] = 920  # the one value of the standard series off the formula
SERIES = {
    "E24": [v * 10 for v in E24],
    "E48": E192[::4],
    "E96": E192[::2],
    "E192": E192,
}


def resistance(C, t):
    """R(T) of the model 1/T = C0 + C1 L + C2 L^3 (T = t + 273), Cardano's real root."""
    q = (C[0] - 1.0 / (t + 273.0)) / C[2]
    p = C[1] / C[2]
    s = np.sqrt(q * q / 4 + p ** 3 / 27)
    return np.exp(np.cbrt(-q / 2 + s) + np.cbrt(-q / 2 - s))


class Boards:
    """Toleranced boards, one per element of the deviation arrays."""

    def __init__(self, net, dev):
        n = len(dev["R1"])
        g = lambda k: 1 + np.asarray(dev[k], dtype=float)
        self.C = net["C"]
        self.beta = net["beta"]
        self.r1, self.r2, self.r3 = net["R1"] * g("R1"), net["R2"] * g("R2"), net["R3"] * g("R3")
        self.rt1, self.rt2 = net["RT1"] * g("RT1"), net["RT2"] * g("RT2")
        self.rb1, self.rb2 = net["RB1"] * g("RB1"), net["RB2"] * g("RB2")
        self.scale = g("R25")
        self.eps = np.asarray(dev["beta"], dtype=float) * np.ones(n)
        self.vcc = net["vcc"] * g("vcc")
        self.vsns = net["vsns"]
        total = self.r1 + self.r2 + self.r3
        low = self.vcc * self.r3 / total
        high = self.vcc * (self.r2 + self.r3) / total
        tcov, self.mcv = (high, low) if net["tco_upper"] else (low, high)
        self.ltf_level = 2.0 * g("ltf_level")
        self.tcov_level = tcov * g("tcov_level")
        self.prohibit_level = self.tcov_level + (self.ltf_level - self.tcov_level) / 8
        self.t_typ = net["t_typ"]
        self.cells = net["cells"]

    def thermistor(self, t):
        return resistance(self.C, t) * self.scale * np.exp(self.beta * self.eps * (1 / (t + 273.0) - 1 / 298.0))

    def vts(self, t, supply):
        r = self.thermistor(t)
        rp = self.rt2 * r / (self.rt2 + r)
        return supply * rp / (rp + self.rt1)

    def temperature(self, level, supply):
        """Where the TS voltage (falling with T) meets the level: bisection in T."""
        lo = np.full(np.shape(level), -150.0)
        hi = np.full(np.shape(level), 300.0)
        for _ in range(46):
            mid = (lo + hi) / 2
            above = self.vts(mid, supply) > level
            lo = np.where(above, mid, lo)
            hi = np.where(above, hi, mid)
        return (lo + hi) / 2

    def figures(self):
        charging = self.vcc - self.vsns
        f = {
            "ltf": self.temperature(self.ltf_level, self.vcc),
            "t_prohibit": self.temperature(self.prohibit_level, self.vcc),
            "tco": self.temperature(self.tcov_level, charging),
        }
        v = self.vts(self.t_typ, charging)
        for name, dv in (("dTdt_min_rate", 0.006), ("dTdt_typ_rate", 0.008), ("dTdt_max_rate", 0.010)):
            f[name] = (self.temperature(v - dv, charging) - self.temperature(v + dv, charging)) * 60 / 68
        f["max_cell_voltage"] = self.mcv * (self.rb1 + self.rb2) / self.rb2 / self.cells
        return f


def tolerance_of(tol):
    t = {v: tol["res_tol"] / 100 for v in VARIABLES[:7]}
    t.update(R25=tol["r25_tol"] / 100, beta=tol["beta_tol"] / 100, vcc=tol["vcc_tol"] / 100,
             ltf_level=tol["ref_tol"] / 100, tcov_level=tol["ref_tol"] / 100)
    return t


def corners(tol, skip=()):
    active = [v for v in VARIABLES if tol[v] != 0 and v not in skip]
    signs = np.array(list(itertools.product((-1.0, 1.0), repeat=len(active)))).reshape(-1, len(active))
    dev = {v: np.zeros(len(signs)) for v in VARIABLES}
    for j, v in enumerate(active):
        dev[v] = signs[:, j] * tol[v]
    return dev


def network_of(design, beta):
    rec, built = design["record"], design["as_built"]["resistors"]
    return {
        "C": rec["C"], "beta": beta, "vcc": rec["vcc"], "vsns": rec["vsns"], "t_typ": rec["t_typ"],
        "cells": rec["cells"], "tco_upper": rec["upper_pin"] == "TCO",
        "R1": built["R1"], "R2": built["R2"], "R3": built["R3"], "RB1": built["RB1"], "RB2": built["RB2"],
        "RT1": built["RT1"], "RT2": built["RT2"],
    }


def series_value(table, step):
    k, i = divmod(step, len(table))
    return table[i] * 10.0 ** (k - 1)


def nearest_step(table, x):
    k = math.floor(math.log10(x)) - 1
    m = x / 10.0 ** k  # 10..100
    cands = [(abs(m - v / 10), j) for j, v in enumerate(table)] + [(abs(m - 100), len(table))]
    best = min(cands, key=lambda c: (c[0], c[1]))
    return k * len(table) + best[1]


def worst_errors(net, tol, pairs, targets):
    """The larger of the worst |LTF - target| and |TCO - target| over all corners, per pair."""
    dev = corners(tol, skip=("RB1", "RB2"))
    n = len(dev["R1"])
    big = {v: np.tile(dev[v], len(pairs)) for v in VARIABLES}
    rt1 = np.repeat([p[0] for p in pairs], n)
    rt2 = np.repeat([p[1] for p in pairs], n)
    b = Boards(dict(net, RT1=1.0, RT2=1.0), big)
    b.rt1 = rt1 * (1 + big["RT1"])
    b.rt2 = rt2 * (1 + big["RT2"])
    ltf = b.temperature(b.ltf_level, b.vcc)
    tco = b.temperature(b.tcov_level, b.vcc - b.vsns)
    err = np.maximum(np.abs(ltf - targets[0]), np.abs(tco - targets[1])).reshape(len(pairs), n)
    return err.max(axis=1)


def run(tempnet, library, args):
    out = subprocess.run([tempnet, "--library", library] + args, capture_output=True, text=True)
    if out.returncode != 0:
        raise SystemExit(f"tempnet {' '.join(args)}: status {out.returncode}\n{out.stderr}")
    return json.loads(out.stdout)


CASES = [
    # design options, tolerance options
    (["--thermistor", "1"], []),
    (["--thermistor", "3", "--ltf", "0", "--tco", "45", "--cells", "6"],
     ["--res-tol", "0.5", "--r25-tol", "2", "--beta-tol", "1.5", "--vcc-tol", "1", "--ref-tol", "0.5",
      "--series", "E192"]),
    (["--thermistor", "10", "--rt1", "43900", "--rt2", "34300", "--tco", "55"],
     ["--series", "E24", "--dist", "normal", "--beta-tol", "3"]),
    (["--thermistor", "2", "--vcc", "4.5", "--t-typ", "40", "--rate", "1.5", "--cells", "9"],
     ["--window", "2.5", "--res-tol", "0.1", "--r25-tol", "0.5", "--beta-tol", "0.5", "--series", "E48"]),
]


def main():
    tempnet, library = sys.argv[1], sys.argv[2]
    failures = []

    def check(ok, what):
        if not ok:
            failures.append(what)

    for design_args, tol_args in CASES:
        name = " ".join(design_args + tol_args)
        # The nearest parts, of the series the tolerance run names, on both runs.
        nearest = ["--pick", "nearest"]
        series = tol_args[tol_args.index("--series"):][:2] if "--series" in tol_args else []
        design = run(tempnet, library, ["design"] + design_args + nearest + series + ["--format", "json"])
        result = run(tempnet, library,
                     ["tolerance"] + design_args + tol_args + nearest + ["--format", "json", "--samples", "100000"])
        C = design["record"]["C"]
        beta = math.log(resistance(C, 25.0) / resistance(C, 85.0)) / (1 / 298 - 1 / 358)
        check(abs(beta - result["beta_25_85"]) < 1e-6 * beta, f"{name}: beta {beta} vs {result['beta_25_85']}")
        net = network_of(design, beta)
        tol = tolerance_of(result["tolerances"])
        targets = (design["thresholds"]["ltf"]["entered"], design["thresholds"]["tco"]["entered"])

        # Worst case: every corner.
        f = Boards(net, corners(tol)).figures()
        for fig in FIGURES:
            limit = 1e-5 if fig == "max_cell_voltage" else 0.005
            for end, fn in (("min", np.min), ("max", np.max)):
                mine, theirs = float(fn(f[fig])), result["worst_case"][fig][end]
                check(theirs is not None and abs(mine - theirs) <= limit,
                      f"{name}: worst_case.{fig}.{end} {theirs} vs brute force {mine}")

        # Monte Carlo: an independent sample of the same model.
        mc = result["monte_carlo"]
        n = 100000
        rng = np.random.default_rng(12345)
        dev = {}
        for v in VARIABLES:
            if mc["distribution"] == "normal":
                dev[v] = rng.normal(0.0, tol[v] / 3, n) if tol[v] else np.zeros(n)
            else:
                dev[v] = rng.uniform(-tol[v], tol[v], n) if tol[v] else np.zeros(n)
        g = Boards(net, dev).figures()
        w = mc["window"]
        inside = (np.abs(g["ltf"] - targets[0]) <= w) & (np.abs(g["tco"] - targets[1]) <= w)
        y = float(inside.mean())
        sigma = math.sqrt(max(y * (1 - y), 1e-6) * (1 / n + 1 / mc["samples"]))
        check(abs(y - mc["yield"]) <= 5 * sigma + 1e-4, f"{name}: yield {mc['yield']} vs independent {y}")
        check(mc["yield_low"] <= mc["yield"] <= mc["yield_high"], f"{name}: yield interval")
        for fig in FIGURES:
            spread = float(np.percentile(g[fig], 99.865) - np.percentile(g[fig], 0.135))
            mine = float(np.median(g[fig]))
            check(abs(mine - mc[fig]["p50"]) <= 0.02 * spread + 1e-4,
                  f"{name}: monte_carlo.{fig}.p50 {mc[fig]['p50']} vs independent {mine}")
            for p, key in ((0.135, "p0_135"), (99.865, "p99_865")):
                mine = float(np.percentile(g[fig], p))
                check(abs(mine - mc[fig][key]) <= 0.08 * spread + 1e-4,
                      f"{name}: monte_carlo.{fig}.{key} {mc[fig][key]} vs independent {mine}")

        # Best pair: every pair within +-6 steps.
        best = result["best_pair"]
        table = SERIES[best["series"]]
        n1 = nearest_step(table, design["resistors"]["RT1"]["calculated"])
        n2 = nearest_step(table, design["resistors"]["RT2"]["calculated"])
        pairs = [(series_value(table, i), series_value(table, j))
                 for i in range(n1 - 6, n1 + 7) for j in range(n2 - 6, n2 + 7)]
        errors = worst_errors(net, tol, pairs, targets)
        k = int(np.argmin(errors))
        check(abs(best["worst_error"] - errors[k]) <= 0.005,
              f"{name}: best worst_error {best['worst_error']} vs exhaustive {errors[k]} at {pairs[k]}")
        chosen = [i for i, p in enumerate(pairs)
                  if abs(p[0] - best["rt1"]) < 1e-9 * p[0] and abs(p[1] - best["rt2"]) < 1e-9 * p[1]]
        check(len(chosen) == 1 and errors[chosen[0]] <= errors[k] + 0.005,
              f"{name}: best pair {best['rt1']}/{best['rt2']} is not among the best")
        nearest = pairs[6 * 13 + 6]
        check(abs(best["nearest_rt1"] - nearest[0]) < 1e-9 * nearest[0] and
              abs(best["nearest_rt2"] - nearest[1]) < 1e-9 * nearest[1],
              f"{name}: nearest pair {best['nearest_rt1']}/{best['nearest_rt2']} vs {nearest}")
        check(abs(best["nearest_worst_error"] - errors[6 * 13 + 6]) <= 0.005,
              f"{name}: nearest worst error {best['nearest_worst_error']} vs {errors[6 * 13 + 6]}")
        print(f"{name}: worst case, yield {mc['yield']:.4f} (independent {y:.4f}), best pair "
              f"{best['rt1']:g}/{best['rt2']:g} {best['worst_error']:.3f} (nearest {best['nearest_worst_error']:.3f})")

    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
