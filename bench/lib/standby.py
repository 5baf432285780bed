"""Times jobs handed to a waiting spare (huecast --standby) against the same jobs started cold,
taking turns round after round, from handing the job over to a chosen moment of its answer; then
what a waiting spare costs.

Usage: standby.py BINARY ROUNDS LABEL UNTIL -- ARG... [LABEL UNTIL -- ARG...]...
UNTIL is "line" (the first line of standard output), "progress" (the first progress line, on
descriptor 3) or "exit" (the job's end). A cold job is handed over when it is started; a spare's
when its line is written, once it has readied (its CPU time has stopped growing).
"""

import json
import os
import resource
import statistics
import subprocess
import sys
import time

PROGRESS_FD = 3


def rows(words):
    parsed, i = [], 0
    while i < len(words):
        label, until = words[i], words[i + 1]
        assert words[i + 2] == "--", f"expected -- after {label!r} {until!r}"
        j = i + 3
        while j < len(words) and not (j + 2 < len(words) and words[j + 2] == "--"):
            j += 1
        parsed.append((label, until, words[i + 3 : j]))
        i = j
    return parsed


def cpu_ticks(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime, stime


def cpu_seconds(pid):
    """CPU time of all the process's threads, living ones only, from the scheduler's nanoseconds."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as stat:
                total += int(stat.read().split()[0])
        except (FileNotFoundError, ProcessLookupError):
            pass
    return total / 1e9


def resident_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def wait_until_ready(pid):
    last = -1
    while True:
        now = cpu_ticks(pid)
        if now == last:
            return
        last = now
        time.sleep(0.2)


def start(argv, until, progress_write):
    # Only a line is read from standard output; anything else (YUV) is thrown away as it comes.
    stdout = subprocess.PIPE if until == "line" else subprocess.DEVNULL
    return subprocess.Popen(argv, stdin=subprocess.PIPE, stdout=stdout,
                            stderr=subprocess.DEVNULL, pass_fds=(progress_write,))


def wait_for(proc, until, progress_read):
    if until == "line":
        proc.stdout.readline()
    elif until == "progress":
        with os.fdopen(os.dup(progress_read), "rb", buffering=0) as progress:
            while not progress.read(1).endswith(b"\n"):
                pass
    else:
        proc.wait()
    return time.perf_counter()


def finish(proc, progress_read):
    if proc.stdout:
        proc.stdout.read()
        proc.stdout.close()
    status = proc.wait()
    os.close(progress_read)
    if status != 0:
        sys.exit(f"a job ended with status {status}")


def job_args(args, progress_write):
    return [str(progress_write) if a == "{progress}" else a for a in args]


def cold(binary, until, args):
    read_end, write_end = os.pipe()
    handed = time.perf_counter()
    proc = start([binary] + job_args(args, write_end), until, write_end)
    os.close(write_end)
    proc.stdin.close()
    done = wait_for(proc, until, read_end)
    finish(proc, read_end)
    return done - handed


def spare(binary, until, args):
    read_end, write_end = os.pipe()
    proc = start([binary, "--standby"], until, write_end)
    os.close(write_end)
    wait_until_ready(proc.pid)
    readied = cpu_seconds(proc.pid)
    handed = time.perf_counter()
    proc.stdin.write((json.dumps(job_args(args, write_end)) + "\n").encode())
    proc.stdin.close()
    done = wait_for(proc, until, read_end)
    # Read before the process is reaped; at "exit" it is gone, and so is its CPU time.
    used = cpu_seconds(proc.pid) - readied if until != "exit" else float("nan")
    finish(proc, read_end)
    return done - handed, used


def waiting_cost(binary):
    """Resident KiB and threads of a waiting spare, the CPU ticks it takes in a second of waiting,
    and the peak resident KiB of a cold --version."""
    proc = subprocess.Popen([binary, "--standby"], stdin=subprocess.PIPE,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wait_until_ready(proc.pid)
    before = cpu_ticks(proc.pid)
    time.sleep(1.0)
    ticks = cpu_ticks(proc.pid) - before
    rss = resident_kib(proc.pid)
    threads = len(os.listdir(f"/proc/{proc.pid}/task"))
    proc.stdin.close()
    proc.wait()
    version = subprocess.Popen([binary, "--version"], stdout=subprocess.DEVNULL)
    _, _, usage = os.wait4(version.pid, 0)
    return rss, threads, ticks, usage.ru_maxrss


def main(argv):
    binary, rounds = argv[0], int(argv[1])
    table = rows(argv[2:])
    times = {(label, kind): [] for label, _, _ in table for kind in ("cold", "standby", "cpu")}
    for _ in range(rounds):
        for label, until, args in table:
            times[(label, "cold")].append(cold(binary, until, args))
            wall, used = spare(binary, until, args)
            times[(label, "standby")].append(wall)
            times[(label, "cpu")].append(used)
    cpus = len(os.sched_getaffinity(0))
    # A job that keeps every CPU busy can end no sooner than its CPU time over the CPUs.
    print(f"| median of {rounds}, seconds from handing over the job | cold | standby | standby / cold "
          f"| standby job's CPU time | its CPU time / {cpus} CPUs |")
    print("|---|---|---|---|---|---|")
    for label, _, _ in table:
        c = statistics.median(times[(label, "cold")])
        s = statistics.median(times[(label, "standby")])
        u = statistics.median(times[(label, "cpu")])
        used = "– | –" if u != u else f"{u:.3f} | {u / cpus:.3f}"
        print(f"| {label} | {c:.3f} | {s:.3f} | {s / c:.2f} | {used} |")
    print()
    rss, threads, ticks, version_peak = waiting_cost(binary)
    print("| a waiting spare | |")
    print("|---|---|")
    print(f"| resident memory | {rss / 1024:.1f} MiB |")
    print(f"| peak resident memory of a cold --version | {version_peak / 1024:.1f} MiB |")
    print(f"| spare / cold --version | {rss / version_peak:.2f} |")
    print(f"| threads | {threads} |")
    print(f"| CPU time in one second of waiting | {ticks} clock ticks "
          f"({ticks * 1000 // os.sysconf('SC_CLK_TCK')} ms) |")
    print()


if __name__ == "__main__":
    main(sys.argv[1:])
