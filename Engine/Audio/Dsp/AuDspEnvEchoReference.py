#!/usr/bin/env python3
"""The reference of the environment echo for its test, computed with numpy as
a plain feedback delay: the echo is the input D interleaved values earlier
plus the fed-back echo D values earlier, and the output mixes the input and
the echo by the dry and wet levels. While the delay does not change, the
unit's two delay lines together carry exactly this.

usage: AuDspEnvEchoReference.py <input raw> <dry> <wet> <delay values> <feedback> <output raw>

Both raw files hold little-endian float32 values.
"""
import sys

import numpy as np


def echo(x, dry, wet, delay, feedback):
    e = np.zeros_like(x, dtype=np.float64)
    # Each stretch of D values depends only on the stretch before it.
    for start in range(delay, len(x), delay):
        end = min(start + delay, len(x))
        n = end - start
        e[start:end] = x[start - delay:start - delay + n] + feedback * e[start - delay:start - delay + n]
    return dry * x + wet * e


def main():
    source, dry, wet, delay, feedback, target = sys.argv[1:7]
    x = np.fromfile(source, dtype="<f4").astype(np.float64)
    y = echo(x, float(dry), float(wet), int(delay), float(feedback))
    y.astype("<f4").tofile(target)


if __name__ == "__main__":
    main()
