#!/usr/bin/env python3
"""Redraws the Note Mode bitmaps from their text sources.

Usage: python3 make_bitmaps.py   (from anywhere; writes NNN.png beside it)

Sources are the src/*.txt files: blocks of
    glyph NAME WIDTHxHEIGHT
followed by HEIGHT rows of WIDTH characters, one character a pixel, each a
letter declared by a "colour LETTER RRGGBB" line of the file; and one
    texture WIDTHxHEIGHT
block with a "base RRGGBB" colour and "wave AMPLITUDE PX PY" lines, the
sum of whose waves lightens and darkens the base (PX and PY are the
periods across and down, 0 for none; they divide the size so that copies
of the picture tile without seams). Lines starting with ';' are comments.
Only the standard library is used; PNGs are 8-bit RGB without alpha.
"""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # nothing is left beside the glyph script
sys.path.insert(0, os.path.join(HERE, '..', '..', 'glyphs'))
from make_glyphs import write_png  # noqa: E402  (the same plain 8-bit RGB writer)


def read_sources():
    glyphs, texture = {}, None
    for name in sorted(os.listdir(os.path.join(HERE, 'src'))):
        if not name.endswith('.txt'):
            continue
        palette = {}
        lines = [l.rstrip('\n') for l in open(os.path.join(HERE, 'src', name))]
        i = 0
        while i < len(lines):
            words = lines[i].split()
            i += 1
            if not words or words[0].startswith(';'):
                continue
            if words[0] == 'colour':
                palette[words[1]] = tuple(int(words[2][k:k + 2], 16) for k in (0, 2, 4))
            elif words[0] == 'glyph':
                w, h = (int(v) for v in words[2].split('x'))
                rows = []
                while len(rows) < h:
                    row = lines[i]
                    i += 1
                    if row.startswith(';'):
                        continue
                    if len(row) != w:
                        raise SystemExit(f'{name}:{i}: row of {len(row)} pixels, {w} expected')
                    rows.append([palette[c] for c in row])
                glyphs[words[1]] = rows
            elif words[0] == 'texture':
                w, h = (int(v) for v in words[1].split('x'))
                texture = {'size': (w, h), 'base': (255, 255, 255), 'waves': []}
            elif words[0] == 'base':
                texture['base'] = tuple(int(words[1][k:k + 2], 16) for k in (0, 2, 4))
            elif words[0] == 'wave':
                texture['waves'].append(tuple(int(v) for v in words[1:4]))
            else:
                raise SystemExit(f'{name}:{i}: unexpected "{lines[i - 1]}"')
    return glyphs, texture


def draw_texture(t):
    w, h = t['size']
    rows = []
    for y in range(h):
        row = []
        for x in range(w):
            d = 0.0
            for amp, px, py in t['waves']:
                phase = (x / px if px else 0.0) + (y / py if py else 0.0)
                d += amp * math.sin(2 * math.pi * phase)
            row.append(tuple(max(0, min(255, int(round(c + d)))) for c in t['base']))
        rows.append(row)
    return rows


def sixteen_colours(rows):
    """The same picture in at most 16 colours (the texture for displays of
    few colours): each channel is rounded to the nearest of a few levels."""
    colours = sorted({p for row in rows for p in row})
    lo = [min(p[k] for p in colours) for k in range(3)]
    hi = [max(p[k] for p in colours) for k in range(3)]
    levels = 2

    def q(v, k):
        if hi[k] == lo[k]:
            return v
        step = (hi[k] - lo[k]) / (levels - 1)
        return int(round(lo[k] + round((v - lo[k]) / step) * step))
    return [[tuple(q(p[k], k) for k in range(3)) for p in row] for row in rows]


def main():
    glyphs, texture = read_sources()
    sky = draw_texture(texture)
    out = {200: glyphs['ball'], 209: glyphs['graph_ball'], 205: glyphs['line_pattern'],
           252: glyphs['shield_left'], 253: glyphs['shield_lost'], 206: sky, 263: sixteen_colours(sky)}
    for rid, rows in sorted(out.items()):
        write_png(os.path.join(HERE, f'{rid}.png'), rows)


if __name__ == '__main__':
    main()
