#!/usr/bin/env python3
"""Draws the pictures the flavors name: the drawer logo, the "hold the phone
near / over the device" icons and the NFC animations.

Plain shapes on a small palette, written as indexed PNG and GIF with the
standard library only. Run from anywhere:

    python3 scripts/make_pictures.py [ASSET_ROOT]

ASSET_ROOT defaults to the repository's assets/ folder.
"""

import math
import os
import struct
import sys
import zlib

# ---------------------------------------------------------------- palette

PALETTE = [
    (0xFF, 0xFF, 0xFF),  # 0 white (background)
    (0x21, 0x96, 0xF3),  # 1 blue (DSP, brand)
    (0xFF, 0x98, 0x00),  # 2 orange (MSP)
    (0x4C, 0xAF, 0x50),  # 3 green (relay programmer)
    (0x37, 0x47, 0x4F),  # 4 dark slate (phone body, outlines)
    (0x9E, 0x9E, 0x9E),  # 5 grey (device body)
    (0xE0, 0xE0, 0xE0),  # 6 light grey (screen, panels)
    (0xF4, 0x43, 0x36),  # 7 red (accent)
    (0x0D, 0x47, 0xA1),  # 8 dark blue (logo shade)
    (0xFF, 0xEB, 0x3B),  # 9 yellow (signal)
]
WHITE, BLUE, ORANGE, GREEN, SLATE, GREY, LIGHT, RED, NAVY, YELLOW = range(10)


class Canvas:
    def __init__(self, w, h, bg=WHITE):
        self.w, self.h = w, h
        self.px = bytearray([bg]) * (w * h)

    def put(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y * self.w + x] = c

    def fill(self, test, c, box=None):
        x0, y0, x1, y1 = box or (0, 0, self.w, self.h)
        for y in range(max(0, y0), min(self.h, y1)):
            for x in range(max(0, x0), min(self.w, x1)):
                if test(x + 0.5, y + 0.5):
                    self.px[y * self.w + x] = c

    def rect(self, x0, y0, x1, y1, c, r=0):
        def inside(x, y):
            if not (x0 <= x <= x1 and y0 <= y <= y1):
                return False
            cx = min(max(x, x0 + r), x1 - r)
            cy = min(max(y, y0 + r), y1 - r)
            return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
        self.fill(inside, c, (int(x0), int(y0), int(x1) + 1, int(y1) + 1))

    def disc(self, cx, cy, r, c):
        self.fill(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r, c,
                  (int(cx - r), int(cy - r), int(cx + r) + 1, int(cy + r) + 1))

    def arc(self, cx, cy, r, width, a0, a1, c):
        """Ring segment between angles a0..a1 (degrees, 0 = right, counter-clockwise)."""
        def inside(x, y):
            d = math.hypot(x - cx, y - cy)
            if abs(d - r) > width / 2:
                return False
            a = math.degrees(math.atan2(cy - y, x - cx)) % 360
            return (a0 <= a <= a1) if a0 <= a1 else (a >= a0 or a <= a1)
        self.fill(inside, c, (int(cx - r - width), int(cy - r - width), int(cx + r + width) + 1,
                              int(cy + r + width) + 1))

    def line(self, xa, ya, xb, yb, width, c):
        dx, dy = xb - xa, yb - ya
        n2 = dx * dx + dy * dy or 1

        def inside(x, y):
            t = max(0.0, min(1.0, ((x - xa) * dx + (y - ya) * dy) / n2))
            return math.hypot(x - (xa + t * dx), y - (ya + t * dy)) <= width / 2
        pad = int(width) + 1
        self.fill(inside, c, (int(min(xa, xb)) - pad, int(min(ya, yb)) - pad, int(max(xa, xb)) + pad,
                              int(max(ya, yb)) + pad))


# ---------------------------------------------------------------- writers

def write_png(path, canvas):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + bytes(canvas.px[y * canvas.w:(y + 1) * canvas.w]) for y in range(canvas.h))
    data = (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", canvas.w, canvas.h, 8, 3, 0, 0, 0))
            + chunk(b"PLTE", b"".join(bytes(c) for c in PALETTE))
            + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))
    with open(path, "wb") as f:
        f.write(data)


def lzw_encode(pixels, min_size):
    """GIF flavoured LZW: variable code width, LSB-first bit packing."""
    clear, eoi = 1 << min_size, (1 << min_size) + 1
    out = bytearray()
    acc = nbits = 0

    def emit(code, size):
        nonlocal acc, nbits
        acc |= code << nbits
        nbits += size
        while nbits >= 8:
            out.append(acc & 0xFF)
            acc >>= 8
            nbits -= 8

    def reset():
        return {bytes([i]): i for i in range(clear)}, eoi + 1, min_size + 1

    table, next_code, size = reset()
    emit(clear, size)
    w = bytes([pixels[0]])
    for p in pixels[1:]:
        wc = w + bytes([p])
        if wc in table:
            w = wc
            continue
        emit(table[w], size)
        if next_code < 4096:
            table[wc] = next_code
            next_code += 1
            # The decoder adds each entry one code later, so it widens its
            # codes when the next free code passes the current width.
            if next_code > (1 << size) and size < 12:
                size += 1
        else:
            emit(clear, size)
            table, next_code, size = reset()
        w = bytes([p])
    emit(table[w], size)
    emit(eoi, size)
    if nbits:
        out.append(acc & 0xFF)
    return bytes(out)


def write_gif(path, frames, delay_cs):
    w, h = frames[0].w, frames[0].h
    bits = max(1, math.ceil(math.log2(len(PALETTE))))
    table = b"".join(bytes(c) for c in PALETTE) + b"\x00\x00\x00" * ((1 << bits) - len(PALETTE))
    data = bytearray(b"GIF89a" + struct.pack("<HHBBB", w, h, 0x80 | (bits - 1), 0, 0) + table)
    data += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"  # loop forever
    min_size = max(2, bits)
    for frame in frames:
        data += b"\x21\xF9\x04\x00" + struct.pack("<H", delay_cs) + b"\x00\x00"
        data += b"\x2C" + struct.pack("<HHHHB", 0, 0, w, h, 0)
        stream = lzw_encode(frame.px, min_size)
        data.append(min_size)
        for i in range(0, len(stream), 255):
            block = stream[i:i + 255]
            data += bytes([len(block)]) + block
        data.append(0)
    data.append(0x3B)
    with open(path, "wb") as f:
        f.write(bytes(data))


# ---------------------------------------------------------------- artwork

def logo():
    c = Canvas(240, 80, BLUE)
    c.rect(0, 64, 239, 79, NAVY)
    # A rooftop antenna: mast, boom and five elements, with three signal arcs.
    c.line(58, 18, 58, 66, 4, WHITE)
    c.line(24, 30, 92, 30, 3, WHITE)
    for i, x in enumerate(range(28, 93, 14)):
        half = 12 - i * 1.5
        c.line(x, 30 - half, x, 30 + half, 3, WHITE)
    for r in (16, 26, 36):
        c.arc(150, 40, r, 4, 300, 60, YELLOW)
    c.disc(150, 40, 5, WHITE)
    c.rect(196, 20, 224, 60, WHITE, r=4)
    c.rect(201, 26, 219, 36, BLUE, r=2)
    for y in (42, 48, 54):
        c.line(203, y, 217, y, 2, SLATE)
    return c


def device(c, x, y, colour):
    """An amplifier seen from above: housing, coloured label, NFC mark."""
    c.rect(x, y, x + 56, y + 72, GREY, r=6)
    c.rect(x + 5, y + 5, x + 51, y + 22, colour, r=3)
    c.rect(x + 5, y + 28, x + 51, y + 66, LIGHT, r=3)
    for r in (6, 11, 16):
        c.arc(x + 28, y + 52, r, 2.5, 45, 135, SLATE)


def phone(c, x, y):
    c.rect(x, y, x + 34, y + 60, SLATE, r=6)
    c.rect(x + 4, y + 8, x + 30, y + 48, LIGHT, r=2)
    c.disc(x + 17, y + 54, 3, GREY)


def waves(c, cx, cy, count, colour=RED):
    for i in range(count):
        c.arc(cx, cy, 8 + i * 7, 3, 200, 340, colour)


def near(colour):
    c = Canvas(128, 128)
    device(c, 8, 46, colour)
    phone(c, 84, 8)
    waves(c, 101, 74, 3)
    return c


def over(colour):
    c = Canvas(128, 128)
    device(c, 36, 46, colour)
    phone(c, 47, 30)
    c.arc(64, 60, 40, 3, 20, 160, RED)
    return c


def approach(colour, steps=5):
    """The phone moving from beside the device onto it, then the signal."""
    frames = []
    for i in range(steps):
        c = Canvas(128, 128)
        device(c, 36, 46, colour)
        t = i / (steps - 1)
        phone(c, int(90 - 43 * t), int(8 + 22 * t))
        if i == steps - 1:
            c.arc(64, 60, 40, 3, 20, 160, RED)
        frames.append(c)
    return frames


def pulse(draw_base, cx, cy, colour):
    frames = []
    for i in range(4):
        c = Canvas(128, 128)
        draw_base(c)
        waves(c, cx, cy, i, colour)
        frames.append(c)
    return frames


def programmer(c):
    c.rect(30, 58, 98, 118, GREEN, r=8)
    c.rect(38, 66, 90, 86, LIGHT, r=3)
    c.disc(46, 104, 5, WHITE)
    c.disc(64, 104, 5, WHITE)
    c.disc(82, 104, 5, WHITE)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "assets")
    images, gifs = os.path.join(root, "images"), os.path.join(root, "gif")
    os.makedirs(images, exist_ok=True)
    os.makedirs(gifs, exist_ok=True)

    write_png(os.path.join(images, "logo_VEK.png"), logo())
    write_png(os.path.join(images, "icona_dsp_hand_near.png"), near(BLUE))
    write_png(os.path.join(images, "icona_msp_hand_near.png"), near(ORANGE))
    write_png(os.path.join(images, "icona_dsp_hand_over.png"), over(BLUE))
    write_png(os.path.join(images, "icona_msp_hand_over.png"), over(ORANGE))

    kovr_over = Canvas(128, 128)
    programmer(kovr_over)
    phone(kovr_over, 47, 20)
    kovr_over.arc(64, 52, 40, 3, 20, 160, RED)
    write_png(os.path.join(images, "icona_kovr_hand_over.png"), kovr_over)

    write_gif(os.path.join(gifs, "animazione_dsp.gif"), approach(BLUE), 40)
    write_gif(os.path.join(gifs, "animazione_msp.gif"), approach(ORANGE), 40)

    def kovr_base(c):
        programmer(c)
        phone(c, 47, 0)
    write_gif(os.path.join(gifs, "animazione_kovr.gif"), pulse(kovr_base, 64, 70, RED), 30)

    def whois_base(c):
        programmer(c)
    write_gif(os.path.join(gifs, "animazione_kovr_whois.gif"), pulse(whois_base, 64, 56, BLUE), 30)

    def test_base(c):
        phone(c, 47, 60)
    write_gif(os.path.join(gifs, "animazione_testnfc.gif"), pulse(test_base, 64, 62, RED), 30)


if __name__ == "__main__":
    main()
