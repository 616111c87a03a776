#!/usr/bin/env python3
"""Writes the game's low-poly models as Wavefront OBJ + MTL into assets/Models/.

    python3 tools/make_models.py

Every model is put together from a few solids (boxes, cylinders, lathes, tori), one flat colour
per material and a handful of materials per model, so it reads at a glance on a phone and costs
little to draw. Coordinates are the engine's: X right, Y up, Z away from the camera, in metres;
an item stands on the floor at y = 0, centred on x = z = 0. Faces wind counter-clockwise about
their outward normal and carry that normal, so the models are flat-shaded as they are.

Besides the models, assets/Models/bounds.json lists each model's axis-aligned box, which the
item templates use for their colliders. The output is deterministic: running the script again
leaves the committed files unchanged.

The game reads each model's packed form (Safe.mesh beside Safe.obj), which build/pack-models
writes from the OBJ and MTL: this script runs it when it has been built, and the test suite fails
while a packed form is older than its model.
"""
import json
import math
import os
import subprocess

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "Models")


# ---- a tiny solid modeller -------------------------------------------------------------------

def _sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def _dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def _norm(a):
    length = math.sqrt(_dot(a, a))
    return (a[0] / length, a[1] / length, a[2] / length) if length > 1e-12 else (0.0, 1.0, 0.0)


def _newell(points):
    nx = ny = nz = 0.0
    for i, p in enumerate(points):
        q = points[(i + 1) % len(points)]
        nx += (p[1] - q[1]) * (p[2] + q[2])
        ny += (p[2] - q[2]) * (p[0] + q[0])
        nz += (p[0] - q[0]) * (p[1] + q[1])
    return _norm((nx, ny, nz))


def _rotation(euler):
    """Rotation matrix for Euler angles in degrees, applied Z, then X, then Y."""
    x, y, z = (math.radians(a) for a in euler)
    cx, sx, cy, sy, cz, sz = math.cos(x), math.sin(x), math.cos(y), math.sin(y), math.cos(z), math.sin(z)
    rz = ((cz, -sz, 0), (sz, cz, 0), (0, 0, 1))
    rx = ((1, 0, 0), (0, cx, -sx), (0, sx, cx))
    ry = ((cy, 0, sy), (0, 1, 0), (-sy, 0, cy))

    def mul(a, b):
        return tuple(tuple(sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3)) for i in range(3))

    return mul(ry, mul(rx, rz))


class Model:
    def __init__(self, name):
        self.name = name
        self.materials = {}  # name -> (r, g, b) in 0..1
        self.faces = []  # (material, [points], normal)
        self.stack = [((1, 0, 0), (0, 1, 0), (0, 0, 1)), ]
        self.offsets = [(0.0, 0.0, 0.0)]

    def material(self, name, hex_colour):
        h = hex_colour.lstrip("#")
        self.materials[name] = tuple(int(h[i:i + 2], 16) / 255.0 for i in (0, 2, 4))
        return name

    # Parts are placed by a translation and an Euler rotation about their own origin.
    def _apply(self, p, at, rot):
        m = _rotation(rot)
        q = tuple(m[i][0] * p[0] + m[i][1] * p[1] + m[i][2] * p[2] for i in range(3))
        return (q[0] + at[0], q[1] + at[1], q[2] + at[2])

    def polygon(self, mat, points, outward, at=(0, 0, 0), rot=(0, 0, 0)):
        pts = [self._apply(p, at, rot) for p in points]
        ref = self._apply(outward, (0, 0, 0), rot)
        n = _newell(pts)
        if _dot(n, ref) < 0:
            pts.reverse()
            n = (-n[0], -n[1], -n[2])
        self.faces.append((mat, pts, n))

    def box(self, mat, size, at=(0, 0, 0), rot=(0, 0, 0), base=False):
        """A box of the given size centred on `at` (or standing on it when base is true)."""
        sx, sy, sz = (s / 2.0 for s in size)
        oy = sy if base else 0.0
        corners = [(x, y + oy, z) for x in (-sx, sx) for y in (-sy, sy) for z in (-sz, sz)]
        faces = [((0, 1, 3, 2), (-1, 0, 0)), ((4, 5, 7, 6), (1, 0, 0)), ((0, 1, 5, 4), (0, -1, 0)),
                 ((2, 3, 7, 6), (0, 1, 0)), ((0, 2, 6, 4), (0, 0, -1)), ((1, 3, 7, 5), (0, 0, 1))]
        for idx, n in faces:
            self.polygon(mat, [corners[i] for i in idx], n, at, rot)

    def cylinder(self, mat, radius, height, segments=10, at=(0, 0, 0), rot=(0, 0, 0), top=None,
                 caps=True):
        """A cylinder (or frustum, with a top radius) standing on `at`, its axis along +Y."""
        top = radius if top is None else top
        ring = [(math.cos(2 * math.pi * i / segments), math.sin(2 * math.pi * i / segments))
                for i in range(segments)]
        slope = (radius - top) / height if height else 0.0
        for i in range(segments):
            (c0, s0), (c1, s1) = ring[i], ring[(i + 1) % segments]
            cm, sm = (c0 + c1) / 2, (s0 + s1) / 2
            self.polygon(mat, [(radius * c0, 0, radius * s0), (radius * c1, 0, radius * s1),
                               (top * c1, height, top * s1), (top * c0, height, top * s0)],
                         (cm, slope, sm), at, rot)
        if caps:
            self.polygon(mat, [(radius * c, 0, radius * s) for c, s in ring], (0, -1, 0), at, rot)
            if top > 0:
                self.polygon(mat, [(top * c, height, top * s) for c, s in ring], (0, 1, 0), at, rot)

    def lathe(self, mat, profile, segments=12, at=(0, 0, 0), rot=(0, 0, 0)):
        """Revolves a profile of (radius, height) points, bottom to top, about +Y."""
        ring = [(math.cos(2 * math.pi * i / segments), math.sin(2 * math.pi * i / segments))
                for i in range(segments)]
        for k in range(len(profile) - 1):
            (r0, y0), (r1, y1) = profile[k], profile[k + 1]
            nr, ny = (y1 - y0), -(r1 - r0)
            for i in range(segments):
                (c0, s0), (c1, s1) = ring[i], ring[(i + 1) % segments]
                cm, sm = (c0 + c1) / 2, (s0 + s1) / 2
                pts = [(r0 * c0, y0, r0 * s0), (r0 * c1, y0, r0 * s1), (r1 * c1, y1, r1 * s1),
                       (r1 * c0, y1, r1 * s0)]
                if r0 < 1e-9:
                    pts = pts[1:]
                elif r1 < 1e-9:
                    pts = pts[:3]
                self.polygon(mat, pts, (cm * nr, ny, sm * nr), at, rot)
        if profile[0][0] > 1e-9:
            r, y = profile[0]
            self.polygon(mat, [(r * c, y, r * s) for c, s in ring], (0, -1, 0), at, rot)
        if profile[-1][0] > 1e-9:
            r, y = profile[-1]
            self.polygon(mat, [(r * c, y, r * s) for c, s in ring], (0, 1, 0), at, rot)

    def torus(self, mat, radius, tube, major=14, minor=6, at=(0, 0, 0), rot=(0, 0, 0), arc=360.0):
        """A ring lying in the XZ plane around `at`; arc below 360 gives an open handle."""
        closed = arc >= 360.0
        steps = major if closed else max(2, int(major * arc / 360.0))
        for i in range(steps):
            a0 = math.radians(arc) * i / (major if closed else steps)
            a1 = math.radians(arc) * (i + 1) / (major if closed else steps)
            for j in range(minor):
                b0, b1 = 2 * math.pi * j / minor, 2 * math.pi * (j + 1) / minor

                def p(a, b):
                    r = radius + tube * math.cos(b)
                    return (r * math.cos(a), tube * math.sin(b), r * math.sin(a))

                am, bm = (a0 + a1) / 2, (b0 + b1) / 2
                out = (math.cos(bm) * math.cos(am), math.sin(bm), math.cos(bm) * math.sin(am))
                self.polygon(mat, [p(a0, b0), p(a1, b0), p(a1, b1), p(a0, b1)], out, at, rot)

    def bounds(self):
        xs = [p[0] for _, pts, _ in self.faces for p in pts]
        ys = [p[1] for _, pts, _ in self.faces for p in pts]
        zs = [p[2] for _, pts, _ in self.faces for p in pts]
        return [round(min(xs), 4), round(min(ys), 4), round(min(zs), 4)], \
               [round(max(xs), 4), round(max(ys), 4), round(max(zs), 4)]

    def write(self):
        obj = [f"# {self.name}: made by tools/make_models.py", f"mtllib {self.name}.mtl"]
        index = {}
        verts, normals, lines = [], [], []
        for mat in self.materials:
            faces = [f for f in self.faces if f[0] == mat]
            if not faces:
                continue
            lines.append(f"usemtl {mat}")
            for _, pts, n in faces:
                normals.append(n)
                ni = len(normals)
                ids = []
                for p in pts:
                    key = tuple(round(c, 5) for c in p)
                    if key not in index:
                        verts.append(key)
                        index[key] = len(verts)
                    ids.append(index[key])
                lines.append("f " + " ".join(f"{i}//{ni}" for i in ids))
        obj += [f"v {x:.5f} {y:.5f} {z:.5f}".replace("-0.00000", "0.00000") for x, y, z in verts]
        obj += [f"vn {x:.4f} {y:.4f} {z:.4f}".replace("-0.0000", "0.0000") for x, y, z in normals]
        obj += lines
        with open(os.path.join(ROOT, self.name + ".obj"), "w", newline="\n") as f:
            f.write("\n".join(obj) + "\n")
        mtl = [f"# {self.name}: made by tools/make_models.py"]
        for mat, (r, g, b) in self.materials.items():
            mtl += ["", f"newmtl {mat}", f"Kd {r:.4f} {g:.4f} {b:.4f}", "Ka 0 0 0", "Ks 0 0 0", "d 1"]
        with open(os.path.join(ROOT, self.name + ".mtl"), "w", newline="\n") as f:
            f.write("\n".join(mtl) + "\n")


# ---- junk ------------------------------------------------------------------------------------

def cardboard_box():
    m = Model("CardboardBox")
    card, dark, tape = m.material("card", "#B9895A"), m.material("card_dark", "#94693F"), m.material("tape", "#D9C39A")
    m.box(card, (0.6, 0.42, 0.46), base=True)
    m.box(tape, (0.62, 0.02, 0.1), at=(0, 0.425, 0))
    # Two open flaps leaning out.
    m.box(dark, (0.6, 0.015, 0.22), at=(0, 0.46, -0.3), rot=(-35, 0, 0))
    m.box(dark, (0.6, 0.015, 0.22), at=(0, 0.46, 0.3), rot=(35, 0, 0))
    return m


def garden_hose():
    m = Model("GardenHose")
    hose, reel, nozzle = m.material("hose", "#3FA34D"), m.material("reel", "#2F3A4A"), m.material("nozzle", "#F2C14E")
    for k in range(4):
        m.torus(hose, 0.24 - 0.015 * (k % 2), 0.035, major=16, minor=5, at=(0, 0.04 + 0.065 * k, 0))
    m.cylinder(reel, 0.12, 0.3, segments=8)
    m.cylinder(nozzle, 0.035, 0.18, segments=6, at=(0.27, 0.05, -0.05), rot=(0, 0, -80))
    return m


def old_tyre():
    m = Model("OldTyre")
    rubber, hub = m.material("rubber", "#2B2B2E"), m.material("hub", "#8A8F98")
    m.torus(rubber, 0.26, 0.11, major=16, minor=7, at=(0, 0.37, 0), rot=(90, 0, 0))
    m.cylinder(hub, 0.16, 0.14, segments=10, at=(0, 0.37, -0.07), rot=(90, 0, 0))
    return m


def paint_cans():
    m = Model("PaintCans")
    tin, red, blue, yellow = (m.material("tin", "#B8BEC6"), m.material("paint_red", "#D64545"),
                              m.material("paint_blue", "#3C6FD1"), m.material("paint_yellow", "#F0C419"))
    for (x, z, colour, h) in ((-0.16, 0.02, red, 0.26), (0.16, -0.04, blue, 0.26), (0.0, 0.18, yellow, 0.2)):
        m.cylinder(tin, 0.12, h, segments=10, at=(x, 0, z))
        m.cylinder(colour, 0.123, 0.1, segments=10, at=(x, h * 0.35, z), caps=False)
        m.cylinder(colour, 0.1, 0.012, segments=10, at=(x, h, z))
    return m


def rusty_bucket():
    m = Model("RustyBucket")
    rust, dark, wire = m.material("rust", "#A0522D"), m.material("rust_dark", "#6E3A1E"), m.material("wire", "#5B5B5B")
    m.cylinder(rust, 0.15, 0.32, segments=10, top=0.2, caps=False)
    m.cylinder(dark, 0.15, 0.01, segments=10)
    m.cylinder(dark, 0.205, 0.03, segments=10, at=(0, 0.3, 0), top=0.205, caps=False)
    m.torus(wire, 0.19, 0.01, major=12, minor=4, at=(0, 0.32, 0), rot=(90, 0, 0), arc=180)
    return m


def broken_chair():
    m = Model("BrokenChair")
    wood, dark = m.material("wood", "#9C6B3C"), m.material("wood_dark", "#6F4A27")
    m.box(wood, (0.46, 0.05, 0.44), at=(0, 0.44, 0), rot=(0, 0, -6))
    for x, z, h in ((-0.19, -0.18, 0.44), (0.19, -0.18, 0.38), (-0.19, 0.18, 0.44)):
        m.box(dark, (0.05, h, 0.05), at=(x, 0, z), base=True)
    m.box(dark, (0.05, 0.42, 0.05), at=(0.3, 0.03, 0.1), rot=(0, 30, 85))  # the broken leg
    m.box(wood, (0.46, 0.42, 0.05), at=(0, 0.7, 0.2), rot=(-14, 0, -6))
    return m


def desk_lamp():
    m = Model("DeskLamp")
    base, arm, shade, bulb = (m.material("base", "#2F3A4A"), m.material("arm", "#8A8F98"),
                              m.material("shade", "#2DBE60"), m.material("bulb", "#FFF3C4"))
    m.cylinder(base, 0.14, 0.04, segments=10)
    m.box(arm, (0.03, 0.34, 0.03), at=(0, 0.04, 0), rot=(0, 0, 20), base=True)
    m.box(arm, (0.03, 0.3, 0.03), at=(-0.11, 0.34, 0), rot=(0, 0, -60), base=True)
    m.cylinder(shade, 0.13, 0.16, segments=10, top=0.04, at=(0.17, 0.34, 0), rot=(0, 0, 150))
    m.cylinder(bulb, 0.05, 0.04, segments=8, at=(0.17, 0.33, 0))
    return m


def toolbox():
    m = Model("Toolbox")
    red, metal, dark = m.material("red", "#D63A2F"), m.material("metal", "#B8BEC6"), m.material("dark", "#3A3A3A")
    m.box(red, (0.56, 0.24, 0.26), base=True)
    m.box(dark, (0.57, 0.02, 0.27), at=(0, 0.2, 0))
    m.box(metal, (0.08, 0.05, 0.02), at=(0, 0.14, -0.135))
    for x in (-0.14, 0.14):
        m.box(dark, (0.03, 0.08, 0.03), at=(x, 0.24, 0), base=True)
    m.box(dark, (0.31, 0.03, 0.03), at=(0, 0.32, 0), base=True)
    return m


def wooden_crate():
    m = Model("WoodenCrate")
    plank, dark, gap = m.material("plank", "#C9A36A"), m.material("plank_dark", "#8E6B3D"), m.material("gap", "#4A3520")
    m.box(gap, (0.54, 0.5, 0.54), base=True)
    for y in (0.02, 0.18, 0.34):
        m.box(plank, (0.57, 0.14, 0.57), at=(0, y, 0), base=True)
    for x in (-0.27, 0.27):
        for z in (-0.27, 0.27):
            m.box(dark, (0.07, 0.52, 0.07), at=(x, 0, z), base=True)
    m.box(dark, (0.6, 0.05, 0.6), at=(0, 0.49, 0), base=True)
    m.box(dark, (0.06, 0.62, 0.03), at=(0, 0.25, -0.29), rot=(0, 0, 42))  # the diagonal brace
    return m


# ---- finds -----------------------------------------------------------------------------------

def bicycle():
    m = Model("Bicycle")
    tyre, frame, seat, metal = (m.material("tyre", "#222226"), m.material("frame", "#E63946"),
                                m.material("seat", "#2F2F33"), m.material("metal", "#C9CED6"))
    for x in (-0.5, 0.5):
        m.torus(tyre, 0.3, 0.035, major=16, minor=5, at=(x, 0.335, 0), rot=(90, 0, 0))
        m.cylinder(metal, 0.05, 0.06, segments=6, at=(x, 0.335, -0.03), rot=(90, 0, 0))
    # Frame tubes: rear triangle, top tube, down tube, fork.
    def tube(a, b, mat=frame, r=0.025):
        dx, dy = b[0] - a[0], b[1] - a[1]
        length = math.hypot(dx, dy)
        angle = math.degrees(math.atan2(dx, dy))
        m.box(mat, (r * 2, length, r * 2), at=(a[0], a[1], 0), rot=(0, 0, -angle), base=True)

    hub_r, hub_f, crank, seat_top, head = (-0.5, 0.335), (0.5, 0.335), (-0.02, 0.3), (-0.12, 0.78), (0.36, 0.78)
    tube(hub_r, crank)
    tube(hub_r, seat_top)
    tube(crank, seat_top)
    tube(seat_top, head)
    tube(crank, head)
    tube(hub_f, (0.4, 0.9))
    m.box(seat, (0.22, 0.05, 0.1), at=(-0.14, 0.84, 0))
    m.box(metal, (0.04, 0.04, 0.46), at=(0.4, 0.92, 0))
    m.cylinder(metal, 0.06, 0.03, segments=8, at=(-0.02, 0.3, -0.04), rot=(90, 0, 0))
    return m


def television():
    m = Model("Television")
    case, screen, knob, leg = (m.material("case", "#6B4F3A"), m.material("screen", "#2C3E63"),
                               m.material("knob", "#D9C39A"), m.material("leg", "#2F2F33"))
    m.box(case, (0.66, 0.5, 0.5), at=(0, 0.12, 0), base=True)
    m.box(screen, (0.44, 0.36, 0.02), at=(-0.06, 0.19, -0.25), base=True)
    for y in (0.46, 0.34):
        m.cylinder(knob, 0.03, 0.03, segments=8, at=(0.24, y, -0.28), rot=(90, 0, 0))
    for x in (-0.26, 0.26):
        for z in (-0.18, 0.18):
            m.box(leg, (0.04, 0.12, 0.04), at=(x, 0, z), base=True)
    m.box(leg, (0.015, 0.36, 0.015), at=(-0.05, 0.62, 0.05), rot=(0, 0, 30), base=True)
    m.box(leg, (0.015, 0.36, 0.015), at=(0.05, 0.62, 0.05), rot=(0, 0, -30), base=True)
    return m


def vintage_radio():
    m = Model("VintageRadio")
    wood, cloth, dial, knob = (m.material("wood", "#8B5A2B"), m.material("cloth", "#E3CFA3"),
                               m.material("dial", "#FFC93C"), m.material("knob", "#3A2A1E"))
    m.box(wood, (0.5, 0.28, 0.24), base=True)
    m.cylinder(wood, 0.25, 0.24, segments=14, at=(0, 0.28, -0.12), rot=(90, 0, 0), caps=True)
    m.cylinder(cloth, 0.17, 0.01, segments=14, at=(0, 0.3, -0.13), rot=(90, 0, 0))
    m.box(dial, (0.3, 0.05, 0.01), at=(0, 0.11, -0.125))
    for x in (-0.17, 0.17):
        m.cylinder(knob, 0.03, 0.03, segments=8, at=(x, 0.05, -0.15), rot=(90, 0, 0))
    return m


def record_player():
    m = Model("RecordPlayer")
    case, top, platter, arm = (m.material("case", "#A0522D"), m.material("deck", "#EDE6D6"),
                               m.material("platter", "#8A8F98"), m.material("arm", "#C9CED6"))
    m.box(case, (0.56, 0.14, 0.44), base=True)
    m.box(top, (0.52, 0.02, 0.4), at=(0, 0.14, 0), base=True)
    m.cylinder(platter, 0.17, 0.035, segments=16, at=(-0.06, 0.16, 0))
    # The arm lies level with the platter's top, beside it: a record set on the platter is then
    # on top of the player, and nothing reaches into it.
    m.cylinder(arm, 0.025, 0.035, segments=6, at=(0.2, 0.16, -0.12))
    m.box(arm, (0.02, 0.02, 0.26), at=(0.17, 0.185, 0.0), rot=(0, 15, 0))
    return m


def vinyl_record():
    m = Model("VinylRecord")
    vinyl, label = m.material("vinyl", "#151518"), m.material("label", "#E63946")
    m.cylinder(vinyl, 0.15, 0.01, segments=16)
    m.cylinder(label, 0.05, 0.012, segments=10)
    return m


def electric_guitar():
    m = Model("ElectricGuitar")
    body, neck, head, pick, stand = (m.material("body", "#2DBE60"), m.material("neck", "#C9A36A"),
                                     m.material("head", "#3A2A1E"), m.material("pickguard", "#F4F1EA"),
                                     m.material("stand", "#2F2F33"))
    # The guitar leans back on a small stand; parts are placed on its own upright axis first.
    lean = (-12, 0, 0)
    def part(fn, *args, at=(0, 0, 0), rot=(0, 0, 0), **kw):
        tilt = _rotation(lean)
        p = tuple(tilt[i][0] * at[0] + tilt[i][1] * at[1] + tilt[i][2] * at[2] for i in range(3))
        fn(*args, at=(p[0], p[1] + 0.08, p[2] + 0.05), rot=(rot[0] + lean[0], rot[1], rot[2]), **kw)

    part(m.cylinder, body, 0.23, 0.07, segments=12, at=(0, 0.25, -0.035), rot=(90, 0, 0))
    part(m.cylinder, body, 0.18, 0.07, segments=12, at=(0.02, 0.5, -0.035), rot=(90, 0, 0))
    part(m.cylinder, pick, 0.1, 0.075, segments=10, at=(-0.06, 0.3, -0.038), rot=(90, 0, 0))
    part(m.box, neck, (0.07, 0.5, 0.04), at=(0, 0.55, -0.01), base=True)
    part(m.box, head, (0.1, 0.18, 0.04), at=(0, 1.05, -0.01), base=True)
    m.box(stand, (0.34, 0.04, 0.3), base=True, at=(0, 0, 0.06))
    m.box(stand, (0.04, 0.34, 0.04), at=(0, 0.02, 0.2), rot=(-20, 0, 0), base=True)
    return m


def antique_vase():
    m = Model("AntiqueVase")
    porcelain, blue, gold = m.material("porcelain", "#F4F1EA"), m.material("blue", "#2E5EAA"), m.material("gold", "#FFC93C")
    m.lathe(blue, [(0.1, 0.0), (0.13, 0.04)], segments=14)
    m.lathe(porcelain, [(0.13, 0.04), (0.2, 0.16), (0.21, 0.24)], segments=14)
    m.lathe(blue, [(0.21, 0.24), (0.18, 0.36), (0.1, 0.46)], segments=14)
    m.lathe(porcelain, [(0.1, 0.46), (0.08, 0.54), (0.12, 0.6)], segments=14)
    m.lathe(gold, [(0.12, 0.6), (0.125, 0.62), (0.0, 0.62)], segments=14)
    return m


def oil_painting():
    m = Model("OilPainting")
    frame, sky, hill, sun, field, easel = (m.material("frame", "#D4A017"), m.material("sky", "#7EC8E3"),
                                           m.material("hill", "#3E8E41"), m.material("sun", "#FF9F1C"),
                                           m.material("field", "#C8D96F"), m.material("easel", "#6F4A27"))
    tilt = (-12, 0, 0)
    cx, cy, cz = 0.0, 0.72, 0.0
    m.box(frame, (0.76, 0.6, 0.05), at=(cx, cy, cz), rot=tilt)
    def on_canvas(mat, pts):
        r = _rotation(tilt)
        world = []
        for x, y in pts:
            p = (x, y, -0.028)
            q = tuple(r[i][0] * p[0] + r[i][1] * p[1] + r[i][2] * p[2] for i in range(3))
            world.append((q[0] + cx, q[1] + cy, q[2] + cz))
        out = tuple(r[i][2] * -1 for i in range(3))
        m.polygon(mat, world, out)
    on_canvas(sky, [(-0.32, -0.04), (0.32, -0.04), (0.32, 0.25), (-0.32, 0.25)])
    on_canvas(field, [(-0.32, -0.25), (0.32, -0.25), (0.32, -0.1), (-0.32, -0.1)])
    on_canvas(hill, [(-0.32, -0.1), (0.32, -0.1), (0.32, 0.02), (0.12, 0.1), (-0.1, 0.0), (-0.32, 0.06)])
    on_canvas(sun, [(0.14 + 0.06 * math.cos(a * math.pi / 4), 0.16 + 0.06 * math.sin(a * math.pi / 4))
                    for a in range(8)])
    for x in (-0.28, 0.28):
        m.box(easel, (0.04, 0.98, 0.04), at=(x, 0, 0.06), rot=(-10, 0, 0), base=True)
    m.box(easel, (0.04, 0.9, 0.04), at=(0, 0, 0.28), rot=(18, 0, 0), base=True)
    m.box(easel, (0.7, 0.04, 0.08), at=(0, 0.42, -0.02))
    return m


def gold_trophy():
    m = Model("GoldTrophy")
    gold, base, plate = m.material("gold", "#FFC93C"), m.material("base", "#3A2A1E"), m.material("plate", "#E8E8E8")
    m.box(base, (0.26, 0.1, 0.26), base=True)
    m.box(plate, (0.14, 0.05, 0.01), at=(0, 0.05, -0.131))
    m.lathe(gold, [(0.1, 0.1), (0.05, 0.14), (0.03, 0.26), (0.06, 0.3), (0.15, 0.38), (0.17, 0.52),
                   (0.16, 0.54), (0.0, 0.54)], segments=14)
    for x, rot in ((-0.18, (90, 0, 0)), (0.18, (90, 0, 0))):
        m.torus(gold, 0.06, 0.015, major=10, minor=4, at=(x, 0.44, 0), rot=rot)
    return m


def arcade_cabinet():
    m = Model("ArcadeCabinet")
    body, side, screen, marquee, buttons, panel = (
        m.material("body", "#1F2A44"), m.material("side", "#6A3FD1"), m.material("screen", "#2DBE60"),
        m.material("marquee", "#FF9F1C"), m.material("buttons", "#E63946"), m.material("panel", "#2B2B2E"))
    m.box(body, (0.66, 1.7, 0.66), base=True)
    for x in (-0.34, 0.34):
        m.box(side, (0.03, 1.74, 0.7), at=(x, 0, 0), base=True)
    m.box(marquee, (0.62, 0.2, 0.04), at=(0, 1.55, -0.34))
    m.box(screen, (0.5, 0.42, 0.03), at=(0, 1.18, -0.33), rot=(-12, 0, 0))
    m.box(panel, (0.64, 0.06, 0.3), at=(0, 0.9, -0.42), rot=(12, 0, 0))
    for i, x in enumerate((-0.18, 0.02, 0.12, 0.22)):
        if i == 0:
            m.cylinder(panel, 0.015, 0.09, segments=6, at=(x, 0.92, -0.44))
            m.lathe(buttons, [(0.035, 1.01), (0.04, 1.04), (0.0, 1.06)], segments=8, at=(x, 0, -0.44))
        else:
            m.cylinder(buttons, 0.028, 0.03, segments=8, at=(x, 0.93, -0.44))
    return m


def safe():
    m = Model("Safe")
    steel, door, dial, handle = (m.material("steel", "#4A5060"), m.material("door", "#5C6478"),
                                 m.material("dial", "#FFC93C"), m.material("handle", "#C9CED6"))
    m.box(steel, (0.7, 0.78, 0.62), base=True)
    m.box(door, (0.58, 0.66, 0.03), at=(0, 0.39, -0.315))
    m.cylinder(dial, 0.07, 0.04, segments=12, at=(-0.08, 0.46, -0.37), rot=(90, 0, 0))
    m.box(handle, (0.2, 0.03, 0.04), at=(0.12, 0.32, -0.34))
    m.box(handle, (0.03, 0.12, 0.04), at=(0.2, 0.32, -0.34))
    for x in (-0.3, 0.3):
        m.box(steel, (0.08, 0.04, 0.56), at=(x, 0, 0), base=True)
    return m


def jewellery_box():
    m = Model("JewelleryBox")
    velvet, trim, gem = m.material("velvet", "#7B2D8E"), m.material("trim", "#FFC93C"), m.material("gem", "#4FD1C5")
    m.box(velvet, (0.24, 0.1, 0.16), base=True)
    m.box(trim, (0.25, 0.02, 0.17), at=(0, 0.1, 0), base=True)
    m.box(velvet, (0.24, 0.05, 0.16), at=(0, 0.12, 0), base=True)
    m.lathe(gem, [(0.0, 0.17), (0.03, 0.185), (0.0, 0.2)], segments=6)
    return m


# ---- the garages -----------------------------------------------------------------------------
# A garage is a shell (floor, walls, ceiling, frame) and a roll-up door of slats that rises out of
# view; the three looks share the dimensions below so the camera frames each the same way.
WIDTH, HEIGHT, DEPTH = 4.4, 2.6, 3.6


def garage_shell(name, wall_hex, trim_hex, floor_hex, style):
    m = Model(name)
    wall, trim, floor, dark = (m.material("wall", wall_hex), m.material("trim", trim_hex),
                               m.material("floor", floor_hex), m.material("shadow", "#202124"))
    w, h, d = WIDTH, HEIGHT, DEPTH
    m.box(floor, (w + 0.6, 0.1, d + 0.6), at=(0, -0.05, d / 2 - 0.1))
    m.box(dark, (w, 0.01, 0.3), at=(0, 0.005, 0.05))  # the worn strip where the door meets the floor
    # Back wall, side walls and ceiling, seen from inside.
    if style == "planks":
        for i in range(10):
            y = i * h / 10
            m.box(wall if i % 2 else trim, (w, h / 10, 0.1), at=(0, y, d), base=True)
        for x in (-w / 2, w / 2):
            for i in range(10):
                m.box(wall if i % 2 else trim, (0.1, h / 10, d), at=(x, i * h / 10, d / 2), base=True)
    elif style == "corrugated":
        ribs = 16
        for i in range(ribs):
            x = -w / 2 + (i + 0.5) * w / ribs
            m.box(wall if i % 2 else trim, (w / ribs, h, 0.1 if i % 2 else 0.16), at=(x, 0, d), base=True)
        for side in (-1, 1):
            for i in range(12):
                z = (i + 0.5) * d / 12
                m.box(wall if i % 2 else trim, (0.1 if i % 2 else 0.16, h, d / 12), at=(side * w / 2, 0, z), base=True)
    else:
        m.box(wall, (w, h, 0.1), at=(0, 0, d), base=True)
        for x in (-w / 2, w / 2):
            m.box(wall, (0.1, h, d), at=(x, 0, d / 2), base=True)
        m.box(trim, (w, 0.12, 0.02), at=(0, 0.0, d - 0.06), base=True)  # skirting
        # A shelf on the back wall.
        m.box(trim, (1.6, 0.05, 0.3), at=(-1.1, 1.5, d - 0.2))
    m.box(wall, (w + 0.2, 0.1, d), at=(0, h, d / 2), base=True)
    # The front of the building: a facade above and beside the opening, which the raised door
    # slides up behind, and a frame around the opening.
    front = m.material("front", wall_hex)
    m.box(front, (w + 3.6, 3.9, 0.2), at=(0, h + 0.4, -0.25), base=True)
    for side in (-1, 1):
        m.box(front, (1.5, h + 0.4, 0.2), at=(side * (w / 2 + 1.05), 0, -0.25), base=True)
    for x in (-w / 2 - 0.15, w / 2 + 0.15):
        m.box(trim, (0.3, h + 0.3, 0.3), at=(x, 0, -0.3), base=True)
    m.box(trim, (w + 0.6, 0.4, 0.3), at=(0, h, -0.3), base=True)
    # A lamp on the ceiling.
    m.box(m.material("lamp", "#FFF3C4"), (0.8, 0.04, 0.12), at=(0, h - 0.03, d / 2))
    return m


def garage_door(name, hex_colour, dark_hex):
    # The grooves between slats are dark bands in the door's face, not gaps: a gap's lit upper
    # edge is thinner than a pixel from the street and shimmers as the camera moves.
    m = Model(name)
    slat, groove, handle = m.material("slat", hex_colour), m.material("groove", dark_hex), m.material("handle", "#C9CED6")
    slats, band, front = 9, 0.04, -0.03
    m.box(slat, (WIDTH, HEIGHT, 0.06), at=(0, 0, 0), base=True)
    for i in range(1, slats):
        y = i * HEIGHT / slats
        m.polygon(groove, [(-WIDTH / 2, y - band / 2, front - 0.002), (WIDTH / 2, y - band / 2, front - 0.002),
                           (WIDTH / 2, y + band / 2, front - 0.002), (-WIDTH / 2, y + band / 2, front - 0.002)],
                  (0, 0, -1))
    m.box(handle, (0.36, 0.05, 0.06), at=(0, 0.22, -0.05))
    return m


MODELS = [
    cardboard_box, garden_hose, old_tyre, paint_cans, rusty_bucket, broken_chair, desk_lamp, toolbox,
    wooden_crate, bicycle, television, vintage_radio, record_player, vinyl_record, electric_guitar,
    antique_vase, oil_painting, gold_trophy, arcade_cabinet, safe, jewellery_box,
    lambda: garage_shell("GarageSuburban", "#D6CCBA", "#8F9BA8", "#8A8780", "plain"),
    lambda: garage_shell("GarageStorage", "#A7B0BA", "#7D8793", "#7A7A78", "corrugated"),
    lambda: garage_shell("GarageBarn", "#A86B3C", "#7E4E2A", "#6F6452", "planks"),
    lambda: garage_door("DoorBlue", "#3C6FD1", "#2A4E95"),
    lambda: garage_door("DoorOrange", "#FF9F1C", "#C27512"),
    lambda: garage_door("DoorRed", "#C8343F", "#8E232C"),
]


def main():
    os.makedirs(ROOT, exist_ok=True)
    bounds = {}
    for make in MODELS:
        model = make()
        model.write()
        lo, hi = model.bounds()
        bounds[model.name] = {"min": lo, "max": hi, "faces": len(model.faces)}
        print(f"wrote {model.name}: {len(model.faces)} faces, {len(model.materials)} materials")
    with open(os.path.join(ROOT, "bounds.json"), "w", newline="\n") as f:
        json.dump(bounds, f, indent=1, sort_keys=True)
        f.write("\n")
    packer = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "build", "pack-models")
    if os.path.exists(packer):
        subprocess.run([packer, ROOT], check=True)
    else:
        print("build/pack-models is not built: build it and run it on assets/Models before committing")


if __name__ == "__main__":
    main()
