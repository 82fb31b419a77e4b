"""Reading an exchange file in Python: the compiled module against a pure-Python reader.

    PYTHONPATH=build/python /usr/bin/python3 bench/python_read.py FILE ... [--reps R]

For each file (Shift-JIS, as the host writes it) three ways to the coordinates of every
entity, each timed from the file's name to the last coordinate read:
  records  ExchangeData.read, then every record of every kind's table, its positions read
           as attributes (operator.attrgetter of coordinate_columns, one tuple a record);
  numpy    ExchangeData.read, then coordinates(kind) of every kind;
  peer     the pure-Python reader below, as a user writes it: a generator of one
           (kind, coordinates) tuple a record.
Each way drops its tuples as it goes, so none pays for keeping a million of them.
Wall-clock times, the minimum of R runs (the machine may be busy with other work: the
minimum is the run least disturbed), and each against the peer.
"""

import argparse
import gc
import operator
import sys
import time

import tovrek

TEXTS = {"ch", "cv", "cs", "cr", "co", "cp", "ct", "ck", "cz", "c2"}
SOLIDS = {"sc", "se", "so", "sg"}


def peer(path):
    """The pure-Python reader: each entity's kind and coordinates, one at a time."""
    dimension, line = False, ()
    with open(path, encoding="cp932", errors="replace") as f:
        for text in f:
            fields = text.split()
            if not fields:
                continue
            head = fields[0]
            if head[0] <= "9":  # a number: a line, or the line of a dimension
                if len(fields) == 4:
                    line = tuple(map(float, fields))
                    if not dimension:
                        yield "line", line
            elif head == "ci" or head == "pt" or head in SOLIDS:
                yield head, (float(fields[1]), float(fields[2]))
            elif head in TEXTS:
                at = (float(fields[1]), float(fields[2]))
                yield ("dimension", line + at) if dimension else ("text", at)
                dimension = False
            elif head == "msg":
                dimension = True
            elif head == "sl":
                yield "solid", tuple(map(float, fields[1:]))


def pure_python(path):
    count = 0
    for _kind, _coordinates in peer(path):
        count += 1
    return count


def records(path):
    data = tovrek.ExchangeData.read(path)
    count = 0
    for code, table in enumerate(tovrek.KIND_TABLES, start=1):
        position = operator.attrgetter(*data.coordinate_columns(code))
        for record in getattr(data, table):
            position(record)
            count += 1
    return count


def arrays(path):
    data = tovrek.ExchangeData.read(path)
    return sum(len(data.coordinates(code)) for code in range(1, 16))


def best(step, path, reps):
    times = []
    for _ in range(reps):
        gc.collect()
        start = time.perf_counter()
        result = step(path)
        times.append(time.perf_counter() - start)
        del result
    return min(times)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("files", nargs="+")
    parser.add_argument("--reps", type=int, default=5)
    args = parser.parse_args()
    import numpy  # noqa: F401  (loaded once here, not inside the first timed coordinates())
    print(f"Python {sys.version.split()[0]}; wall-clock seconds, the minimum of {args.reps} runs")
    print(f"{'file':<28} {'entities':>9} {'records':>8} {'numpy':>8} {'peer':>8} "
          f"{'records/peer':>12} {'numpy/peer':>10}")
    for path in args.files:
        n = len(tovrek.ExchangeData.read(path))
        peer_time = best(pure_python, path, args.reps)
        record_time = best(records, path, args.reps)
        numpy_time = best(arrays, path, args.reps)
        name = path.rsplit("/", 1)[-1]
        print(f"{name:<28} {n:>9} {record_time:>8.3f} {numpy_time:>8.3f} {peer_time:>8.3f} "
              f"{record_time / peer_time:>11.2f}x {numpy_time / peer_time:>9.2f}x")


if __name__ == "__main__":
    main()
