#!/usr/bin/env python3
"""Checks the #include lines of src/ and include/ against the layer table.

The table is the one under "## Layout" in README.md: each row names one
folder and, in its last column, the folders it may include; what those may
include it may include too. A file may include headers of its own folder and
of the folders its row allows, nothing else; every folder that holds sources
has a row. Two units (a header with the sources named after it) must not
include each other.

Prints each fault and exits 1 when there is one.
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SOURCE_TOPS = ('src', 'include')
FOLDER = re.compile(r'`([^`]+)/`')
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def read_table(readme):
    """{folder: [folders it may include]} from the Layout table."""
    rows, in_layout = {}, False
    for line in open(readme, encoding='utf-8'):
        if line.startswith('## '):
            in_layout = line.strip() == '## Layout'
            continue
        if not in_layout or not line.startswith('|'):
            continue
        cells = [c.strip() for c in line.strip().strip('|').split('|')]
        if len(cells) < 3:
            continue
        names = FOLDER.findall(cells[0])
        if len(names) != 1 or not names[0].startswith(SOURCE_TOPS):
            continue
        rows[names[0]] = FOLDER.findall(cells[-1])
    return rows


def allowed(rows, folder, seen=None):
    """The folders below `folder`, following the table down."""
    seen = set() if seen is None else seen
    for lower in rows.get(folder, []):
        if lower not in seen:
            seen.add(lower)
            allowed(rows, lower, seen)
    return seen


def unit_of(path, headers_by_folder):
    """A source belongs to the header of its stem, or of the longest stem it
    extends ("vex_doc_open.cpp" to "vex_doc.h"); a header to itself."""
    folder, name = os.path.split(path)
    stem = os.path.splitext(name)[0]
    stems = headers_by_folder.get(folder, set())
    if stem in stems or name.endswith('.h'):
        return os.path.join(folder, stem)
    best = max((s for s in stems if stem.startswith(s + '_')), key=len, default=stem)
    return os.path.join(folder, best)


def main():
    os.chdir(ROOT)
    rows = read_table('README.md')
    faults = []
    for folder, lowers in rows.items():
        for lower in lowers + [folder]:
            if not os.path.isdir(lower):
                faults.append(f'README.md: the layer table names {lower}/, which does not exist')
    files = []
    for top in SOURCE_TOPS:
        for dirpath, _, names in os.walk(top):
            files += [os.path.join(dirpath, n) for n in names if n.endswith(('.h', '.cpp'))]
    headers_by_folder = {}
    for f in files:
        if f.endswith('.h'):
            headers_by_folder.setdefault(os.path.dirname(f), set()).add(os.path.splitext(os.path.basename(f))[0])

    edges = {}
    for f in sorted(files):
        folder = os.path.dirname(f)
        if folder not in rows:
            faults.append(f'{f}: its folder {folder}/ has no row in the layer table of README.md')
            continue
        below = allowed(rows, folder)
        for number, line in enumerate(open(f, encoding='utf-8', errors='replace'), 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            target = next((os.path.join(top, m.group(1)) for top in SOURCE_TOPS
                           if os.path.isfile(os.path.join(top, m.group(1)))), None)
            if target is None:
                faults.append(f'{f}:{number}: includes "{m.group(1)}", which is no header of src/ or include/')
                continue
            to = os.path.dirname(target)
            if to != folder and to not in below:
                faults.append(f'{f}:{number}: includes "{m.group(1)}" of {to}/, which {folder}/ may not use')
            a, b = unit_of(f, headers_by_folder), unit_of(target, headers_by_folder)
            if a != b:
                edges.setdefault((a, b), f'{f}:{number}')
    for (a, b), where in sorted(edges.items()):
        if a < b and (b, a) in edges:
            faults.append(f'{a} and {b} include each other ({where}, {edges[(b, a)]})')

    for fault in faults:
        print(fault, file=sys.stderr)
    if faults:
        print(f'check_layers: {len(faults)} fault(s) against the layer table', file=sys.stderr)
        return 1
    print(f'check_layers: {len(files)} files keep to the layers of README.md')
    return 0


if __name__ == '__main__':
    sys.exit(main())
