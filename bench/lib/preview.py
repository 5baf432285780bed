"""Times commands in turn, round after round, and prints each one's median wall and CPU seconds
and its wall time over that of the latest row above it whose label begins with "exact".

Usage: preview.py ROUNDS LABEL -- COMMAND... [LABEL -- COMMAND...]...
A new row starts at the word after a command that is followed by "--". Each command runs with
descriptor 3 open on /dev/null (for --progress-fd 3) and its standard output thrown away; a failing
command ends the benchmark.
"""

import os
import statistics
import subprocess
import sys
import time

from paired import rows


def timed(command):
    devnull = os.open(os.devnull, os.O_WRONLY)
    if devnull != 3:
        os.dup2(devnull, 3)
        os.close(devnull)
    start = time.perf_counter()
    proc = subprocess.Popen(command, stdout=subprocess.DEVNULL, pass_fds=(3,))
    _, status, usage = os.wait4(proc.pid, 0)
    wall = time.perf_counter() - start
    os.close(3)
    if status != 0:
        sys.exit(f"{' '.join(command)} failed")
    return wall, usage.ru_utime + usage.ru_stime


def main(argv):
    rounds = int(argv[0])
    table = rows(argv[1:])
    walls = {label: [] for label, _ in table}
    cpus = {label: [] for label, _ in table}
    for _ in range(rounds):
        for label, command in table:
            wall, cpu = timed(command)
            walls[label].append(wall)
            cpus[label].append(cpu)
    print(f"| median of {rounds} | wall s | CPU s | wall / exact above |")
    print("|---|---|---|---|")
    reference = None
    for label, _ in table:
        wall = statistics.median(walls[label])
        if label.startswith("exact"):
            reference = wall
        ratio = f"{wall / reference:.2f}" if reference else "–"
        print(f"| {label} | {wall:.3f} | {statistics.median(cpus[label]):.3f} | {ratio} |")
    print()


if __name__ == "__main__":
    main(sys.argv[1:])
