#!/usr/bin/env python3
"""The trainer beside a bare Qt program of its shape, measured from outside.

Run by bench/desktop_goals.sh under a virtual X server. Starts a JACK dummy
server of its own, then runs the trainer (Begin01.vex, the Computer Keyboard
and the Vexa Synthesizer with FluidR3 on JACK) and the bare program in turns
and reports, median of the turns (and the range):
  first paint   start of the process to the end of its first paint
                (VEXA_FIRST_PAINT_FILE, CLOCK_MONOTONIC);
  VmHWM, RssAnon  /proc/PID/status, a few seconds after the first paint
                (the trainer's devices are open by then);
  idle          CPU time over a window of idle Note Mode, in % of one core,
                and the context switches of all threads per second;
  play --wav    vexa-lesson play Begin01.vex --wav against
                fluidsynth -F with the same file and soundfont.
Then whether the goals hold: first paint within 2x, VmHWM within 2.5x,
RssAnon under 60 MB, idle under 0.3 % of a core, play --wav within 1.0x.

Started by root, everything measured runs as the user nobody (AS_ROOT=1
keeps root): a desktop user's JACK clients cannot lock memory, while
root's lock the server's whole shared segments (some 100 MB resident in
every client).
"""
import os
import signal
import statistics
import subprocess
import sys
import tempfile
import time

SOUNDFONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"
TURNS = int(os.environ.get("TURNS", "5"))
# As a desktop user, when started by root.
USER = {"user": 65534, "group": 65534, "extra_groups": []} if os.geteuid() == 0 and not os.environ.get("AS_ROOT") else {}
SETTLE_S = float(os.environ.get("SETTLE_S", "4"))
IDLE_S = float(os.environ.get("IDLE_S", "6"))


def status_kb(pid, key):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(key + ":"):
                return int(line.split()[1])
    return 0


def cpu_ns(pid):
    """Time on a CPU of all threads, in ns (schedstat: finer than the ticks of stat)."""
    n = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                n += int(f.read().split()[0])
        except OSError:
            pass
    return n


def switches(pid):
    n = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/status") as f:
                for line in f:
                    if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                        n += int(line.split()[1])
        except OSError:
            pass
    return n


def run_window(argv, env, scratch):
    """One run of a windowed program: its figures, then it is stopped."""
    mark = os.path.join(scratch, "paint")
    if os.path.exists(mark):
        os.remove(mark)
    env = dict(env, VEXA_FIRST_PAINT_FILE=mark)
    log = open(os.path.join(scratch, os.path.basename(argv[0]) + ".log"), "a")
    t0 = time.monotonic_ns()
    proc = subprocess.Popen(argv, env=env, stdout=log, stderr=log, **USER)
    try:
        deadline = time.monotonic() + 30
        while not (os.path.exists(mark) and open(mark).read().strip()):
            if proc.poll() is not None or time.monotonic() > deadline:
                raise RuntimeError(f"{argv[0]} painted nothing (see {log.name})")
            time.sleep(0.002)
        paint_ms = (int(open(mark).read().split()[0]) - t0) / 1e6
        time.sleep(SETTLE_S)
        hwm = status_kb(proc.pid, "VmHWM")
        anon = status_kb(proc.pid, "RssAnon")
        shmem = status_kb(proc.pid, "RssShmem")
        c0, s0, w0 = cpu_ns(proc.pid), switches(proc.pid), time.monotonic()
        time.sleep(IDLE_S)
        c1, s1, w1 = cpu_ns(proc.pid), switches(proc.pid), time.monotonic()
        idle = 100.0 * (c1 - c0) / 1e9 / (w1 - w0)
        wakeups = (s1 - s0) / (w1 - w0)
        return {"paint": paint_ms, "hwm": hwm / 1024, "anon": anon / 1024, "shm": (hwm - shmem) / 1024, "idle": idle,
                "wakeups": wakeups}
    finally:
        proc.send_signal(signal.SIGTERM)
        try:
            proc.wait(5)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
        log.close()


def timed(argv, env):
    t0 = time.monotonic()
    subprocess.run(argv, env=env, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, **USER)
    return time.monotonic() - t0


def start_jack(scratch, env):
    name = f"vexa-bench-{os.getpid()}"
    env["JACK_DEFAULT_SERVER"] = name
    env["JACK_NO_START_SERVER"] = "1"
    log = open(os.path.join(scratch, "jackd.log"), "w")
    jackd = subprocess.Popen(["jackd", "-n", name, "-r", "-d", "dummy", "-r", "48000", "-p", "256"],
                             env=env, stdout=log, stderr=log, **USER)
    deadline = time.monotonic() + 20
    while time.monotonic() < deadline:
        r = subprocess.run(["jack_lsp"], env=env, capture_output=True, text=True, **USER)
        if "system:playback_1" in r.stdout:
            return jackd
        time.sleep(0.1)
    jackd.kill()
    raise RuntimeError("the JACK dummy server did not start (see jackd.log)")


def spread(values, fmt):
    return f"{fmt % statistics.median(values)} ({fmt % min(values)}-{fmt % max(values)})"


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
    binary = os.path.join(build, "bin")
    lesson = os.path.join(binary, "Lessons", "Begin01.vex")
    scratch = tempfile.mkdtemp(prefix="vexa-bench-")
    os.chmod(scratch, 0o777)
    env = dict(os.environ, HOME=scratch, XDG_CONFIG_HOME=scratch + "/config", XDG_DATA_HOME=scratch + "/data",
               XDG_STATE_HOME=scratch + "/state", VEXA_MIDI="jack", VEXA_RITMO32_INI=scratch + "/RITMO32.INI")
    env.pop("QT_QPA_PLATFORM", None)
    # What a first start chooses for a user without MIDI hardware.
    with open(env["VEXA_RITMO32_INI"], "w") as f:
        f.write("[MIDI Input Devices]\n0=Computer Keyboard\n[MIDI Output Devices]\n0=Vexa Synthesizer\n")
    jackd = start_jack(scratch, env)
    dump = subprocess.Popen(["jack_midi_dump", "bench-dump"], env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL, **USER)
    time.sleep(1)
    jack_client_rss = status_kb(dump.pid, "VmRSS") / 1024
    dump.terminate()
    dump.wait()
    ours, bare = [], []
    wav_ours, wav_theirs = [], []
    try:
        for turn in range(TURNS):
            # Each turn runs both, the order alternating.
            pair = [("bare", [os.path.join(binary, "bench_bare_window")]), ("vexa", [os.path.join(binary, "vexa"), lesson])]
            for which, argv in pair if turn % 2 == 0 else reversed(pair):
                (ours if which == "vexa" else bare).append(run_window(argv, env, scratch))
            out = os.path.join(scratch, "out.wav")
            wav_ours.append(timed([os.path.join(binary, "vexa-lesson"), "play", lesson, "--wav", out], env))
            wav_theirs.append(timed(["fluidsynth", "-ni", "-q", "-F", out, "-r", "44100", "-T", "wav", SOUNDFONT, lesson],
                                    env))
    finally:
        jackd.terminate()
        jackd.wait()

    def col(runs, key):
        return [r[key] for r in runs]

    m = {k: (statistics.median(col(ours, k)), statistics.median(col(bare, k))) for k in ours[0]}
    wav = (statistics.median(wav_ours), statistics.median(wav_theirs))
    who = "as the user nobody" if USER else f"as uid {os.geteuid()}"
    print(f"{TURNS} turns under Xvfb, JACK dummy server 48 kHz / 256 frames, {SOUNDFONT}, {who}")
    print(f"{'measure':<28}{'Vexa':>24}{'bare Qt window':>24}{'ratio':>8}")
    rows = [("start to first paint, ms", "paint", "%.0f"), ("peak memory VmHWM, MB", "hwm", "%.1f"),
            ("VmHWM less shared (JACK), MB", "shm", "%.1f"),
            ("private memory RssAnon, MB", "anon", "%.1f"), ("idle in Note Mode, % core", "idle", "%.2f"),
            ("idle context switches/s", "wakeups", "%.0f")]
    for title, key, fmt in rows:
        ratio = m[key][0] / m[key][1] if m[key][1] else float("inf")
        print(f"{title:<28}{spread(col(ours, key), fmt):>24}{spread(col(bare, key), fmt):>24}{ratio:>7.2f}x")
    print(f"{'play --wav vs fluidsynth -F, s':<28}{spread(wav_ours, '%.3f'):>24}{spread(wav_theirs, '%.3f'):>24}"
          f"{wav[0] / wav[1]:>7.2f}x")
    goals = [
        ("first paint within 2x the bare window's", m["paint"][0] <= 2 * m["paint"][1]),
        ("VmHWM within 2.5x the bare window's", m["hwm"][0] <= 2.5 * m["hwm"][1]),
        ("RssAnon under 60 MB", m["anon"][0] < 60),
        ("idle in Note Mode under 0.3 % of a core", m["idle"][0] < 0.3),
        ("play --wav within 1.0x fluidsynth -F", wav[0] <= wav[1]),
    ]
    # Every JACK client maps the server's shared segments whole: a bare
    # client's resident size on the same server, for comparison.
    print(f"a bare JACK client (jack_midi_dump) on this server: VmRSS {jack_client_rss:.1f} MB")
    for text, met in goals:
        print(f"{'met    ' if met else 'NOT MET'} {text}")
    return 0 if all(met for _, met in goals) else 1


if __name__ == "__main__":
    sys.exit(main())
