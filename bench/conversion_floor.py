#!/usr/bin/env python3
"""Whole conversions against the floor of their compression and against PyMOL.

For each input and display mode, in rounds that alternate the programs:
the wall time of `molworld` (SURFACE with ./surf, in a scratch folder of its
own) on each core set asked for; PyMOL's VRML export of the same file in the
matching representation on the same cores (`pymol -cq`, where installed:
Debian pymol); and the floor, one zlib level-9 pass over molworld's own
(unpacked) world, `pigz -9 -p 1`, on one core. Medians of the rounds.

    bench/conversion_floor.py build [--cores 0,1 all] [--runs 3] [--pdb FILE ...]

Without --pdb it uses ../shared/pdb/2btv.pdb (the largest real file, 49,061
atoms) and big88k, an assembly of 88,512 atoms made of shifted copies of it.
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

MODES = {1: "SPACEFILL", 2: "BALLANDSTICK", 3: "WIREFRAME", 4: "SURFACE", 5: "CARTOON"}

# What PyMOL shows for each mode before it saves the scene as VRML.
PYMOL_SHOW = {
    1: "show spheres",
    2: "show sticks\nshow spheres\nset sphere_scale, 0.25",
    3: "show lines",
    4: "show surface",
    5: "show cartoon",
}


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


def inputs_or_defaults(pdbs, folder):
    """The inputs given, else 2btv and big88k (made in folder)."""
    if pdbs:
        return pdbs
    here = os.path.dirname(os.path.abspath(__file__))
    largest = os.path.join(here, "..", "..", "shared", "pdb", "2btv.pdb")
    if not os.path.exists(largest):
        sys.exit("../shared/pdb/2btv.pdb is absent: give inputs with --pdb")
    assembly = os.path.join(folder, "big88k.pdb")
    synthetic_assembly(largest, 88_512, assembly)
    return [largest, assembly]


def pinned(command, cores):
    return command if cores == "all" else ["taskset", "-c", cores] + command


def timed(command, cwd, env=None):
    start = time.perf_counter()
    subprocess.run(command, cwd=cwd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
    return time.perf_counter() - start


def pymol_command(work, pdb, mode):
    """The pymol run for mode, or None when PyMOL is not installed."""
    if shutil.which("pymol", path="/usr/bin:/bin") is None:
        return None
    script = os.path.join(work, f"export{mode}.pml")
    with open(script, "w") as out:
        out.write(f"load {pdb}, m\nhide everything\n{PYMOL_SHOW[mode]}\nsave {work}/pymol.wrl\n")
    return ["pymol", "-cq", script]


def measure(build, pdb, mode, core_sets, runs):
    """Median seconds per program: molworld per core set, PyMOL per core set, the floor."""
    with tempfile.TemporaryDirectory(prefix="molworld-floor-") as work:
        os.symlink(os.path.join(build, "surf"), os.path.join(work, "surf"))
        world = os.path.join(work, "world.wrl.gz")
        plain = os.path.join(work, "world.wrl")
        molworld = [os.path.join(build, "molworld"), pdb, world, str(mode)]
        # Debian's pymol script runs the system Python, whatever else is first on PATH.
        pymol_env = dict(os.environ, PATH="/usr/bin:/bin")
        pymol = pymol_command(work, pdb, mode)
        times = {}
        for _ in range(runs):
            for cores in core_sets:
                times.setdefault(("molworld", cores), []).append(timed(pinned(molworld, cores), work))
                if pymol:
                    times.setdefault(("pymol", cores), []).append(timed(pinned(pymol, cores), work, pymol_env))
            if not os.path.exists(plain):
                with gzip.open(world) as src, open(plain, "wb") as dst:
                    shutil.copyfileobj(src, dst, 1 << 20)
            floor = ["sh", "-c", 'exec pigz -9 -p 1 -c "$0" > /dev/null', plain]
            times.setdefault(("floor", "0"), []).append(timed(pinned(floor, "0"), work))
        size = os.path.getsize(plain)
        return {key: statistics.median(values) for key, values in times.items()}, size


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build")
    parser.add_argument("--cores", nargs="+", default=["0,1", "all"],
                        help="taskset CPU lists for molworld and PyMOL ('all': no taskset)")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--pdb", nargs="*")
    parser.add_argument("--modes", default="1,2,3,4")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    with tempfile.TemporaryDirectory(prefix="molworld-inputs-") as inputs:
        pdbs = inputs_or_defaults(args.pdb, inputs)
        names = {c: (f"{os.cpu_count()} cores" if c == "all" else f"cores {c}") for c in args.cores}
        head = ["input", "mode", "world MB", "pigz -9 -p 1 s"]
        for c in args.cores:
            head += [f"molworld s ({names[c]})", "/ pigz", f"PyMOL s ({names[c]})", "molworld / PyMOL"]
        print("| " + " | ".join(head) + " |")
        print("|" + "---|" * len(head))
        for pdb in pdbs:
            for mode in map(int, args.modes.split(",")):
                t, size = measure(build, os.path.abspath(pdb), mode, args.cores, args.runs)
                floor = t[("floor", "0")]
                row = [os.path.basename(pdb), MODES[mode], f"{size / 1e6:.1f}", f"{floor:.2f}"]
                for c in args.cores:
                    ours = t[("molworld", c)]
                    theirs = t.get(("pymol", c))
                    row += [f"{ours:.2f}", f"{ours / floor:.2f}"]
                    row += [f"{theirs:.2f}", f"{ours / theirs:.2f}"] if theirs else ["-", "-"]
                print("| " + " | ".join(row) + " |", flush=True)


if __name__ == "__main__":
    main()
