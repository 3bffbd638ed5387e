#!/usr/bin/env python3
"""The save store against the reference serializer, the two programs in turns.

    bench/save_vs_reference.py BENCH_SAVE_STORE [ROUNDS] [--cpus 0,1]

Each round runs the reference program (tests/save/interop, its `bench` mode)
once and then bench_save_store once, alone, both into /dev/shm and on the same
cores, so a machine that gets busier or quieter meanwhile weighs on both
alike. Prints, for each operation, the median and the range over the rounds of
either side's time and of the ratio within each round (above 1: the store is
faster). Needs mcs and mono.
"""
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

OPS = ["SaveCubes", "GetCubes", "SetInt", "EncodeInts", "EncodeGrid"]
SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "save", "interop", "Interop.cs")


def main(argv):
    cpus = "0,1"
    if "--cpus" in argv:
        i = argv.index("--cpus")
        cpus = argv[i + 1]
        del argv[i:i + 2]
    if not argv:
        sys.exit(__doc__)
    bench, rounds = os.path.abspath(argv[0]), int(argv[1]) if len(argv) > 1 else 9
    shm = "/dev/shm" if os.path.isdir("/dev/shm") else None
    work = tempfile.mkdtemp(prefix="qh-vs-reference-", dir=shm)
    try:
        exe = os.path.join(work, "interop.exe")
        subprocess.run(["mcs", "-nologo", "-optimize+", f"-out:{exe}", SOURCE], check=True)
        # The store's program alone: without mcs on its PATH it times no reference itself.
        lone = os.path.join(work, "path")
        os.mkdir(lone)
        pin = [shutil.which("taskset"), "-c", cpus] if cpus else []
        ours, ref = {op: [] for op in OPS}, {op: [] for op in OPS}
        for r in range(rounds):
            files = os.path.join(work, f"files-{r}")
            out = subprocess.run(pin + ["mono", exe, "bench", files, "200"], check=True,
                                 capture_output=True, text=True).stdout
            for line in out.splitlines():
                name, ns = line.split()
                ref[name].append(float(ns))
            shutil.rmtree(files, ignore_errors=True)
            filt = "^BM_(" + "|".join(OPS) + ")$"
            out = subprocess.run(pin + [bench, f"--benchmark_filter={filt}", "--benchmark_format=json"],
                                 check=True, capture_output=True, text=True, env=dict(os.environ, PATH=lone),
                                 cwd=work).stdout
            for b in json.loads(out)["benchmarks"]:
                ours[b["name"].removeprefix("BM_")].append(b["ns_per_op"])
            print(f"round {r + 1}: " + ", ".join(f"{op} {ref[op][-1] / ours[op][-1]:.2f}x" for op in OPS),
                  file=sys.stderr)
        print(f"{rounds} rounds in turns on cpus {cpus or 'any'}; times in µs, median [min, max]")
        for op in OPS:
            ratio = [a / b for a, b in zip(ref[op], ours[op])]

            def fmt(v, scale=1e-3, digits=2):
                return (f"{statistics.median(v) * scale:.{digits}f} "
                        f"[{min(v) * scale:.{digits}f}, {max(v) * scale:.{digits}f}]")
            print(f"{op:<11} ours {fmt(ours[op])}  reference {fmt(ref[op])}  "
                  f"ratio {fmt(ratio, 1, 2)}")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main(sys.argv[1:])
