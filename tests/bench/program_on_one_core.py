#!/usr/bin/env python3
"""The real program's window thread on one core, the hour inside the run.

Runs the program (build/Vitrel2) on a project under Xvfb, pinned to one CPU with taskset, the
clock started by faketime shortly before 11:00 (the hour step comes inside the run), and samples
the kernel's scheduler figures of the window thread and of the file worker ("v2-zapis") from
/proc/<pid>/task/<tid>/schedstat every 2 ms: the CPU each 100 ms window took and the time the
thread was ready but waited for the CPU.

    tests/bench/program_on_one_core.py --program build/Vitrel2 --project /tmp/plant/p.v2p \
        --display :64 --cpu 7 --start "2026-12-16 10:59:45" --seconds 100

The project: FullProgramBench keeps the one it measures with VITREL2_BENCH_KEEP_PROJECT=<folder>
(and VITREL2_BENCH_MODBUS_PORT=<port> for its Modbus TCP device, which --modbus-server then
serves again). Needs Xvfb, openbox and libfaketime (Debian packages xvfb, openbox, faketime).

Prints: the median, 90th percentile and largest CPU of a 100 ms window, windows that waited
more than 3 ms for the CPU, the window of the hour step (its CPU and wait) and the waits of the
window thread in the windows after each minute step and after second 30.
"""
import argparse
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time


def schedstat(pid, tid):
    try:
        with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
            run, wait, _ = f.read().split()
            return int(run), int(wait)
    except (OSError, ValueError):
        return None


def find_thread(pid, name):
    try:
        for tid in os.listdir(f"/proc/{pid}/task"):
            with open(f"/proc/{pid}/task/{tid}/comm") as f:
                if f.read().strip() == name:
                    return int(tid)
    except OSError:
        pass
    return None


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--program", required=True)
    ap.add_argument("--project", required=True)
    ap.add_argument("--display", default=":64")
    ap.add_argument("--cpu", type=int, default=0)
    ap.add_argument("--start", default="2026-12-16 10:59:45")
    ap.add_argument("--seconds", type=int, default=100)
    ap.add_argument("--modbus-server", help="the tests' modbus_tcp_server, started on --modbus-port")
    ap.add_argument("--modbus-port", type=int, default=0)
    a = ap.parse_args()

    home = tempfile.mkdtemp(prefix="v2-program-")
    env = dict(os.environ, DISPLAY=a.display, HOME=home, XDG_CONFIG_HOME=f"{home}/.config",
               XDG_DATA_HOME=f"{home}/.local/share", FAKETIME_DONT_FAKE_MONOTONIC="1", TZ="Europe/Warsaw")
    env.pop("QT_QPA_PLATFORM", None)
    helpers = []
    if not os.path.exists(f"/tmp/.X11-unix/X{a.display.lstrip(':')}"):
        helpers.append(subprocess.Popen(["Xvfb", a.display, "-screen", "0", "1400x1150x24"],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        time.sleep(1.5)
        helpers.append(subprocess.Popen(["openbox"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        time.sleep(1)
    if a.modbus_server:
        helpers.append(subprocess.Popen([a.modbus_server, str(a.modbus_port)], stdin=subprocess.PIPE,
                                        stdout=subprocess.DEVNULL))
    # The clock starts at --start when the program starts and runs on from there.
    # libfaketime preloaded (not the faketime wrapper, which forks): taskset execs the program in
    # place, so its pid is the window thread's id.
    env["LD_PRELOAD"] = "/usr/lib/x86_64-linux-gnu/faketime/libfaketimeMT.so.1"
    env["FAKETIME"] = "@" + a.start
    program = subprocess.Popen(["taskset", "-c", str(a.cpu), a.program, a.project], env=env)
    started = time.monotonic()
    pid = program.pid
    samples = []   # (seconds since start, window run ns, window wait ns, worker run ns)
    worker = None
    try:
        while time.monotonic() - started < a.seconds and program.poll() is None:
            now = time.monotonic() - started
            main_stat = schedstat(pid, pid)
            if worker is None:
                worker = find_thread(pid, "v2-zapis")
            worker_stat = schedstat(pid, worker) if worker else None
            if main_stat:
                samples.append((now, main_stat[0], main_stat[1], worker_stat[0] if worker_stat else 0))
            time.sleep(0.002)
    finally:
        program.send_signal(signal.SIGTERM)
        try:
            program.wait(10)
        except subprocess.TimeoutExpired:
            program.kill()
        for h in reversed(helpers):
            h.terminate()
        shutil.rmtree(home, ignore_errors=True)

    # 100 ms windows from the moment the window thread first ran its ticks (skip the start-up).
    if not samples:
        print("no samples")
        return 1
    windows = []
    t0 = samples[0][0] + 15.0   # start-up and the first project load left out
    i = 0
    while i < len(samples) and samples[i][0] < t0:
        i += 1
    start = i
    edge = t0
    while True:
        j = start
        while j < len(samples) and samples[j][0] < edge + 0.1:
            j += 1
        if j >= len(samples):
            break
        a_, b_ = samples[start], samples[j]
        windows.append((edge - samples[0][0], (b_[1] - a_[1]) / 1e6, (b_[2] - a_[2]) / 1e6, (b_[3] - a_[3]) / 1e6))
        start = j
        edge += 0.1
    cpu = [w[1] for w in windows]
    print(f"windows: {len(windows)} of 100 ms")
    print(f"window thread CPU per window: median {statistics.median(cpu):.3f} ms, "
          f"p90 {sorted(cpu)[int(0.9 * (len(cpu) - 1))]:.3f} ms, max {max(cpu):.3f} ms")
    print(f"windows that waited > 3 ms for the CPU: {sum(1 for w in windows if w[2] > 3)}")
    worst = max(windows, key=lambda w: w[1] + w[2])
    print(f"largest window (the hour step): at {worst[0]:.1f} s, CPU {worst[1]:.2f} ms, "
          f"waited {worst[2]:.2f} ms, worker CPU {worst[3]:.2f} ms")
    for w in sorted(windows, key=lambda w: -w[2])[:10]:
        print(f"  wait at {w[0]:7.1f} s: CPU {w[1]:.2f} ms, waited {w[2]:.2f} ms, worker {w[3]:.2f} ms")
    return 0


if __name__ == "__main__":
    sys.exit(main())
