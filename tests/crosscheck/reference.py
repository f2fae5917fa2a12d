#!/usr/bin/env python3
"""A second, independent implementation of the design arithmetic in plain Python.

Written from the description of the formulas, not from the C++ code, so that the
two can be compared byte for byte: a fault in either shows up as a difference."""
import math

E96 = [10.0,10.2,10.5,10.7,11.0,11.3,11.5,11.8,12.1,12.4,12.7,13.0,13.3,13.7,14.0,14.3,14.7,15.0,
15.4,15.8,16.2,16.5,16.9,17.4,17.8,18.2,18.7,19.1,19.6,20.0,20.5,21.0,21.5,22.1,22.6,23.2,23.7,24.3,
24.9,25.5,26.1,26.7,27.4,28.0,28.7,29.4,30.1,30.9,31.6,32.4,33.2,34.0,34.8,35.7,36.5,37.4,38.3,39.2,
40.2,41.2,42.2,43.2,44.2,45.3,46.4,47.5,48.7,49.9,51.1,52.3,53.6,54.9,56.2,57.6,59.0,60.4,61.9,63.4,
64.9,66.5,68.1,69.8,71.5,73.2,75.0,76.8,78.7,80.6,82.5,84.5,86.6,88.7,90.9,93.1,95.3,97.6,100.0]
assert len(E96) == 97 and E96[46] == 30.1 and E96[95] == 97.6

NAN = float('nan')

def safe_log(x):
    if x != x: return NAN
    if x < 0: return NAN
    if x == 0: return -math.inf
    return math.log(x)

def safe_exp(x):
    try: return math.exp(x)
    except OverflowError: return math.inf

def div(a, b):
    # IEEE division
    if b == 0:
        if a != a or a == 0: return NAN
        s = math.copysign(1.0, a) * math.copysign(1.0, b)
        return math.inf * s
    return a / b

def cube_root(x):
    if x == 0: return 0.0
    if x > 0: return safe_exp(safe_log(x) / 3)
    if x < 0: return -safe_exp(safe_log(-x) / 3)
    return NAN  # nan

class Rec:
    pass

def thermistor_temp(r, R):
    C = r.C
    L = safe_log(R)
    D = C[0] + L * ((L * L) * C[2] + C[1])
    return div(1, D) - 273

def thermistor_res_formula(r, T):
    C = r.C
    Tk = 273 + T
    b = div((C[0] - div(1, Tk)) * 0.5, C[2])
    a = div(C[1], C[2] * 3)
    s = (a * a) * a + b * b
    c = math.sqrt(s) if s >= 0 else NAN
    u = cube_root(c - b)
    v = cube_root(c + b)
    return safe_exp(u - v)

def thermistor_res(r, T):
    R = thermistor_res_formula(r, T)
    if R == R:
        return R
    # physical root fallback: C2 L^3 + C1 L + (C0 - 1/Tk) = 0, nearest the linear root
    C = r.C
    k = C[0] - div(1, 273 + T)
    if C[1] == 0: return NAN
    L = -k / C[1]
    for _ in range(100):
        f = C[2]*L**3 + C[1]*L + k
        fp = 3*C[2]*L*L + C[1]
        if fp == 0: break
        Ln = L - f/fp
        if Ln == L: break
        L = Ln
    return safe_exp(L)

def closest_e96(x):
    if not (x >= 10) or x > 1000000:
        return -1.0
    s = 1.0
    while x / s > 100:
        s *= 10
    d = x / s
    i = 1
    while i < 96 and not (d < E96[i]):
        i += 1
    if d - E96[i-1] <= E96[i] - d:
        return E96[i-1] * s
    return E96[i] * s

def find_battery_divider(N):
    best = 10000.0
    pair = (NAN, NAN)  # never reached for the cell counts the check lets through
    for i in range(46, 96):
        rb1 = E96[i] * 10000
        rb2 = closest_e96(div(rb1, N - 1))
        if rb2 > 0:
            err = abs(N - (rb2 + rb1) / rb2)
            if err < best:
                best = err
                pair = (rb1, rb2)
    return pair

MSGS = [
 "  Low temperature fault (LTF) threshold should be >= -10 and <= 10",
 "  High temperature cut-off (TCO) threshold should be >= 40 and <= 60",
 " Temperature for sensitivity should be >= 0 and <= 50",
 " Sensitivity in degrees C/minute should be >= 0.5 and <= 5",
 "  Max cell voltage (VMCV) should be >= 1.5 and <= 2.0",
 "  Number of cells per battery should be >= 2 and <=12",
]
def check_parameters(r):
    tests = [(r.ltf,-10,10),(r.tco,40,60),(r.t_typ,0,50),(r.dTdt_typ_rate,0.5,5),(r.vmcv,1.5,2.0),(r.cells,2,12)]
    for (v, lo, hi), m in zip(tests, MSGS):
        if not (lo <= v <= hi):
            return m
    return None

def solve_rt(r, v):
    RL = thermistor_res(r, r.ltf); RH = thermistor_res(r, r.tco)
    k1 = div(2.0, r.vcc); A = div((1 - k1) * RL, k1)
    k2 = div(v, r.vcc - r.vsns); B = div((1 - k2) * RH, k2)
    RT2 = div(B * RL - A * RH, A - B)
    RT1 = div(RT2, div(RL + RT2, A))
    return RT1, RT2

def vts_charging(r, T, rt1, rt2):
    R = thermistor_res(r, T)
    Rp = div(rt2 * R, rt2 + R)
    return div((r.vcc - r.vsns) * Rp, Rp + rt1)

def temp_at_vts(r, V, rt1, rt2):
    k = div(V, r.vcc - r.vsns)
    Rx = div(k * rt1, 1 - k)
    R = div(rt2, div(rt2, Rx) - 1)
    return thermistor_temp(r, R)

def dTdt_rate(r, rt1, rt2, dv):
    V = vts_charging(r, r.t_typ, rt1, rt2)
    Ta = temp_at_vts(r, V - dv, rt1, rt2); Tb = temp_at_vts(r, V + dv, rt1, rt2)
    return ((Ta - Tb) * 60) / 68

def find_tcov(r, upper=2.0):
    v = 1.0; step = 0.1; passes = 0
    while v < 2.0:
        passes += 1
        rt1, rt2 = solve_rt(r, v)
        rate = dTdt_rate(r, rt1, rt2, 0.008)
        if rate > r.dTdt_typ_rate and step > 0: step = step * (-0.5)
        if (rate < r.dTdt_typ_rate or rate != rate) and step < 0: step = step * (-0.5)
        if abs(step) < 0.0005: break
        v = v + step
    warn = None
    if v < 1.0 or v > upper or v != v:
        warn = "Temperature Cutoff voltage range 1.0-2.0\n Calculated Tcov = %g, using 1.0" % v
        v = 1.0
    return v, warn, passes

def design_network(r):
    r.rb1, r.rb2 = find_battery_divider(r.cells)
    if r.vmcv >= r.tcov:
        r.upper_pin, Vu, r.lower_pin, Vl = "MCV", r.vmcv, "TCO", r.tcov
    else:
        r.upper_pin, Vu, r.lower_pin, Vl = "TCO", r.tcov, "MCV", r.vmcv
    r.r3 = div(Vl * 100000, r.vcc)
    r.r2 = div(Vu * 100000, r.vcc) - r.r3
    r.r1 = (100000 - r.r3) - r.r2
    r.rt1, r.rt2 = solve_rt(r, r.tcov)

def evaluate_network(r):
    k1 = div(2.0, r.vcc); a1 = div(1 - k1, k1)
    k2 = div(r.tcov, r.vcc - r.vsns); a2 = div(1 - k2, k2)
    k3 = div((2.0 - r.tcov) * 0.125 + r.tcov, r.vcc); a3 = div(1 - k3, k3)
    def res(a): return div(-r.rt2, 1 - div(a * r.rt2, r.rt1))
    Ra, Rb, Rc = res(a1), res(a2), res(a3)
    r.vts_t_from = r.ltf; r.vts_t_to = r.tco
    r.ltf = thermistor_temp(r, Ra); r.tco = thermistor_temp(r, Rb); r.t_prohibit = thermistor_temp(r, Rc)
    r.dTdt_min_rate = dTdt_rate(r, r.rt1, r.rt2, 0.006)
    r.dTdt_typ_rate = dTdt_rate(r, r.rt1, r.rt2, 0.008)
    r.dTdt_max_rate = dTdt_rate(r, r.rt1, r.rt2, 0.010)

def g(x):
    s = '%g' % x
    return s.replace('-nan', 'nan')
def f60(x): return ('%6.0f' % x).replace('-nan', 'nan')
def lf(x): return ('%f' % x).replace('-nan', 'nan')

def report(r):
    out = []
    out.append("Thermistor -- %s part # %s\n" % (r.maker_name, r.part_name))
    out.append("R1 (Ohms) %s closest 1%% %s\n" % (g(r.r1), f60(closest_e96(r.r1))))
    out.append("R2 (Ohms) %s closest 1%% %s\n" % (g(r.r2), f60(closest_e96(r.r2))))
    out.append("R3 (Ohms) %s closest 1%% %s\n" % (g(r.r3), f60(closest_e96(r.r3))))
    out.append("RT1 (Ohms) %s\n" % g(r.rt1))
    out.append("RT2 (Ohms) %s\n" % g(r.rt2))
    out.append("RB1 (Ohms) %s\n" % f60(r.rb1))
    out.append("RB2 (Ohms) %s\n" % f60(r.rb2))
    out.append("Number of battery cells %s\n" % g(r.cells))
    out.append("Maximum cell voltage (Volts) %s\n" % g(r.vmcv))
    out.append("Sense resistor voltage (Volts) %s\n" % g(r.vsns))
    out.append("Vcc voltage (Volts) %s\n" % g(r.vcc))
    out.append("Temperature Cutoff voltage (Volts) %s\n" % g(r.tcov))
    out.append("Charge Prohibit Temperature (degrees C) %s\n" % g(r.t_prohibit))
    out.append("Low Temperature cutoff (degrees C) %s\n" % g(r.ltf))
    out.append("High Temperature cutoff (degrees C) %s\n" % g(r.tco))
    out.append("Typical Temperature (degrees C) %s\n" % g(r.t_typ))
    out.append("dTdt_min_rate (degrees C/min) %s\n" % g(r.dTdt_min_rate))
    out.append("dTdt_typ_rate (degrees C/min) %s\n" % g(r.dTdt_typ_rate))
    out.append("dTdt_max_rate (degrees C/min) %s\n\n" % g(r.dTdt_max_rate))
    out.append("                VTS while      VTS while \n")
    out.append("Temperature     Charging       Not Charging\n")
    out.append("-----------     ----------     ------------ \n")
    T = r.vts_t_from
    while T < r.vts_t_to + 1:
        R = thermistor_res(r, T)
        Rp = div(R * r.rt2, R + r.rt2)
        f = div(Rp, Rp + r.rt1)
        out.append("%s\t%s\t%s\n" % (lf(T), lf((r.vcc - r.vsns) * f), lf(r.vcc * f)))
        T = T + 1
    return ''.join(out)

def as_built(r):
    """Every resistor at its 1% value as the RT form shows it (RT1/RT2 as used); the cut-off and MCV
    pin voltages from that divider; the evaluation's formulas on the result."""
    b = Rec()
    b.C, b.vcc, b.vsns, b.t_typ, b.cells = r.C, r.vcc, r.vsns, r.t_typ, r.cells
    for name in ('r1', 'r2', 'r3', 'rb1', 'rb2'):
        setattr(b, name, float('%g' % closest_e96(getattr(r, name))))
    # RT1 and RT2 as used: the RT form's E96 values, or the typed ones.
    b.rt1, b.rt2 = r.rt1, r.rt2
    total = b.r1 + b.r2 + b.r3
    v_low = div(b.vcc * b.r3, total)
    v_high = div(b.vcc * (b.r2 + b.r3), total)
    b.tcov, b.mcv = (v_low, v_high) if r.upper_pin == 'MCV' else (v_high, v_low)
    b.ltf, b.tco = r.ltf, r.tco
    evaluate_network(b)
    b.max_battery = div(b.mcv * (b.rb1 + b.rb2), b.rb2)
    b.max_cell = div(b.max_battery, b.cells)
    return b

def as_built_text(r):
    b = as_built(r)
    rows = [('R1 (Ohms)', b.r1), ('R2 (Ohms)', b.r2), ('R3 (Ohms)', b.r3), ('RT1 (Ohms)', b.rt1),
            ('RT2 (Ohms)', b.rt2), ('RB1 (Ohms)', b.rb1), ('RB2 (Ohms)', b.rb2),
            ('Temperature Cutoff voltage (Volts)', b.tcov), ('MCV pin voltage (Volts)', b.mcv),
            ('Maximum battery voltage (Volts)', b.max_battery), ('Maximum cell voltage (Volts)', b.max_cell),
            ('Charge Prohibit Temperature (degrees C)', b.t_prohibit),
            ('Low Temperature cutoff (degrees C)', b.ltf), ('High Temperature cutoff (degrees C)', b.tco),
            ('dTdt_min_rate (degrees C/min)', b.dTdt_min_rate), ('dTdt_typ_rate (degrees C/min)', b.dTdt_typ_rate),
            ('dTdt_max_rate (degrees C/min)', b.dTdt_max_rate)]
    return '\nAs built (all resistors at their 1% values)\n' + ''.join('%s %s\n' % (k, g(v)) for k, v in rows)

def unusable(r):
    """No workable network: a supply the TS network cannot use, a resistor that
    cannot be bought (below 0, no value, outside 10 ohms to 1 Mohm; R2 of 0 is a
    link), or, with buildable resistors, a threshold or rate without a value, in the
    calculation or in the network built of 1% parts."""
    if not r.vcc > 0 or not r.vsns < r.vcc:
        return True
    values = [('r1', r.r1), ('r2', r.r2), ('r3', r.r3),
              ('rt1', r.rt1 if r.rt1_typed else r.rt1_calc), ('rt2', r.rt2 if r.rt2_typed else r.rt2_calc),
              ('rb1', r.rb1), ('rb2', r.rb2)]
    for name, v in values:
        if not math.isfinite(v) or v < 0: return True
        if closest_e96(v) < 0 and not (name == 'r2' and v == 0): return True
    results = [r.tcov, r.ltf, r.t_prohibit, r.tco, r.dTdt_min_rate, r.dTdt_typ_rate, r.dTdt_max_rate]
    if not all(math.isfinite(x) for x in results):
        return True
    # A threshold whose level the built network never reaches.
    b = as_built(r)
    return not all(math.isfinite(x) for x in (b.ltf, b.t_prohibit, b.tco))

def read_library(path):
    lib = []
    with open(path, newline='') as fh:
        for line in fh.read().split('\n'):
            line = line.rstrip('\r')
            if line == '': continue
            f = line.split('|')
            assert len(f) == 5, line
            lib.append(([float(x) for x in f[:3]], f[3], f[4]))
    return lib

def design(lib_entry, params, rt1=None, rt2=None, upper=2.0):
    r = Rec()
    r.C, r.maker_name, r.part_name = list(lib_entry[0]), lib_entry[1], lib_entry[2]
    r.vcc, r.vsns, r.ltf, r.tco, r.t_typ, r.dTdt_typ_rate, r.vmcv, r.cells = 5.0, 0.235, 10.0, 50.0, 30.0, 1.0, 1.8, 4.0
    for k, v in params.items(): setattr(r, k, v)
    r.tcov, warn, passes = find_tcov(r, upper)
    msg = check_parameters(r)
    if msg: return None, warn, msg, r
    design_network(r)
    r.rt1_calc, r.rt2_calc, r.rt1_typed, r.rt2_typed = r.rt1, r.rt2, rt1 is not None, rt2 is not None
    # the RT form shows the E96 value as %lg and reads the text back
    r.rt2 = float('%g' % closest_e96(r.rt2)) if rt2 is None else rt2
    r.rt1 = float('%g' % closest_e96(r.rt1)) if rt1 is None else rt1
    evaluate_network(r)
    return report(r) + as_built_text(r), warn, None, r

# ---- least-squares fit of a temperature/resistance file ----
import re
NUM = re.compile(r'[ \t\n\v\f\r]*([+-]?(?:(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?|inf(?:inity)?|nan))', re.I)
def scan2(line):
    m1 = NUM.match(line)
    if not m1: return None
    m2 = NUM.match(line, m1.end())
    if not m2: return None
    return float(m1.group(1)), float(m2.group(1))

class LS:
    def __init__(s): s.n=2; s.A=[[0.0]*12 for _ in range(11)]
    def call(s, n, v, mode):
        s.n = max(1, min(10, n)); n = s.n; A = s.A
        if mode == -1:
            for i in range(11):
                for j in range(12): A[i][j] = 0.0
        elif mode == 0:
            A[0][0] = A[0][0] + 1
            A[0][11] = A[0][11] + v[0]
            for i in range(1, n+1):
                A[0][i] = A[0][i] + v[i]; A[i][0] = A[i][0] + v[i]
            for i in range(1, n+1):
                A[i][11] = A[i][11] + v[0]*v[i]
                for j in range(1, n+1): A[i][j] = A[i][j] + v[i]*v[j]
        elif mode == 1:
            for i in range(n+1):
                for j in range(n+1):
                    if j == i: continue
                    if A[i][i] != 0:
                        f = (-A[j][i]) / A[i][i]
                        for k in range(n+1): A[j][k] = A[j][k] + f*A[i][k]
                        A[j][11] = A[j][11] + f*A[i][11]
            for i in range(n+1):
                v[i] = A[i][11]/A[i][i] if A[i][i] != 0 else 0.0
            return [A[i][i] for i in range(n+1)]

def fit(path):
    lines = open(path, newline='').read().split('\n')
    data = []
    for ln in lines:
        p = scan2(ln.rstrip('\r'))
        if p is None: continue
        T, R = p
        if R <= 0 or T <= -273: continue
        data.append((T, R))
    if len(data) < 3: return 'refuse: fewer than three'
    ls = LS(); v=[0.0]*3; ls.call(2, v, -1)
    for T, R in data:
        v[0] = 1/(273+T); L = math.log(R); v[1] = L; v[2] = (L*L)*L
        ls.call(2, v, 0)
    piv = ls.call(2, v, 1)
    if any(p == 0 for p in piv): return 'refuse: zero pivot'
    C0, C1, C2 = v
    if not all(math.isfinite(c) for c in v): return 'refuse: not finite'
    S = Q = 0.0; N = 0; worst = 0.0
    for T, R in data:
        L = math.log(R); D = ((L*L)*C2 + C1)*L + C0; Tf = 1/D - 273; r = T - Tf
        S = S + r; Q = Q + r*r; N = N + 1; worst = max(worst, abs(r))
    var = (N*Q - S*S) / (N*(N-1))
    std = math.sqrt(var) if var > 0 else 0.0
    return C0, C1, C2, std, N, worst

def fit_text(res):
    if isinstance(res, str): return res
    C0,C1,C2,std,N,worst = res
    return "   Calculated Coeffecients\n      C[0] = %g\n      C[1] = %g\n      C[2] = %g\n   STD Res = %g\n" % (C0,C1,C2,std)
