#!/usr/bin/env python3
"""Draws the program's icon (icon2_32, icon2_48, and for the desktop vexa.svg
with the PNGs vexa-16 to vexa-256) and the About box logo (bitmap 204) from
their sources.

Usage: python3 make_about.py   (from anywhere; writes the PNGs beside it)

Each src/*.txt file describes one picture as shapes painted in order on a
design canvas, one per line ('; ' starts a comment):
    canvas W H                      design size
    output NAME W H                 a PNG of that size (several allowed)
    svg NAME                        the same shapes as a scalable SVG
    rrect X Y W H R COLOUR          rectangle with rounded corners
    rect X Y W H COLOUR
    ellipse CX CY RX RY ANGLE COLOUR   filled, turned ANGLE degrees
    line X1 Y1 X2 Y2 WIDTH COLOUR   straight stroke with square ends
    poly COLOUR X,Y X,Y ...         filled polygon
COLOUR is RRGGBB or RRGGBBAA. Every pixel is 4 x 4 samples, so edges are
smooth at any output size. Only the standard library is used; PNGs are
written as 8-bit RGBA. Each source is also written as SVG, named after it
(logo.svg, icon.svg): the same shapes on the design canvas, which the
program draws at any device pixel ratio.
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SAMPLES = 4


def colour(text):
    v = [int(text[k:k + 2], 16) for k in range(0, len(text), 2)]
    return tuple(v + [255] * (4 - len(v)))


class Shape:
    def __init__(self, words):
        kind = words[0]
        self.kind = kind
        if kind == 'poly':
            self.colour = colour(words[1])
            self.points = [tuple(float(v) for v in p.split(',')) for p in words[2:]]
            xs = [p[0] for p in self.points]
            ys = [p[1] for p in self.points]
            self.box = (min(xs), min(ys), max(xs), max(ys))
            return
        n = [float(v) for v in words[1:-1]]
        self.colour = colour(words[-1])
        if kind == 'rect':
            x, y, w, h = n
            self.rect = (x, y, w, h)
            self.box = (x, y, x + w, y + h)
        elif kind == 'rrect':
            x, y, w, h, r = n
            self.rect = (x, y, w, h)
            self.r = r
            self.box = (x, y, x + w, y + h)
        elif kind == 'ellipse':
            cx, cy, rx, ry, angle = n
            self.e = (cx, cy, rx, ry)
            a = math.radians(angle)
            self.cos, self.sin = math.cos(a), math.sin(a)
            m = max(rx, ry)
            self.box = (cx - m, cy - m, cx + m, cy + m)
        elif kind == 'line':
            x1, y1, x2, y2, w = n
            self.seg = (x1, y1, x2, y2)
            self.half = w / 2
            self.box = (min(x1, x2) - w, min(y1, y2) - w, max(x1, x2) + w, max(y1, y2) + w)
        else:
            raise SystemExit(f'unknown shape "{kind}"')

    def svg(self):
        r, g, b, a = self.colour
        paint = '#%02x%02x%02x' % (r, g, b)
        def opacity(what):
            return '' if a == 255 else ' %s-opacity="%s"' % (what, num(a / 255))
        k = self.kind
        if k == 'poly':
            points = ' '.join('%s,%s' % (num(x), num(y)) for x, y in self.points)
            return '<polygon points="%s" fill="%s"%s/>' % (points, paint, opacity('fill'))
        if k in ('rect', 'rrect'):
            x, y, w, h = self.rect
            corner = ' rx="%s"' % num(self.r) if k == 'rrect' else ''
            return '<rect x="%s" y="%s" width="%s" height="%s"%s fill="%s"%s/>' % (
                num(x), num(y), num(w), num(h), corner, paint, opacity('fill'))
        if k == 'ellipse':
            cx, cy, rx, ry = self.e
            angle = math.degrees(math.atan2(self.sin, self.cos))
            return '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" transform="rotate(%s %s %s)" fill="%s"%s/>' % (
                num(cx), num(cy), num(rx), num(ry), num(angle), num(cx), num(cy), paint, opacity('fill'))
        x1, y1, x2, y2 = self.seg
        return '<line x1="%s" y1="%s" x2="%s" y2="%s" stroke-width="%s" stroke="%s"%s/>' % (
            num(x1), num(y1), num(x2), num(y2), num(self.half * 2), paint, opacity('stroke'))

    def covers(self, px, py):
        k = self.kind
        if k == 'rect':
            x, y, w, h = self.rect
            return x <= px < x + w and y <= py < y + h
        if k == 'rrect':
            x, y, w, h = self.rect
            r = self.r
            dx = max(x + r - px, 0, px - (x + w - r))
            dy = max(y + r - py, 0, py - (y + h - r))
            return x <= px < x + w and y <= py < y + h and dx * dx + dy * dy <= r * r
        if k == 'ellipse':
            cx, cy, rx, ry = self.e
            dx, dy = px - cx, py - cy
            u = dx * self.cos + dy * self.sin
            v = -dx * self.sin + dy * self.cos
            return (u / rx) ** 2 + (v / ry) ** 2 <= 1
        if k == 'line':
            x1, y1, x2, y2 = self.seg
            vx, vy = x2 - x1, y2 - y1
            length = math.hypot(vx, vy)
            t = ((px - x1) * vx + (py - y1) * vy) / (length * length)
            if t < 0 or t > 1:
                return False
            return abs((px - x1) * vy - (py - y1) * vx) / length <= self.half
        inside = False
        pts = self.points
        j = len(pts) - 1
        for i in range(len(pts)):
            xi, yi = pts[i]
            xj, yj = pts[j]
            if (yi > py) != (yj > py) and px < (xj - xi) * (py - yi) / (yj - yi) + xi:
                inside = not inside
            j = i
        return inside


def num(v):
    return ('%.3f' % v).rstrip('0').rstrip('.')


def write_svg(path, canvas, shapes):
    w, h = canvas
    with open(path, 'w') as f:
        f.write('<svg xmlns="http://www.w3.org/2000/svg" width="%s" height="%s" viewBox="0 0 %s %s">\n'
                % (num(w), num(h), num(w), num(h)))
        for s in shapes:
            f.write('  %s\n' % s.svg())
        f.write('</svg>\n')


def render(shapes, canvas, size):
    cw, ch = canvas
    w, h = size
    sx, sy = cw / w, ch / h
    rows = []
    for y in range(h):
        row = bytearray()
        for x in range(w):
            acc = [0.0, 0.0, 0.0, 0.0]  # premultiplied
            for j in range(SAMPLES):
                for i in range(SAMPLES):
                    px = (x + (i + 0.5) / SAMPLES) * sx
                    py = (y + (j + 0.5) / SAMPLES) * sy
                    r = g = b = a = 0.0
                    for s in shapes:
                        x0, y0, x1, y1 = s.box
                        if px < x0 or px > x1 or py < y0 or py > y1 or not s.covers(px, py):
                            continue
                        sa = s.colour[3] / 255
                        r = s.colour[0] * sa + r * (1 - sa)
                        g = s.colour[1] * sa + g * (1 - sa)
                        b = s.colour[2] * sa + b * (1 - sa)
                        a = sa + a * (1 - sa)
                    acc[0] += r
                    acc[1] += g
                    acc[2] += b
                    acc[3] += a
            n = SAMPLES * SAMPLES
            alpha = acc[3] / n
            if alpha > 0:
                pixel = [round(c / n / alpha) for c in acc[:3]] + [round(alpha * 255)]
            else:
                pixel = [0, 0, 0, 0]
            row += bytes(min(255, max(0, v)) for v in pixel)
        rows.append(bytes(row))
    return rows


def write_png(path, w, h, rows):
    def chunk(tag, data):
        body = tag + data
        return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xFFFFFFFF)

    raw = b''.join(b'\x00' + r for r in rows)
    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n')
        f.write(chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 6, 0, 0, 0)))
        f.write(chunk(b'IDAT', zlib.compress(raw, 9)))
        f.write(chunk(b'IEND', b''))


def svg_colour(c):
    fill = '#%02x%02x%02x' % c[:3]
    return fill, ('' if c[3] == 255 else ' opacity="%.3g"' % (c[3] / 255))


def write_svg(path, canvas, shapes):
    """The shapes as SVG elements, painted in order like the PNGs."""
    w, h = canvas
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           f'<svg xmlns="http://www.w3.org/2000/svg" width="{w:g}" height="{h:g}" viewBox="0 0 {w:g} {h:g}">']
    for s in shapes:
        fill, opacity = svg_colour(s.colour)
        if s.kind in ('rect', 'rrect'):
            x, y, rw, rh = s.rect
            r = f' rx="{s.r:g}"' if s.kind == 'rrect' else ''
            out.append(f'  <rect x="{x:g}" y="{y:g}" width="{rw:g}" height="{rh:g}"{r} fill="{fill}"{opacity}/>')
        elif s.kind == 'ellipse':
            cx, cy, rx, ry = s.e
            angle = math.degrees(math.atan2(s.sin, s.cos))
            out.append(f'  <ellipse cx="{cx:g}" cy="{cy:g}" rx="{rx:g}" ry="{ry:g}" '
                       f'transform="rotate({angle:.4g} {cx:g} {cy:g})" fill="{fill}"{opacity}/>')
        elif s.kind == 'line':
            x1, y1, x2, y2 = s.seg
            out.append(f'  <line x1="{x1:g}" y1="{y1:g}" x2="{x2:g}" y2="{y2:g}" stroke="{fill}" '
                       f'stroke-width="{2 * s.half:g}"{opacity}/>')
        else:
            points = ' '.join(f'{x:g},{y:g}' for x, y in s.points)
            out.append(f'  <polygon points="{points}" fill="{fill}"{opacity}/>')
    out.append('</svg>')
    with open(path, 'w') as f:
        f.write('\n'.join(out) + '\n')


def main():
    for name in sorted(os.listdir(os.path.join(HERE, 'src'))):
        if not name.endswith('.txt'):
            continue
        canvas, outputs, svgs, shapes = None, [], [], []
        for number, line in enumerate(open(os.path.join(HERE, 'src', name)), 1):
            words = line.split(';', 1)[0].split()
            if not words:
                continue
            try:
                if words[0] == 'canvas':
                    canvas = (float(words[1]), float(words[2]))
                elif words[0] == 'output':
                    outputs.append((words[1], int(words[2]), int(words[3])))
                elif words[0] == 'svg':
                    svgs.append(words[1])
                else:
                    shapes.append(Shape(words))
            except (ValueError, IndexError) as e:
                raise SystemExit(f'{name}:{number}: {e}')
        if canvas is None or not outputs:
            raise SystemExit(f'{name}: needs a canvas and an output')
        svg = name[:-len('.txt')] + '.svg'
        write_svg(os.path.join(HERE, svg), canvas, shapes)
        print(svg)
        for out, w, h in outputs:
            write_png(os.path.join(HERE, out + '.png'), w, h, render(shapes, canvas, (w, h)))
            print(f'{out}.png {w}x{h}')
        for out in svgs:
            write_svg(os.path.join(HERE, out + '.svg'), canvas, shapes)
            print(f'{out}.svg')


if __name__ == '__main__':
    main()
