#!/usr/bin/env python3
"""Time and peak memory of vexa-lesson on the two hostile lessons.

  bench/hostile_lessons.py [BUILD_DIR]

The far-note lesson: 78 bytes, division 1, a second note at tick 2^23 (two
million empty measures between the notes). The largest lesson the reader
takes: 254 tracks of about 65,534 bytes of notes (two million events).
Goals: notate of the far note under 2 s and 300 MB (or refused at once),
dump --json of the largest lesson under 300 MB. Prints one line a run and
exits 1 when a goal is missed.
"""
import os
import struct
import subprocess
import sys
import tempfile
import time


def vlq(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.append(0x80 | (n & 0x7F))
        n >>= 7
    return bytes(reversed(out))


def chunk(kind, data):
    return kind + struct.pack(">I", len(data)) + data


def far_note():
    conductor = vlq(0) + b"\xff\x51\x03\x07\xa1\x20" + vlq(0) + b"\xff\x58\x04\x04\x02\x18\x08" + b"\x00\xff\x2f\x00"
    notes = (vlq(0) + b"\xff\x03\x02RH" + vlq(0) + b"\x90\x3c\x40" + vlq(1) + b"\x80\x3c\x00" +
             vlq(2**23 - 1) + b"\x90\x3e\x40" + vlq(1) + b"\x80\x3e\x00" + b"\x00\xff\x2f\x00")
    return chunk(b"MThd", struct.pack(">HHH", 1, 2, 1)) + chunk(b"MTrk", conductor) + chunk(b"MTrk", notes)


def write_largest(path):
    # Track by track, so that this script stays small beside the runs it
    # measures (a child's peak starts from its parent's size).
    with open(path, "wb") as f:
        f.write(chunk(b"MThd", struct.pack(">HHH", 1, 254, 480)))
        for _ in range(254):
            body = bytearray()
            k = 0
            while len(body) + 8 + 4 <= 65534:
                key = 36 + k % 48
                body += b"\x00" + bytes([0x90, key, 0x40]) + b"\x01" + bytes([0x80, key, 0])
                k += 1
            body += b"\x00\xff\x2f\x00"
            f.write(chunk(b"MTrk", bytes(body)))


def measure(tool, args):
    """Seconds and peak resident megabytes of one run (output discarded)."""
    start = time.monotonic()
    with tempfile.TemporaryFile() as err:
        child = subprocess.Popen([tool] + args, stdout=subprocess.DEVNULL, stderr=err)
        _, status, usage = os.wait4(child.pid, 0)
        child.returncode = os.waitstatus_to_exitcode(status)
        seconds = time.monotonic() - start
        err.seek(0)
        text = err.read().decode(errors="replace").strip()
    return seconds, usage.ru_maxrss / 1024, child.returncode, text


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build")
    tool = os.path.join(build, "bin", "vexa-lesson")
    ok = True
    with tempfile.TemporaryDirectory() as folder:
        far = os.path.join(folder, "far.vex")
        big = os.path.join(folder, "largest.vex")
        with open(far, "wb") as f:
            f.write(far_note())
        write_largest(big)
        runs = [
            ("notate far-note", ["notate", far, "--tracks", "1,1"], 2.0),
            ("notate far-note --json", ["notate", far, "--tracks", "1,1", "--json"], 2.0),
            ("notate far-note, the most measures at once", ["notate", far, "--tracks", "1,1", "--measures", "1-50000"],
             2.0),
            ("stages far-note", ["stages", far], 2.0),
            ("stages far-note --json", ["stages", far, "--json"], 2.0),
            ("dump --json largest", ["dump", big, "--json"], None),
        ]
        for name, args, limit in runs:
            seconds, mb, status, err = measure(tool, args)
            missed = mb > 300 or (limit is not None and seconds > limit)
            ok = ok and not missed
            print(f"{name}: {seconds:.2f} s, {mb:.0f} MB peak, exit {status}{' (goal missed)' if missed else ''}")
            if status and err:
                print(f"  {err.splitlines()[-1]}")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
