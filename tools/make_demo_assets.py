#!/usr/bin/env python3
"""Writes the demo scene's sounds and sprites into assets/ using only the standard library.

    python3 tools/make_demo_assets.py

Sounds: 16-bit mono WAV at 22050 Hz. Sprites: 8-bit RGBA PNG. The output is deterministic, so
running it again leaves the committed files unchanged.
"""
import math
import os
import random
import struct
import wave
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
RATE = 22050


def write_wav(name, samples):
    path = os.path.join(ROOT, "Sounds", name)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32000)) for s in samples))
    print("wrote", os.path.relpath(path))


def coin():
    # Two bright notes, the second a fourth higher, each with a quick decay.
    out = []
    for freq, length in ((987.77, 0.08), (1318.51, 0.28)):
        n = int(RATE * length)
        for i in range(n):
            t = i / RATE
            env = math.exp(-t * 9.0) * min(1.0, i / 40.0)
            out.append(0.5 * env * (math.sin(2 * math.pi * freq * t) + 0.3 * math.sin(4 * math.pi * freq * t)))
    return out


def tap():
    # A short band-limited noise click.
    rng = random.Random(7)
    out, prev = [], 0.0
    for i in range(int(RATE * 0.06)):
        t = i / RATE
        prev = 0.6 * prev + 0.4 * rng.uniform(-1.0, 1.0)
        out.append(0.8 * prev * math.exp(-t * 70.0) + 0.3 * math.sin(2 * math.pi * 320 * t) * math.exp(-t * 50.0))
    return out


def write_png(name, width, height, pixel):
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(bytes(max(0, min(255, int(round(c * 255)))) for c in pixel(x + 0.5, y + 0.5)))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    png += chunk(b"IEND", b"")
    path = os.path.join(ROOT, "Sprites", name)
    with open(path, "wb") as f:
        f.write(png)
    print("wrote", os.path.relpath(path))


def coin_pixel(size):
    def pixel(x, y):
        cx = cy = size / 2
        d = math.hypot(x - cx, y - cy) / (size / 2)
        alpha = max(0.0, min(1.0, (1.0 - d) * size / 2))
        if d > 0.78:  # rim
            shade = 0.75 + 0.25 * (cy - y) / size
            return (0.80 * shade, 0.55 * shade, 0.10 * shade, alpha)
        # Face: lighter towards the top left, with a darker '$'-like bar and S-curve.
        light = 0.85 + 0.3 * ((cx - x) + (cy - y)) / size
        u, v = (x - cx) / (size / 2), (y - cy) / (size / 2)
        bar = abs(u) < 0.07 and abs(v) < 0.62
        s_curve = abs(math.hypot(u, v + 0.22) - 0.24) < 0.07 and (u < 0.1 or v < -0.22)
        s_curve |= abs(math.hypot(u, v - 0.22) - 0.24) < 0.07 and (u > -0.1 or v > 0.22)
        if bar or s_curve:
            return (0.62, 0.40, 0.05, alpha)
        return (min(1.0, 1.0 * light), min(1.0, 0.80 * light), 0.25 * light, alpha)
    return pixel


def crate_pixel(size):
    def pixel(x, y):
        border = size * 0.1
        u, v = x / size, y / size
        plank = int(v * 5) % 2
        grain = 0.06 * math.sin(u * 40 + math.sin(v * 9) * 3)
        base = (0.62 + grain - 0.05 * plank, 0.42 + grain - 0.04 * plank, 0.22 + grain * 0.5)
        on_frame = x < border or y < border or x > size - border or y > size - border
        on_brace = abs(x - y) < border * 0.7 or abs(x + y - size) < border * 0.7
        if on_frame or on_brace:
            base = (base[0] * 0.7, base[1] * 0.7, base[2] * 0.7)
        return (*base, 1.0)
    return pixel


def main():
    os.makedirs(os.path.join(ROOT, "Sounds"), exist_ok=True)
    os.makedirs(os.path.join(ROOT, "Sprites"), exist_ok=True)
    write_wav("coin.wav", coin())
    write_wav("tap.wav", tap())
    write_png("coin.png", 128, 128, coin_pixel(128))
    write_png("crate.png", 128, 128, crate_pixel(128))


if __name__ == "__main__":
    main()
