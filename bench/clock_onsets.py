#!/usr/bin/env python3
"""Onset error of `vexa-lesson play --log` against the lesson's tempo map.

usage: clock_onsets.py LESSON.vex LOG [TOOL]
LOG is the output of `vexa-lesson play LESSON.vex --midi virtual --log`.
Each note-on sent is paired with the note of the lesson it plays (both in
time order) and its time since the start of playback compared with the
note's time from the tempo map, at the tempo the program plays it. Prints
the error in milliseconds: p50, p99 and max, raw and with the median (the
constant lead of the first timer period and the clock's whole-tick steps)
taken off, how many notes lie more than 2 ms off that, and the growth from
the first to the last tenth of the piece (a clock that loses time grows).
"""
import json
import subprocess
import sys


def tempo_ms(tempos, division):
    """Tick -> milliseconds through the tempo map [(tick, usec per quarter)],
    at the program's tempo of 60,000,000 / usec beats per minute (integer
    division)."""
    tempos = sorted(tempos) or [(0, 500000)]
    if tempos[0][0] != 0:
        tempos.insert(0, (0, 500000))

    def at(tick):
        ms, last_tick, usec = 0.0, 0, tempos[0][1]
        for t, u in tempos:
            if t > tick:
                break
            ms += (t - last_tick) * quarter_ms(usec) / division
            last_tick, usec = t, u
        return ms + (tick - last_tick) * quarter_ms(usec) / division

    return at


def quarter_ms(usec):
    return 60000.0 / (60000000 // usec if usec else 120)


def pct(values, q):
    v = sorted(values)
    return v[min(len(v) - 1, int(q * len(v)))]


def main():
    lesson, log = sys.argv[1], sys.argv[2]
    tool = sys.argv[3] if len(sys.argv) > 3 else "vexa-lesson"
    doc = json.loads(subprocess.run([tool, "dump", "--json", lesson], check=True,
                                    capture_output=True, text=True).stdout)
    tempos, notes = [], []
    for t in doc["tracks"]:
        for e in t["events"]:
            if t["type"] == "TempoTrack":
                tempos.append((e["tick"], e["usec"]))
            elif t["type"] == "MidiTrack" and e["status"] & 0xF0 == 0x90 and e["data2"] > 0:
                notes.append(e["tick"])
    notes.sort()
    sent = []
    with open(log) as f:
        for line in f:
            r = json.loads(line)
            if "ms" in r and r["bytes"][0] & 0xF0 == 0x90 and r["bytes"][2] > 0:
                sent.append(r["ms"])
    if len(sent) != len(notes):
        sys.exit(f"{len(sent)} note-ons sent, the lesson has {len(notes)}")
    at = tempo_ms(tempos, doc["division"])
    err = [s - at(k) for s, k in zip(sent, notes)]
    med = pct(err, 0.5)
    dev = [abs(e - med) for e in err]
    tenth = max(1, len(err) // 10)
    grow = sum(err[-tenth:]) / tenth - sum(err[:tenth]) / tenth
    print(f"notes {len(err)} length_s {at(notes[-1]) / 1000:.1f}")
    print(f"raw_ms p50 {med:.3f} p99 {pct(err, 0.99):.3f} max {max(err):.3f} min {min(err):.3f}")
    over = sum(1 for d in dev if d > 2.0)
    print(f"dev_ms p99 {pct(dev, 0.99):.3f} max {max(dev):.3f} over_2ms {over} growth {grow:.3f}")


main()
