"""The bridge backend (tovrek-cli serve) against the compiled module: the round trip of one
call, reading plus iterating every record while reading its coordinates, and writing a
field of every line through its record; and, for the bridge, what the reading and
iterating is made of: serve started and the file read, then every table the iteration
takes fetched as columns, then the records made without reading their fields.

    bench/bridge_round_trip.py [--reps N] [--calls N] FILE...

Environment: TOVREK_CLI (the tovrek-cli to serve), PYTHONPATH with the built package."""

import argparse
import os
import statistics
import time

from tovrek import _bridge

try:
    from tovrek import _jwwgaibu as native
except ImportError:
    native = None


def best(reps, run):
    times = []
    for _ in range(reps):
        start = time.perf_counter()
        run()
        times.append(time.perf_counter() - start)
    return min(times), statistics.median(times)


def read_and_iterate(module, path):
    data = module.ExchangeData.read(path)
    total = 0.0
    for line in data.EntLine:
        total += line.x1 + line.y1 + line.x2 + line.y2
    for entity in data:
        total += entity.kind
    if hasattr(data, "close"):
        data.close()
    return total


def read_and_move(module, path):
    """A transformation's writes: every line moved by one field written through its record."""
    data = module.ExchangeData.read(path)
    for line in data.EntLine:
        line.x1 += 10
    data.CurCol  # every write carried out
    if hasattr(data, "close"):
        data.close()


def bridge_parts(path):
    """The bridge's reading and iterating taken apart: each step includes the ones before."""
    def read():
        data = _bridge.ExchangeData.read(path)
        data.CurCol  # the file read: open has replied
        return data

    def tables():
        data = read()
        order = data._session.view("EntNo")
        for kind in set(order.column("yn")) | {1}:
            if 1 <= kind <= len(_bridge.KIND_TABLES):
                data._session.view(_bridge.KIND_TABLES[kind - 1])
        return data

    def records():
        data = read()
        for _ in data.EntLine:
            pass
        for _ in data:
            pass
        return data
    return [("serve started, file read", read), ("+ tables fetched", tables),
            ("+ records made, no field read", records)]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--reps", type=int, default=5)
    parser.add_argument("--calls", type=int, default=20000)
    parser.add_argument("files", nargs="*")
    args = parser.parse_args()

    data = _bridge.ExchangeData()
    data.CurCol  # the process is up
    for name, request in [("get CurCol", lambda: data.CurCol),
                          ("S_Line", lambda: data.S_Line(0, 0, 100, 50))]:
        low, median = best(args.reps, lambda: [request() for _ in range(args.calls)])
        print(f"bridge round trip, {name}: {low / args.calls * 1e6:.1f} us "
              f"(median {median / args.calls * 1e6:.1f} us)")
    data.close()

    for path in args.files:
        size = os.path.getsize(path)
        bridge, _ = best(args.reps, lambda: read_and_iterate(_bridge, path))
        line = f"{os.path.basename(path)} ({size / 1e6:.1f} MB): bridge {bridge:.3f} s"
        if native is not None:
            compiled, _ = best(args.reps, lambda: read_and_iterate(native, path))
            line += f", compiled module {compiled:.3f} s, ratio {bridge / compiled:.2f}"
        print(line)
        bridge, _ = best(args.reps, lambda: read_and_move(_bridge, path))
        line = f"  read + write x1 of every line: bridge {bridge:.3f} s"
        if native is not None:
            compiled, _ = best(args.reps, lambda: read_and_move(native, path))
            line += f", compiled module {compiled:.3f} s, ratio {bridge / compiled:.2f}"
        print(line)
        if native is not None:
            low, _ = best(args.reps, lambda: native.ExchangeData.read(path))
            print(f"  compiled module, file read: {low:.3f} s")
        for name, step in bridge_parts(path):
            low, _ = best(args.reps, lambda: step().close())
            print(f"  bridge, {name}: {low:.3f} s")


if __name__ == "__main__":
    main()
