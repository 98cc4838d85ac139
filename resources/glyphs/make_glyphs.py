#!/usr/bin/env python3
"""Redraws the glyph bitmaps from their text sources.

Usage: python3 make_glyphs.py   (from anywhere; writes png/*.png and glyphs.qrc)

Sources are the src/*.txt files: blocks of
    glyph NAME WIDTHxHEIGHT
followed by HEIGHT rows of WIDTH characters, one character a pixel:
'.' white, '#' black, and the letters of PALETTE (a file may add its own
with "colour LETTER RRGGBB" lines). Lines starting with ';' are comments.
Each resource below is built from named glyphs: head strips put the eleven
explosion frames, the head in black, green and red, and an empty cell side
by side; coloured signs recolour the black of a glyph. Only the standard
library is used; PNGs are written as 8-bit RGB without alpha.
"""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

PALETTE = {
    '.': (255, 255, 255),
    '#': (0, 0, 0),
    'r': (224, 0, 0),       # red notation
    'g': (0, 160, 0),       # green notation
    'w': (255, 250, 200),   # explosion: white-hot
    'y': (255, 216, 0),     # explosion: yellow
    'o': (255, 128, 0),     # explosion: orange
    'R': (176, 16, 0),      # explosion: dark red
    ':': (150, 150, 150),   # explosion: ash
}
RED = PALETTE['r']
GREEN = PALETTE['g']


def read_sources():
    glyphs = {}
    for name in sorted(os.listdir(os.path.join(HERE, 'src'))):
        if not name.endswith('.txt'):
            continue
        palette = dict(PALETTE)
        lines = [l.rstrip('\n') for l in open(os.path.join(HERE, 'src', name))]
        i = 0
        while i < len(lines):
            words = lines[i].split()
            i += 1
            if not words or words[0].startswith(';'):
                continue
            if words[0] == 'colour':
                palette[words[1]] = tuple(int(words[2][k:k + 2], 16) for k in (0, 2, 4))
                continue
            if words[0] != 'glyph':
                raise SystemExit(f'{name}:{i}: unexpected "{lines[i - 1]}"')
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
    return glyphs


def recolour(rows, colour):
    return [[colour if p == (0, 0, 0) else p for p in row] for row in rows]


def side_by_side(cells):
    return [sum((cell[y] for cell in cells), []) for y in range(len(cells[0]))]


def blank(w, h):
    return [[PALETTE['.']] * w for _ in range(h)]


def write_png(path, rows):
    h, w = len(rows), len(rows[0])
    raw = b''.join(b'\0' + bytes(c for p in row for c in p) for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xFFFFFFFF)

    png = (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 2, 0, 0, 0)) +
           chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))
    with open(path, 'wb') as f:
        f.write(png)


def resources(g):
    frames = [g[f'explosion{i}'] for i in range(11)]
    out = {}
    for rid, head in ((228, 'head_whole'), (226, 'head_half'), (227, 'head_filled')):
        h = g[head]
        out[rid] = side_by_side(frames + [h, recolour(h, GREEN), recolour(h, RED), blank(9, 8)])
    signs = (('natural', 242, 224, 225), ('sharp', 241, 216, 217), ('flat', 240, 214, 215),
             ('double_sharp', 203, 220, 221), ('double_flat', 202, 218, 219), ('dot', 230, 222, 223))
    for name, black, red, green in signs:
        out[black] = g[name]
        out[red] = recolour(g[name], RED)
        out[green] = recolour(g[name], GREEN)
    named = {243: 'flag8_up', 244: 'flag8_down', 245: 'flag16_up', 246: 'flag16_down',
             247: 'flag32_up', 248: 'flag32_down', 231: 'rest_quarter', 232: 'rest_eighth',
             233: 'rest_sixteenth', 234: 'rest_thirty_second', 235: 'rest_whole', 236: 'rest_half',
             238: 'clef_treble', 239: 'clef_bass', 212: 'common_time', 213: 'cut_time',
             250: 'marker_yellow', 251: 'marker_green'}
    for rid, name in named.items():
        out[rid] = g[name]
    out[211] = side_by_side([g[f'digit{d}'] for d in range(10)])
    return out


def main():
    out = resources(read_sources())
    png_dir = os.path.join(HERE, 'png')
    os.makedirs(png_dir, exist_ok=True)
    for rid, rows in sorted(out.items()):
        write_png(os.path.join(png_dir, f'{rid}.png'), rows)
    with open(os.path.join(HERE, 'glyphs.qrc'), 'w') as f:
        f.write('<!DOCTYPE RCC><RCC version="1.0">\n<qresource prefix="/bitmaps">\n')
        for rid in sorted(out):
            f.write(f'  <file alias="{rid}.png">png/{rid}.png</file>\n')
        f.write('</qresource>\n</RCC>\n')


if __name__ == '__main__':
    main()
