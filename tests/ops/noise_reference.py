#!/usr/bin/python3
"""Reference gradient noise written again with numpy, apart from the program's code.

Reads lines "seed", "n x y z" and "t x y z f" (coordinates and frequency as float32 hex
strings) from standard input and prints each noise value as a float64 hex string.
"""
import sys
import numpy as np

B = 256
state = 1


def draw():
    global state
    state = (state * 214013 + 2531011) % (1 << 32)
    return (state >> 16) & 32767


def value():
    return np.float64((draw() % 512) - 256) / np.float64(256)


def unit(v):
    n = np.sqrt(np.sum(v * v))
    return v if n == 0 else v / n


perm = np.zeros(B + B + 2, dtype=np.int64)
g3 = np.zeros((B + B + 2, 3), dtype=np.float64)


def build():
    for i in range(B):
        perm[i] = i
        value()
        unit(np.array([value(), value()]))
        g3[i] = unit(np.array([value(), value(), value()]))
    for i in range(B - 1, 0, -1):
        j = draw() % B
        perm[i], perm[j] = perm[j], perm[i]
    perm[B:] = perm[:B + 2]
    g3[B:] = g3[:B + 2]


def s_curve(t):
    return t * t * (np.float64(3) - np.float64(2) * t)


def noise(v):
    b0, b1, r0, r1 = [], [], [], []
    for a in range(3):
        t = np.float64(v[a]) + np.float64(4096)
        i = int(np.trunc(t))
        b0.append(i & 255)
        b1.append((i + 1) & 255)
        r0.append(t - np.float64(i))
        r1.append(t - np.float64(i) - np.float64(1))
    p, q = perm[b0[0]], perm[b1[0]]
    c00, c10 = perm[p + b0[1]], perm[q + b0[1]]
    c01, c11 = perm[p + b1[1]], perm[q + b1[1]]
    sx, sy, sz = s_curve(r0[0]), s_curve(r0[1]), s_curve(r0[2])

    def dot(k, x, y, z):
        g = g3[k]
        return g[0] * x + g[1] * y + g[2] * z

    def lerp(t, a, b):
        return a + t * (b - a)

    def layer(bz, rz):
        a = lerp(sx, dot(c00 + bz, r0[0], r0[1], rz), dot(c10 + bz, r1[0], r0[1], rz))
        b = lerp(sx, dot(c01 + bz, r0[0], r1[1], rz), dot(c11 + bz, r1[0], r1[1], rz))
        return lerp(sy, a, b)

    return lerp(sz, layer(b0[2], r0[2]), layer(b1[2], r1[2]))


def turbulence(v, f):
    total = np.float64(0)
    while f >= np.float32(1):
        total += np.float64(abs(noise([f * c for c in v]))) / np.float64(f)
        f = np.float32(f / np.float32(2))
    return total


def f32(text):
    return np.float32(float.fromhex(text))


built = False
for line in sys.stdin:
    w = line.split()
    if not w:
        continue
    if w[0] == "seed":
        state = int(w[1]) % (1 << 32)
        built = False
        continue
    if not built:
        build()
        built = True
    v = [f32(x) for x in w[1:4]]
    r = noise(v) if w[0] == "n" else turbulence(v, f32(w[4]))
    print(float(r).hex())
