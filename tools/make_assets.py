#!/usr/bin/env python3
"""Writes the game's sounds and sprites into assets/ using only the standard library.

    python3 tools/make_assets.py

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


def tone(freq_from, freq_to, length, decay, volume=0.5, harmonics=(1.0, 0.3)):
    # A sine sweep with a quick attack and an exponential tail; the harmonics brighten it.
    out, phase = [], 0.0
    n = int(RATE * length)
    for i in range(n):
        t = i / RATE
        freq = freq_from + (freq_to - freq_from) * (i / n)
        phase += 2 * math.pi * freq / RATE
        env = math.exp(-t * decay) * min(1.0, i / 60.0)
        out.append(volume * env * sum(a * math.sin((k + 1) * phase) for k, a in enumerate(harmonics)))
    return out


def silence(length):
    return [0.0] * int(RATE * length)


def gavel():
    # A low wooden knock: a falling thud under a short click of noise.
    rng = random.Random(11)
    out = []
    for i in range(int(RATE * 0.25)):
        t = i / RATE
        thud = math.sin(2 * math.pi * (140 - 200 * t) * t) * math.exp(-t * 22.0)
        click = rng.uniform(-1.0, 1.0) * math.exp(-t * 180.0)
        out.append(0.7 * thud + 0.35 * click)
    return out


def raise_blip():
    return tone(520, 880, 0.14, 14.0)


def bot_raise_blip():
    return tone(300, 420, 0.16, 12.0, volume=0.45)


def profit():
    # A rising major arpeggio, the last note held.
    out = []
    for freq, length in ((523.25, 0.11), (659.25, 0.11), (783.99, 0.11), (1046.5, 0.45)):
        out += tone(freq, freq, length, 5.0 if length > 0.2 else 9.0, volume=0.42, harmonics=(1.0, 0.25, 0.1))
    return out


def lose():
    return tone(392.0, 380.0, 0.22, 6.0, 0.45) + tone(311.13, 290.0, 0.5, 4.0, 0.45)


def door():
    # A roll-up door: rattling noise, amplitude-modulated by the slats passing, rising in pitch.
    # Filtered noise is quiet for its peaks, so it is driven hard into a soft limit: heard as
    # loud as the blips beside it rather than as a murmur under them.
    rng = random.Random(5)
    out, low = [], 0.0
    n = int(RATE * 1.0)
    for i in range(n):
        t = i / RATE
        low = 0.85 * low + 0.15 * rng.uniform(-1.0, 1.0)
        rattle = 0.5 + 0.5 * math.sin(2 * math.pi * (14 + 10 * t) * t)
        env = min(1.0, t * 12.0) * min(1.0, (1.0 - t) * 6.0)
        out.append(0.9 * math.tanh(4.0 * low * rattle) * env)
    return out


def offer():
    # The x3 sale: the coin's two notes, then a quick climb to a bright chord that shimmers out.
    out = coin()[: int(RATE * 0.16)]
    for freq in (1567.98, 2093.0, 2637.02):
        out += tone(freq, freq, 0.06, 12.0, volume=0.38, harmonics=(1.0, 0.2))
    n = int(RATE * 0.55)
    for i in range(n):
        t = i / RATE
        env = math.exp(-t * 5.5) * min(1.0, i / 80.0)
        shimmer = 0.75 + 0.25 * math.sin(2 * math.pi * 11 * t)
        chord = sum(math.sin(2 * math.pi * f * t) for f in (1046.5, 1318.51, 1567.98, 2093.0)) / 4
        out.append(0.5 * env * shimmer * chord)
    return out


def music():
    # A quiet loop under the effects: C, A minor, F and G, two beats each at 100 beats a
    # minute, soft chords, a plucked bass and a few high notes on top. Every note's tail wraps
    # round to the start, so the loop joins without a click.
    beat = 0.6
    n = int(RATE * beat * 8)
    out = [0.0] * n

    def note(freq, start, length, volume, decay, harmonics):
        first = int(RATE * start)
        for i in range(int(RATE * length)):
            t = i / RATE
            env = math.exp(-t * decay) * min(1.0, i / 220.0)
            value = sum(a * math.sin(2 * math.pi * freq * (k + 1) * t) for k, a in enumerate(harmonics))
            out[(first + i) % n] += volume * env * value

    chords = ((261.63, 329.63, 392.0), (220.0, 261.63, 329.63), (174.61, 220.0, 261.63), (196.0, 246.94, 293.66))
    for bar, chord in enumerate(chords):
        start = bar * 2 * beat
        for freq in chord:
            note(freq, start, 2.2 * beat, 0.07, 1.6, (1.0, 0.15))
        note(chord[0] / 2, start, beat, 0.16, 4.0, (1.0, 0.35, 0.1))
        note(chord[0] / 2, start + beat, beat, 0.12, 4.0, (1.0, 0.35, 0.1))
    top = (783.99, 659.25, 587.33, 659.25, 523.25, 659.25, 587.33, 493.88)
    for i, freq in enumerate(top):
        note(freq, i * beat + beat / 2, beat, 0.05, 6.0, (1.0, 0.2))
    return out


def rounded_rect_alpha(x, y, w, h, r):
    # Coverage of a rounded rectangle with a one-pixel soft edge.
    dx = max(r - x, 0.0, x - (w - r))
    dy = max(r - y, 0.0, y - (h - r))
    d = math.hypot(dx, dy) - r if dx > 0 and dy > 0 else max(dx - r if dx > 0 else -1e9, dy - r if dy > 0 else -1e9, -min(x, y, w - x, h - y))
    return max(0.0, min(1.0, 0.5 - d))


def button_pixel(w, h, top, bottom, lock=False):
    def pixel(x, y):
        a = rounded_rect_alpha(x, y, w, h, h * 0.3)
        v = y / h
        c = [top[i] + (bottom[i] - top[i]) * v for i in range(3)]
        if y > h * 0.86:  # a darker lip along the bottom edge reads as a raised key
            c = [k * 0.78 for k in c]
        if lock:
            cx, cy, s = h * 0.55, h * 0.52, h * 0.17
            body = abs(x - cx) < s * 1.1 and 0 < y - cy < s * 1.6
            shackle = abs(math.hypot(x - cx, y - cy) - s * 0.75) < s * 0.22 and y < cy
            keyhole = math.hypot(x - cx, y - cy - s * 0.7) < s * 0.22
            if (body and not keyhole) or shackle:
                c = [0.93, 0.93, 0.93]
        return (*c, a)
    return pixel


def crown_pixel(size):
    def pixel(x, y):
        u, v = x / size, y / size
        inside = 0.32 < v < 0.82 and 0.1 < u < 0.9
        # Three points: the top edge dips between them.
        peaks = min(abs(u - 0.14), abs(u - 0.5), abs(u - 0.86))
        if inside and v < 0.62:
            inside = v > 0.3 + peaks * 1.9
        band = 0.66 < v < 0.82 and 0.1 < u < 0.9
        jewels = any(math.hypot(u - px, v - 0.28) < 0.07 for px in (0.14, 0.5, 0.86))
        gem = math.hypot(u - 0.5, v - 0.74) < 0.05
        if gem:
            return (0.90, 0.22, 0.27, 1.0)
        if jewels:
            return (1.0, 0.79, 0.24, 1.0)
        if band:
            return (0.86, 0.52, 0.06, 1.0)
        if inside:
            light = 1.0 - 0.3 * v
            return (1.0 * light, 0.62 * light, 0.11 * light, 1.0)
        return (0.0, 0.0, 0.0, 0.0)
    return pixel


def avatar_pixel(size, skin, shirt, hair):
    def pixel(x, y):
        cx = cy = size / 2
        d = math.hypot(x - cx, y - cy)
        alpha = max(0.0, min(1.0, size / 2 - d))
        if alpha <= 0.0:
            return (0.0, 0.0, 0.0, 0.0)
        u, v = (x - cx) / size, (y - cy) / size
        if d > size / 2 - size * 0.05:
            return (0.96, 0.95, 0.92, alpha)  # white ring
        head = math.hypot(u, v + 0.08) < 0.19
        hair_cap = math.hypot(u, v + 0.14) < 0.2 and v < -0.12
        body = math.hypot(u, v - 0.42) < 0.3
        if hair_cap:
            return (*hair, alpha)
        if head:
            return (*skin, alpha)
        if body:
            return (*shirt, alpha)
        return (0.17, 0.21, 0.33, alpha)
    return pixel


def arrow_pixel(size):
    def pixel(x, y):
        u, v = x / size - 0.5, y / size
        shaft = abs(u) < 0.11 and 0.05 < v < 0.58
        head = v >= 0.5 and abs(u) < (0.95 - v) * 0.9
        if shaft or head:
            return (1.0, 0.62, 0.11, 1.0)
        edge = (abs(u) < 0.15 and 0.02 < v < 0.6) or (v >= 0.46 and abs(u) < (0.99 - v) * 0.95)
        if edge:
            return (0.12, 0.16, 0.27, 1.0)
        return (0.0, 0.0, 0.0, 0.0)
    return pixel


def speaker_pixel(size, on):
    # The sound switch: an off-white speaker on a round panel, with waves when on and a red
    # cross when off.
    def pixel(x, y):
        c = size / 2
        d = math.hypot(x - c, y - c)
        alpha = max(0.0, min(1.0, size / 2 - d))
        if alpha <= 0.0:
            return (0.0, 0.0, 0.0, 0.0)
        u, v = (x - c) / size, (y - c) / size
        body = -0.26 < u < -0.12 and abs(v) < 0.09
        cone = -0.14 < u < 0.06 and abs(v) < 0.09 + (u + 0.14) * 0.95
        white = (0.957, 0.945, 0.918, alpha)
        if body or cone:
            return white
        if on:
            r = math.hypot(u - 0.02, v)
            wave = (abs(r - 0.17) < 0.028 or abs(r - 0.28) < 0.028) and u > 0.08 and abs(v) < (u - 0.02) * 1.1
            if wave:
                return white
        else:
            cu, cv = u - 0.2, v
            cross = (abs(cu - cv) < 0.045 or abs(cu + cv) < 0.045) and abs(cu) < 0.1 and abs(cv) < 0.1
            if cross:
                return (0.902, 0.224, 0.275, alpha)
        return (0.169, 0.212, 0.333, 0.92 * alpha)
    return pixel


def spark_pixel(size):
    def pixel(x, y):
        d = math.hypot(x - size / 2, y - size / 2) / (size / 2)
        a = max(0.0, 1.0 - d) ** 1.5
        return (1.0, 1.0, 1.0, a)
    return pixel


def main():
    os.makedirs(os.path.join(ROOT, "Sounds"), exist_ok=True)
    os.makedirs(os.path.join(ROOT, "Sprites"), exist_ok=True)
    write_wav("coin.wav", coin())
    write_wav("tap.wav", tap())
    write_wav("gavel.wav", gavel())
    write_wav("raise.wav", raise_blip())
    write_wav("bot_raise.wav", bot_raise_blip())
    write_wav("profit.wav", profit())
    write_wav("lose.wav", lose())
    write_wav("door.wav", door())
    write_wav("offer.wav", offer())
    write_wav("music.wav", music())
    write_png("coin.png", 128, 128, coin_pixel(128))
    write_png("crate.png", 128, 128, crate_pixel(128))
    write_png("button_green.png", 480, 160, button_pixel(480, 160, (0.26, 0.82, 0.45), (0.16, 0.66, 0.33)))
    write_png("button_locked.png", 480, 160, button_pixel(480, 160, (0.55, 0.57, 0.62), (0.44, 0.46, 0.5), lock=True))
    write_png("crown.png", 128, 128, crown_pixel(128))
    write_png("arrow.png", 128, 128, arrow_pixel(128))
    write_png("spark.png", 64, 64, spark_pixel(64))
    write_png("sound_on.png", 128, 128, speaker_pixel(128, True))
    write_png("sound_off.png", 128, 128, speaker_pixel(128, False))
    avatars = (("avatar_you.png", (0.98, 0.80, 0.64), (0.18, 0.75, 0.38), (0.35, 0.22, 0.12)),
               ("avatar_bot1.png", (0.91, 0.72, 0.55), (0.90, 0.22, 0.27), (0.15, 0.12, 0.1)),
               ("avatar_bot2.png", (0.76, 0.56, 0.40), (0.24, 0.44, 0.82), (0.55, 0.55, 0.58)),
               ("avatar_bot3.png", (0.99, 0.85, 0.72), (1.0, 0.62, 0.11), (0.85, 0.6, 0.2)))
    for name, skin, shirt, hair in avatars:
        write_png(name, 128, 128, avatar_pixel(128, skin, shirt, hair))


if __name__ == "__main__":
    main()
