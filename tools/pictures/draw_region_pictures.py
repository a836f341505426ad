#!/usr/bin/env python3
"""Draws the zone page's pictures into resources/images (run from anywhere).

images/goods/closeAccount.png  the popup's close button: a cross in a ring
images/home/check.png          the selected card's mark: a tick in a blue disc

Plain standard library: shapes are sampled 4 x 4 per pixel and written as
RGBA PNGs, so the pictures are ours and can be drawn again at any size.
"""
import math
import os
import struct
import zlib

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), '..', '..', 'resources', 'images'))
SAMPLES = 4


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def render(size, layers):
    """layers: list of (inside(x, y) -> bool, (r, g, b, a)) painted in order."""
    rows = []
    for y in range(size):
        row = bytearray([0])
        for x in range(size):
            r = g = b = a = 0.0
            for inside, (cr, cg, cb, ca) in layers:
                hits = 0
                for sy in range(SAMPLES):
                    for sx in range(SAMPLES):
                        if inside(x + (sx + 0.5) / SAMPLES, y + (sy + 0.5) / SAMPLES):
                            hits += 1
                cover = hits / (SAMPLES * SAMPLES) * ca / 255.0
                # Source over, straight alpha.
                out_a = cover + a * (1 - cover)
                if out_a > 0:
                    r = (cr * cover + r * a * (1 - cover)) / out_a
                    g = (cg * cover + g * a * (1 - cover)) / out_a
                    b = (cb * cover + b * a * (1 - cover)) / out_a
                a = out_a
            row += bytes([round(r), round(g), round(b), round(a * 255)])
        rows.append(bytes(row))
    return rows


def write_png(path, size, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack('>IIBBBBB', size, size, 8, 6, 0, 0, 0)
    data = zlib.compress(b''.join(rows), 9)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'wb') as out:
        out.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) + chunk(b'IDAT', data) + chunk(b'IEND', b''))
    print('wrote', path)


def close_account(size=64):
    c = size / 2
    ring_outer, ring_inner = size / 2 - 1, size / 2 - 4
    arm, width = size * 0.19, size * 0.06

    def disc(x, y):
        return math.hypot(x - c, y - c) <= ring_outer

    def ring(x, y):
        return ring_inner <= math.hypot(x - c, y - c) <= ring_outer

    def cross(x, y):
        return (segment_distance(x, y, c - arm, c - arm, c + arm, c + arm) <= width / 2
                or segment_distance(x, y, c - arm, c + arm, c + arm, c - arm) <= width / 2)

    return render(size, [(disc, (0, 0, 0, 90)), (ring, (255, 255, 255, 200)), (cross, (255, 255, 255, 255))])


def check(size=36):
    c = size / 2
    width = size * 0.11

    def disc(x, y):
        return math.hypot(x - c, y - c) <= size / 2 - 0.5

    points = [(size * 0.27, size * 0.52), (size * 0.44, size * 0.68), (size * 0.74, size * 0.36)]

    def tick(x, y):
        return any(segment_distance(x, y, *points[i], *points[i + 1]) <= width / 2 for i in range(2))

    return render(size, [(disc, (0x00, 0x6B, 0xFD, 255)), (tick, (255, 255, 255, 255))])


if __name__ == '__main__':
    write_png(os.path.join(ROOT, 'goods', 'closeAccount.png'), 64, close_account())
    write_png(os.path.join(ROOT, 'home', 'check.png'), 36, check())
