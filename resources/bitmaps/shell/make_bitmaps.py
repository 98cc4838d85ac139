#!/usr/bin/env python3
"""Draws the shell's bitmaps: the MIDI lamps (254-257), the background
textures (258, and 207 for displays with few colours) and the toolbar
pictures that the desktop's icon theme has no name for (tb<command>.png).

Usage: python3 make_bitmaps.py   (writes the PNGs beside this script)

Pictures are drawn from a few shapes (discs, rings, lines, boxes) with the
standard library only; pure red (255, 0, 0) is the transparent colour of the
lamps and toolbar pictures, so nothing is drawn in it. The lamps and toolbar
pictures are also written as SVG (same name, .svg): the same shapes as
vectors, one pixel one unit, which the program draws at any device pixel
ratio; the PNG stays its picture at 100 %.
"""
import math
import os
import random
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
KEY = (255, 0, 0)


def hexc(c):
    return '#%02x%02x%02x' % c


def num(v):
    return ('%.3f' % v).rstrip('0').rstrip('.')


class Canvas:
    def __init__(self, w, h, fill):
        self.w, self.h = w, h
        self.px = [[fill] * w for _ in range(h)]
        # The vector form: pixel (x, y) is the unit square from (x, y), so a
        # shape covers the pixels whose centres it covers here.
        self.svg = []

    def vector(self, element, **attrs):
        words = ' '.join('%s="%s"' % (k.replace('_', '-'), num(v) if isinstance(v, float) or isinstance(v, int) else v)
                         for k, v in attrs.items())
        self.svg.append('<%s %s/>' % (element, words))

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def get(self, x, y):
        return self.px[y][x]

    def disc(self, cx, cy, r, c):
        for y in range(self.h):
            for x in range(self.w):
                if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r:
                    self.set(x, y, c)
        self.vector('circle', cx=cx, cy=cy, r=r, fill=hexc(c))

    def ring(self, cx, cy, r, width, c):
        for y in range(self.h):
            for x in range(self.w):
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
                if r - width <= d <= r:
                    self.set(x, y, c)
        self.vector('circle', cx=cx, cy=cy, r=r - width / 2, fill='none', stroke=hexc(c), stroke_width=width)

    def line(self, x0, y0, x1, y1, c):
        n = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(n + 1):
            self.set(round(x0 + (x1 - x0) * i / n), round(y0 + (y1 - y0) * i / n), c)
        # Square caps: the end pixels are whole, as in the bitmap.
        self.vector('line', x1=x0 + 0.5, y1=y0 + 0.5, x2=x1 + 0.5, y2=y1 + 0.5, stroke=hexc(c), stroke_width=1,
                    stroke_linecap='square')

    def box(self, x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.set(x, y, c)
        self.vector('rect', x=x0, y=y0, width=x1 - x0 + 1, height=y1 - y0 + 1, fill=hexc(c))

    def ellipse(self, cx, cy, rx, ry, angle, c):
        ca, sa = math.cos(angle), math.sin(angle)
        for y in range(self.h):
            for x in range(self.w):
                dx, dy = x + 0.5 - cx, y + 0.5 - cy
                u, v = dx * ca + dy * sa, -dx * sa + dy * ca
                if (u / rx) ** 2 + (v / ry) ** 2 <= 1:
                    self.set(x, y, c)
        self.vector('ellipse', cx=cx, cy=cy, rx=rx, ry=ry, fill=hexc(c),
                    transform='rotate(%s %s %s)' % (num(math.degrees(angle)), num(cx), num(cy)))

    def save(self, name):
        raw = b''.join(b'\0' + bytes(v for p in row for v in p) for row in self.px)
        def chunk(t, d):
            return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xFFFFFFFF)
        png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', self.w, self.h, 8, 2, 0, 0, 0))
        png += chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b'')
        with open(os.path.join(HERE, name), 'wb') as f:
            f.write(png)

    def save_svg(self, name):
        head = ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n'
                % (self.w, self.h, self.w, self.h))
        with open(os.path.join(HERE, name), 'w') as f:
            f.write(head + ''.join('  %s\n' % e for e in self.svg) + '</svg>\n')

    def save_both(self, stem):
        self.save(stem + '.png')
        self.save_svg(stem + '.svg')


def shade(c, k):
    return tuple(max(0, min(255, int(v * k))) for v in c)


def lamp(stem, colour):
    """An 8 x 12 lamp: a lit disc with a highlight and a dark rim."""
    cv = Canvas(8, 12, KEY)
    cv.disc(4, 6, 3.9, shade(colour, 0.55))
    cv.disc(4, 6, 3.1, colour)
    cv.disc(3.2, 4.9, 1.2, shade(colour, 1.45) if max(colour) < 200 else (255, 255, 230))
    cv.save_both(stem)


def texture(name, few_colours):
    """163 x 117: light blue paper with a horn drawn faintly across it."""
    rnd = random.Random(258)
    base = (206, 222, 240)
    cv = Canvas(163, 117, base)
    if not few_colours:
        for y in range(117):
            for x in range(163):
                k = 1.0 + (rnd.random() - 0.5) * 0.035 + 0.012 * math.sin((x + y * 0.6) / 9.0)
                cv.set(x, y, shade(base, k))
    ink = (186, 204, 228) if not few_colours else (192, 192, 192)
    # The horn: a coiled tube (three rings), a bell opening to the right and
    # a mouthpiece to the left; tiled, the pictures join into a quiet pattern.
    for r in (30, 22, 14):
        cv.ring(70, 58, r, 2.2, ink)
    for i in range(40):
        t = i / 39.0
        x = 92 + t * 52
        spread = 4 + 22 * t ** 2.2
        cv.line(int(x), int(58 - spread), int(x), int(58 - spread + 2), ink)
        cv.line(int(x), int(58 + spread - 2), int(x), int(58 + spread), ink)
    cv.box(144, 34, 145, 82, ink)
    cv.line(40, 58, 18, 58, ink)
    cv.line(40, 59, 18, 59, ink)
    cv.box(14, 55, 18, 62, ink)
    cv.save(name)


BLACK = (16, 16, 16)
GREY = (120, 120, 120)


def note(cv, x, y, colour=BLACK, stem=True):
    cv.ellipse(x, y, 2.6, 1.7, -0.45, colour)
    if stem:
        cv.line(int(x + 2), int(y - 1), int(x + 2), int(y - 8), colour)


def tb_note_mode():
    # A ball falling onto a note.
    cv = Canvas(16, 15, KEY)
    cv.disc(5, 3.5, 2.8, (40, 90, 200))
    cv.disc(4.2, 2.7, 0.9, (170, 200, 255))
    for y in (9, 11, 13):
        cv.line(0, y, 15, y, GREY)
    note(cv, 10.5, 11.5)
    return cv


def tb_phrase_mode():
    # A staff with a phrase of notes.
    cv = Canvas(16, 15, KEY)
    for y in (3, 6, 9, 12):
        cv.line(0, y, 15, y, GREY)
    note(cv, 3, 11, stem=False)
    cv.line(5, 10, 5, 3, BLACK)
    note(cv, 8.5, 8.5, stem=False)
    cv.line(10, 7, 10, 1, BLACK)
    note(cv, 13, 6, stem=False)
    cv.line(15, 5, 15, 0, BLACK)
    cv.line(5, 3, 10, 1, BLACK)
    cv.line(5, 4, 10, 2, BLACK)
    return cv


def tb_example():
    # A loudspeaker with a note: a passage to listen to.
    cv = Canvas(16, 15, KEY)
    cv.box(1, 5, 3, 9, BLACK)
    strokes = len(cv.svg)
    for i in range(5):
        cv.line(4 + i, 5 - i, 4 + i, 9 + i, BLACK)
    # As a vector the cone is one shape rather than five strokes.
    del cv.svg[strokes:]
    cv.vector('polygon', points='4,5 9,0.5 9,14.5 4,10', fill=hexc(BLACK))
    cv.ring(6, 7, 6.5, 1.0, GREY)
    note(cv, 12.5, 12)
    return cv


def tb_start_stop():
    # A record button.
    cv = Canvas(16, 15, KEY)
    cv.disc(8, 7.5, 6.5, (120, 20, 20))
    cv.disc(8, 7.5, 5.5, (210, 40, 40))
    cv.disc(6.3, 5.8, 1.6, (250, 150, 150))
    return cv


def tb_show_results():
    # Two notes, one matched (green) and one wrong (red-brown).
    cv = Canvas(16, 15, KEY)
    for y in (4, 7, 10, 13):
        cv.line(0, y, 15, y, GREY)
    note(cv, 4, 11.5, (20, 150, 40))
    note(cv, 11, 8.5, (190, 40, 30))
    return cv


def main():
    lamp('254', (240, 200, 0))   # yellow: some devices
    lamp('255', (40, 200, 60))   # green: open
    lamp('256', (150, 150, 150)) # grey: released
    lamp('257', (220, 30, 30))   # red: none, or failed
    texture('258.png', False)
    texture('207.png', True)
    for command, draw in ((40005, tb_note_mode), (40007, tb_phrase_mode), (40008, tb_example),
                          (304, tb_start_stop), (307, tb_show_results)):
        draw().save_both('tb%d' % command)


if __name__ == '__main__':
    main()
