"""Prints one table row of how far one float RGB stream is from another, in codes: each sample
clipped to 0..1 and rounded to a code of BITS bits, then the difference's median, 99th and 99.9th
percentile and largest value.

Usage: codes.py LABEL BITS REFERENCE OTHER   (raw native float32 samples, the same layout in both)
"""

import array
import sys

CHUNK = 1 << 22


def codes(samples, top):
    return [0 if not v > 0 else top if v >= 1 else int(v * top + 0.5) for v in samples]


def main(argv):
    label, bits, reference, other = argv[0], int(argv[1]), argv[2], argv[3]
    top = (1 << bits) - 1
    counts = [0] * (top + 1)
    with open(reference, "rb") as a, open(other, "rb") as b:
        while True:
            x, y = array.array("f"), array.array("f")
            x.frombytes(a.read(4 * CHUNK))
            y.frombytes(b.read(4 * CHUNK))
            if len(x) != len(y):
                sys.exit(f"{label}: the streams differ in length")
            if not x:
                break
            for p, q in zip(codes(x, top), codes(y, top)):
                counts[abs(p - q)] += 1
    total = sum(counts)

    def percentile(share):
        rank, seen = share * total, 0
        for difference, count in enumerate(counts):
            seen += count
            if seen >= rank:
                return difference
        return top

    largest = max(d for d, count in enumerate(counts) if count)
    print(f"| {label} | {bits} | {percentile(0.5)} | {percentile(0.99)} | {percentile(0.999)} "
          f"| {largest} |")


if __name__ == "__main__":
    main(sys.argv[1:])
