#!/usr/bin/env python3
# Lists unit pairs whose object files call each other (a function defined in
# one, an undefined reference to it in the other), from a build folder, and
# fails when there is one: calls run one way, as includes do.
#
#   check_calls.py BUILD [-v]
#
# A unit is a header foo.h with the sources named after it, as
# scripts/check_layers.py counts them. The objects and their sources come
# from BUILD/compile_commands.json; objects of moc-generated code count for
# the unit whose header declares the Q_OBJECT class; any other generated
# object but resources is listed, so that nothing drops out unseen.
import json, os, re, shlex, subprocess, sys
from collections import defaultdict

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layers  # noqa: E402  (the one unit rule)

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
build = os.path.abspath(sys.argv[1])
verbose = '-v' in sys.argv[2:]
src = os.path.join(root, 'src')

headers = defaultdict(set)  # folder under src -> header stems
for d, _, fs in os.walk(src):
    for f in fs:
        if f.endswith('.h'):
            headers[os.path.relpath(d, src)].add(f[:-2])


def unit_of(path):
    """path relative to src/ -> unit name (folder/stem of its header)."""
    folder = os.path.dirname(path) or '.'
    by_folder = {folder: headers.get(folder, set())}
    return check_layers.unit_of(path, by_folder)


# Q_OBJECT classes -> unit, for the moc-generated objects (mocs_compilation).
QCLASS = re.compile(r'\b(?:class|struct)\s+(?:\w+\s+)*?(\w+)\s*(?:final\s*)?(?::[^{;]*)?\{(?:(?!\bclass\b)[\s\S])*?\bQ_OBJECT\b')
moc_units = {}
for folder, stems in headers.items():
    for s in stems:
        text = open(os.path.join(src, folder, s + '.h'), errors='replace').read()
        for cls in QCLASS.findall(text):
            moc_units[cls] = os.path.join(folder, s)


def moc_unit(symbol):
    for cls, unit in moc_units.items():
        if re.search(r'(?:^|::|\s)' + cls + r'::', symbol):
            return unit
    return None


def symbols(obj):
    out = subprocess.run(['nm', '-C', obj], capture_output=True, text=True, check=True).stdout
    for line in out.splitlines():
        parts = line.split(None, 2) if not line.startswith(' ') else ['', *line.split(None, 1)]
        if len(parts) == 3:
            yield parts[1], parts[2]


# The objects the build makes now, with their sources (objects left over
# from sources since moved or removed are not looked at).
objs = []
for entry in json.load(open(os.path.join(build, 'compile_commands.json'))):
    args = shlex.split(entry['command'])
    if '-o' in args:
        o = os.path.normpath(os.path.join(entry['directory'], args[args.index('-o') + 1]))
        if o.startswith(os.path.join(build, 'src') + os.sep) and os.path.isfile(o):
            objs.append((o, entry['file']))
defs, undefs = defaultdict(set), defaultdict(set)
unmapped, seen = [], 0
for o, s in sorted(objs):
    generated = not os.path.realpath(s).startswith(os.path.realpath(src) + os.sep)
    if not generated:
        u = unit_of(os.path.relpath(os.path.realpath(s), os.path.realpath(src)))
    elif o.endswith('mocs_compilation.cpp.o'):
        u = None  # per symbol
    else:
        # resources compiled into C++ (qrc): data only, no calls
        if 'qrc_' not in os.path.basename(o):
            unmapped.append(os.path.relpath(o, build))
        continue
    seen += 1
    for t, name in symbols(o):
        owner = u or moc_unit(name)
        if owner is None:
            if t == 'T' and verbose:
                print(f'moc symbol of no unit: {name}', file=sys.stderr)
            continue
        if t == 'T':
            defs[name].add(owner)
        elif t == 'U':
            undefs[owner].add(name)

edges = defaultdict(set)
for u, names in undefs.items():
    for n in names:
        for v in defs.get(n, ()):
            if v != u:
                edges[(u, v)].add(n)

if verbose:
    for (u, v), ns in sorted(edges.items()):
        print(f'{u} -> {v}: {", ".join(sorted(ns))}')
found = 0
for (u, v), ns in sorted(edges.items()):
    if u < v and (v, u) in edges:
        found += 1
        a, b = sorted(ns), sorted(edges[(v, u)])
        print(f'{u} <-> {v}\n   {u} -> {a[:6]}{" ..." if len(a) > 6 else ""}'
              f'\n   {v} -> {b[:6]}{" ..." if len(b) > 6 else ""}')
for o in unmapped:
    print(f'not mapped to a source: {o}')
print(f'{seen} object files, {len(edges)} unit-to-unit call edges, {found} call circle(s)')
sys.exit(1 if found or unmapped else 0)
