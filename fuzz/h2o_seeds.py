#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the seed corpus of the property fuzz target (fuzz/corpus/h2o).

Each seed is a short program for PropertyFuzz.cpp: an opcode byte, then the
doubles (little endian) and bytes the operation reads. Run from the
repository root after changing the opcodes."""
import os
import struct

D = lambda *xs: b"".join(struct.pack("<d", x) for x in xs)
B = lambda *xs: bytes(xs)

R1_FORWARD, R1_BACKWARD, R2_FORWARD, R2_SUBREGIONS, R2_REFINE, R4, INDEX = range(7)
SET_TP, SET_HP, SET_SP, SET_TX, SET_PX, SOLVE_KEY, SOLVE_PAIR, WRITE, ASSIGN, PRINT, PROCESS = range(7, 18)
T, P, X, V, H, S, E, F, T0 = range(9)

seeds = {
    "r1-forward": B(R1_FORWARD) + D(300, 1e5) + B(R1_FORWARD) + D(500, 50e6),
    "r1-refine-h": B(R1_BACKWARD) + D(532e3, 1e6) + B(1),
    "r1-refine-s": B(R1_BACKWARD) + D(1600, 1e6) + B(0) + B(R1_BACKWARD) + D(100, 60e6) + B(0),
    "r2-forward": B(R2_FORWARD) + D(700, 1e6) + B(R2_FORWARD) + D(1000, 90e6),
    "r2-subregions": B(R2_SUBREGIONS) + D(3000e3, 5e6) + B(R2_SUBREGIONS) + D(6000, 20e6),
    "r2-refine-2a": B(R2_REFINE) + D(3000e3, 1e6) + B(1) + B(R2_REFINE) + D(7000, 1e6) + B(0),
    "r2-refine-2b": B(R2_REFINE) + D(3500e3, 10e6) + B(1) + B(R2_REFINE) + D(6000, 10e6) + B(0),
    "r2-refine-2c": B(R2_REFINE) + D(2700e3, 30e6) + B(1) + B(R2_REFINE) + D(5500, 50e6) + B(0),
    "r4": B(R4) + D(450, 0.3) + B(R4) + D(2e6, 0.5),
    "index": B(INDEX) + D(500, 1e5) + B(INDEX) + D(2000e3, 20e6) + B(INDEX) + D(4000, 20e6),
    "tp-expansion": B(SET_TP) + D(673.15, 4e6) + B(PROCESS) + D(0.0025, 0.88) + B(1, 1) + B(PRINT),
    "tp-compression": B(SET_TP) + D(600, 1e6) + B(PROCESS) + D(4, 0.88) + B(0, 0),
    "hp-wet": B(SET_HP) + D(2500e3, 1e5) + B(SET_SP) + D(7000, 1e6),
    "hp-single": B(SET_HP) + D(3000e3, 1e6) + B(SET_SP) + D(1000, 50e6),
    "hp-wet-band": B(SET_HP) + D(2000e3, 611.0),
    "tx-px": B(SET_TX) + D(400, 0.5) + B(SET_PX) + D(1e6, 0.25),
    "solve-key": B(WRITE, T) + D(500) + B(WRITE, P) + D(1e6) + B(SOLVE_KEY, 0) + B(SOLVE_KEY, 200, 4) + b"T, P",
    "solve-pair": B(WRITE, H) + D(3000e3) + B(SOLVE_PAIR, 1) + B(SOLVE_PAIR, 7) + B(18),
    "assign-print": B(WRITE, T0) + D(280) + B(ASSIGN, F) + D(3) + B(SET_TP) + D(500, 1e5) + B(PRINT),
    "extremes": B(SET_TP) + D(float("nan"), float("inf")) + B(SET_HP) + D(1e308, 5e-324)
    + B(R2_REFINE) + D(-1e308, 1e-300) + B(1),
}

os.makedirs("fuzz/corpus/h2o", exist_ok=True)
for name, data in seeds.items():
    with open(os.path.join("fuzz/corpus/h2o", name), "wb") as f:
        f.write(data)
