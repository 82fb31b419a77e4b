"""Export of N entities to DXF against ezdxf writing N simple entities itself.

    PYTHONPATH=build/python /usr/bin/python3 bench/dxf_export.py [N ...] [--reps R]

The selection is a mix as a host sends it: lines (a third in polylines of five
segments), circles, arcs, elliptical arcs, texts and solids, on 32 layers in 12 colours.
The peer builds the same number of LINE, CIRCLE and TEXT entities with layer and colour
through ezdxf's own layout methods and saves them. Both times are CPU times (user and
system) of the whole step, the DXF written to a temporary folder; the medians of R runs.
"""

import argparse
import os
import resource
import statistics
import sys
import tempfile

import ezdxf

import tovrek
import tovrek.dxf

COLOURS = (1, 2, 3, 4, 5, 6, 7, 8, 9, 103, 105, 110)


def selection(n):
    data = tovrek.ExchangeData()
    for i in range(n):
        data.A_LGrp(i % 4)
        data.A_Lay((i // 4) % 8)
        data.A_Col(COLOURS[i % len(COLOURS)], 0)
        x, y = (i % 1000) * 10.0, (i // 1000) * 10.0
        kind = i % 12
        if kind < 6:
            if kind >= 4:
                data.w_CrvNo = 1 + i // 12
            data.A_Line(x, y, x + 10.0, y + (kind & 1) * 5.0)
            data.w_CrvNo = 0
        elif kind == 6:
            data.A_Circle(x, y, 3.0)
        elif kind == 7:
            data.A_Arc(x, y, 4.0, 10.0, 100.0, 1.0, 0.0)
        elif kind == 8:
            data.A_Arc(x, y, 4.0, 0.0, 360.0, 0.5, 30.0)
        elif kind == 9:
            data.A_Text(0, x, y, 1.0, 0.0, "通り芯 X1")
        elif kind == 10:
            data.A_Solid3(x, y, x + 2, y, x, y + 2)
        else:
            data.A_Line(x, y, x, y + 10.0)
    return data


def peer(n, path):
    doc = ezdxf.new("R2010")
    msp = doc.modelspace()
    for k in range(32):
        doc.layers.add(f"L{k}")
    for i in range(n):
        attribs = {"layer": f"L{i % 32}", "color": 1 + i % 12}
        x, y = (i % 1000) * 10.0, (i // 1000) * 10.0
        kind = i % 3
        if kind == 0:
            msp.add_line((x, y), (x + 10.0, y), dxfattribs=attribs)
        elif kind == 1:
            msp.add_circle((x, y), 3.0, dxfattribs=attribs)
        else:
            msp.add_text("通り芯 X1", dxfattribs=dict(attribs, insert=(x, y), height=2.5))
    doc.saveas(path)


def cpu():
    usage = resource.getrusage(resource.RUSAGE_SELF)
    return usage.ru_utime + usage.ru_stime


def measure(step, reps):
    times = []
    for _ in range(reps):
        start = cpu()
        step()
        times.append(cpu() - start)
    return statistics.median(times)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("sizes", nargs="*", type=int, default=[10000, 100000])
    parser.add_argument("--reps", type=int, default=3)
    args = parser.parse_args()
    print("| entities | tovrek export s | ezdxf alone s | ratio |")
    print("|---:|---:|---:|---:|")
    with tempfile.TemporaryDirectory() as folder:
        out = os.path.join(folder, "out.dxf")
        for n in args.sizes:
            data = selection(n)
            ours = measure(lambda: tovrek.dxf.export(data, out), args.reps)
            theirs = measure(lambda: peer(n, out), args.reps)
            print(f"| {n} | {ours:.2f} | {theirs:.2f} | {ours / theirs:.2f} |", flush=True)
    peak = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024
    print(f"peak resident memory of the whole run: {peak:.0f} MB", file=sys.stderr)


if __name__ == "__main__":
    main()
