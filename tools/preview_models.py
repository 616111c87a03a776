#!/usr/bin/env python3
"""Draws every model of assets/Models into one contact sheet, to check a change to
tools/make_models.py without starting the game.

    python3 tools/preview_models.py [OUT.png]   (default: build/models-preview.png)

A small flat-shaded software rasteriser: the camera looks at each model from the front, slightly
from above and from the left, as the game's camera looks into a garage.
"""
import math
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
MODELS = os.path.join(HERE, "..", "assets", "Models")
CELL = 220
COLUMNS = 6


def load(name):
    colours, current = {}, None
    with open(os.path.join(MODELS, name + ".mtl")) as f:
        for line in f:
            parts = line.split()
            if parts[:1] == ["newmtl"]:
                current = parts[1]
            elif parts[:1] == ["Kd"]:
                colours[current] = tuple(float(c) for c in parts[1:4])
    verts, normals, tris, mat = [], [], [], None
    with open(os.path.join(MODELS, name + ".obj")) as f:
        for line in f:
            parts = line.split()
            if not parts:
                continue
            if parts[0] == "v":
                verts.append(tuple(float(c) for c in parts[1:4]))
            elif parts[0] == "vn":
                normals.append(tuple(float(c) for c in parts[1:4]))
            elif parts[0] == "usemtl":
                mat = parts[1]
            elif parts[0] == "f":
                ids = [tuple(int(x) if x else 0 for x in p.split("/")) for p in parts[1:]]
                for k in range(1, len(ids) - 1):
                    tri = [verts[ids[0][0] - 1], verts[ids[k][0] - 1], verts[ids[k + 1][0] - 1]]
                    tris.append((tri, normals[ids[0][2] - 1], colours[mat]))
    return tris


def render(tris, pixels, ox, oy):
    yaw, pitch = math.radians(-25), math.radians(20)
    light = (0.45, 0.75, -0.5)
    ll = math.sqrt(sum(c * c for c in light))
    light = tuple(c / ll for c in light)

    def view(p):
        x, y, z = p
        x, z = x * math.cos(yaw) - z * math.sin(yaw), x * math.sin(yaw) + z * math.cos(yaw)
        y, z = y * math.cos(pitch) - z * math.sin(pitch), y * math.sin(pitch) + z * math.cos(pitch)
        return x, y, z

    projected = [([view(p) for p in tri], n, c) for tri, n, c in tris]
    xs = [p[0] for t, _, _ in projected for p in t]
    ys = [p[1] for t, _, _ in projected for p in t]
    size = max(max(xs) - min(xs), max(ys) - min(ys)) or 1.0
    scale = (CELL - 24) / size
    cx, cy = (max(xs) + min(xs)) / 2, (max(ys) + min(ys)) / 2
    depth = [[1e9] * CELL for _ in range(CELL)]
    for tri, n, colour in projected:
        pts = [((p[0] - cx) * scale + CELL / 2, CELL / 2 - (p[1] - cy) * scale, p[2]) for p in tri]
        (x0, y0, z0), (x1, y1, z1), (x2, y2, z2) = pts
        area = (x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0)
        if abs(area) < 1e-9:
            continue
        shade = 0.35 + 0.65 * max(0.0, sum(a * b for a, b in zip(n, light)))
        rgb = tuple(min(255, int(255 * c * shade)) for c in colour)
        for y in range(max(0, int(min(y0, y1, y2))), min(CELL, int(max(y0, y1, y2)) + 1)):
            for x in range(max(0, int(min(x0, x1, x2))), min(CELL, int(max(x0, x1, x2)) + 1)):
                px, py = x + 0.5, y + 0.5
                w0 = ((x1 - px) * (y2 - py) - (x2 - px) * (y1 - py)) / area
                w1 = ((x2 - px) * (y0 - py) - (x0 - px) * (y2 - py)) / area
                w2 = 1 - w0 - w1
                if w0 < 0 or w1 < 0 or w2 < 0:
                    continue
                z = w0 * z0 + w1 * z1 + w2 * z2
                if z < depth[y][x]:
                    depth[y][x] = z
                    pixels[oy + y][ox + x] = rgb


def write_png(path, pixels):
    height, width = len(pixels), len(pixels[0])
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in pixels)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "build", "models-preview.png")
    names = sorted(n[:-4] for n in os.listdir(MODELS) if n.endswith(".obj"))
    rows = (len(names) + COLUMNS - 1) // COLUMNS
    pixels = [[(43, 54, 85)] * (CELL * COLUMNS) for _ in range(CELL * rows)]
    for i, name in enumerate(names):
        render(load(name), pixels, (i % COLUMNS) * CELL, (i // COLUMNS) * CELL)
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    write_png(out, pixels)
    print("wrote", out, "with", ", ".join(names))


if __name__ == "__main__":
    main()
