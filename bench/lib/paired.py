"""Times commands in turn, round after round, and prints each one's median wall seconds and
its ratio to the first row.

Usage: paired.py ROUNDS LABEL -- COMMAND... [LABEL -- COMMAND...]...
A new row starts at the word after a command that is followed by "--"; standard output of every
command is thrown away, and a failing command ends the benchmark.
"""

import statistics
import subprocess
import sys
import time


def rows(words):
    parsed = []
    i = 0
    while i < len(words):
        label = words[i]
        assert words[i + 1] == "--", f"expected -- after {label!r}"
        j = i + 2
        while j < len(words) and not (j + 1 < len(words) and words[j + 1] == "--"):
            j += 1
        parsed.append((label, words[i + 2 : j]))
        i = j
    return parsed


def main(argv):
    rounds = int(argv[0])
    table = rows(argv[1:])
    times = {label: [] for label, _ in table}
    for _ in range(rounds):
        for label, command in table:
            start = time.perf_counter()
            subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                           check=True)
            times[label].append(time.perf_counter() - start)
    first = statistics.median(times[table[0][0]])
    print(f"| median of {rounds} | seconds | ratio to the first row |")
    print("|---|---|---|")
    for label, _ in table:
        median = statistics.median(times[label])
        print(f"| {label} | {median:.3f} | {median / first:.2f} |")
    print()


if __name__ == "__main__":
    main(sys.argv[1:])
