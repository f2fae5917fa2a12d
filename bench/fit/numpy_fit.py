# What a user would otherwise run: the same least-squares fit with numpy.
import sys

import numpy as np

data = np.loadtxt(sys.argv[1])
t, r = data[:, 0], data[:, 1]
L = np.log(r)
A = np.column_stack([np.ones_like(L), L, L**3])
c, *_ = np.linalg.lstsq(A, 1.0 / (273.0 + t), rcond=None)
res = t - (1.0 / (A @ c) - 273.0)
print("numpy: %d lines, C0 %.10g C1 %.10g C2 %.10g STD Res %.6g" % (len(t), c[0], c[1], c[2], res.std(ddof=1)))
