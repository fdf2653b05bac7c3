#!/usr/bin/env python3
"""Whole conversions against the single-core floor of their compression.

For each input and display mode: the wall time of `molworld` (SURFACE with
./surf, in a scratch folder of its own), then the time `gzip -9` alone takes
over the same decompressed world. The ratio says how far the conversion is
from one core's compression of its output; on a machine with more cores the
parallel writer should beat the floor.

    bench/conversion_floor.py build [--cores 0,1] [--runs 3] [--pdb FILE ...]

Without --pdb it uses ../shared/pdb/2btv.pdb (the largest real file) and a
synthetic assembly of 100,000 atoms made of shifted copies of it.
"""
import argparse
import gzip
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

MODES = {1: "SPACEFILL", 2: "BALLANDSTICK", 3: "WIREFRAME", 4: "SURFACE"}


def synthetic_assembly(source, atoms, path):
    """Copies of the source's atom records, each copy shifted 400 A in x."""
    records = [l for l in open(source) if l.startswith(("ATOM  ", "HETATM"))]
    with open(path, "w") as out:
        n, copy = 0, 0
        while n < atoms:
            for line in records:
                if n == atoms:
                    break
                x = float(line[30:38]) + 400.0 * copy
                out.write(f"{line[:30]}{x:8.3f}{line[38:]}")
                n += 1
            copy += 1
        out.write("END\n")


def timed(command, cwd, cores):
    if cores:
        command = ["taskset", "-c", cores] + command
    start = time.perf_counter()
    subprocess.run(command, cwd=cwd, check=True, stdout=subprocess.DEVNULL)
    return time.perf_counter() - start


def measure(build, pdb, mode, cores, runs):
    with tempfile.TemporaryDirectory(prefix="molworld-floor-") as work:
        os.symlink(os.path.join(build, "surf"), os.path.join(work, "surf"))
        world = os.path.join(work, "world.wrl.gz")
        total = statistics.median(
            timed([os.path.join(build, "molworld"), pdb, world, str(mode)], work, cores)
            for _ in range(runs))
        plain = os.path.join(work, "world.wrl")
        with gzip.open(world) as src, open(plain, "wb") as dst:
            shutil.copyfileobj(src, dst, 1 << 20)
        size = os.path.getsize(plain)
        floor = timed(["sh", "-c", f'gzip -9 -c "$0" > /dev/null', plain], work, "0")
        return total, floor, size


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build")
    parser.add_argument("--cores", default="", help="taskset CPU list for molworld, e.g. 0,1")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--pdb", nargs="*")
    parser.add_argument("--modes", default="1,2,3,4")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    here = os.path.dirname(os.path.abspath(__file__))
    largest = os.path.join(here, "..", "..", "shared", "pdb", "2btv.pdb")
    with tempfile.TemporaryDirectory(prefix="molworld-inputs-") as inputs:
        pdbs = args.pdb
        if not pdbs:
            if not os.path.exists(largest):
                sys.exit("../shared/pdb/2btv.pdb is absent: give inputs with --pdb")
            assembly = os.path.join(inputs, "assembly-100k.pdb")
            synthetic_assembly(largest, 100_000, assembly)
            pdbs = [largest, assembly]
        cores = args.cores or f"all {os.cpu_count()}"
        print(f"| input | mode | world MB | molworld s ({cores} cores) | gzip -9 s | ratio |")
        print("|---|---|---|---|---|---|")
        for pdb in pdbs:
            for mode in map(int, args.modes.split(",")):
                total, floor, size = measure(build, os.path.abspath(pdb), mode, args.cores, args.runs)
                print(f"| {os.path.basename(pdb)} | {MODES[mode]} | {size / 1e6:.1f} | "
                      f"{total:.2f} | {floor:.2f} | {total / floor:.2f} |", flush=True)


if __name__ == "__main__":
    main()
