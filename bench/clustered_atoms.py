#!/usr/bin/env python3
"""A million atoms at one point beside a million atoms of a real structure.

Both converted in BALLANDSTICK by molworld on the same cores, in rounds that
alternate the two inputs; medians of the rounds, with the world's size and
its bond count. The clustered input is one carbon ATOM record repeated (the
bond search's worst case: every atom within reach of every other); the real
one copies of ../shared/pdb/2btv.pdb, each shifted 400 A in x (as
bench/conversion_floor.py makes its assemblies).

    bench/clustered_atoms.py build [--cores 0,1] [--runs 5] [--atoms 1000000]
"""
import argparse
import gzip
import os
import statistics
import sys
import tempfile

from conversion_floor import pinned, synthetic_assembly, timed

CARBON = "ATOM      1  CA  ALA A   1      11.104   6.134  -6.504  1.00  0.00           C  \n"


def coincident(atoms, path):
    """The same carbon record, atoms times."""
    with open(path, "w") as out:
        out.write(CARBON * atoms)
        out.write("END\n")


def world_facts(path):
    """Size of the unpacked world and its number of bond cylinders."""
    size = cylinders = 0
    with gzip.open(path, "rt") as world:
        for line in world:
            size += len(line)
            cylinders += line.startswith("\t\t\tgeometry Cylinder") or line == "\t\tUSE BOND\n"
    return size, cylinders


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build")
    parser.add_argument("--cores", default="0,1", help="taskset CPU list ('all': no taskset)")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--atoms", type=int, default=1_000_000)
    args = parser.parse_args()
    molworld = os.path.join(os.path.abspath(args.build), "molworld")
    here = os.path.dirname(os.path.abspath(__file__))
    largest = os.path.join(here, "..", "..", "shared", "pdb", "2btv.pdb")
    if not os.path.exists(largest):
        sys.exit("../shared/pdb/2btv.pdb is absent")
    with tempfile.TemporaryDirectory(prefix="molworld-clustered-") as work:
        inputs = {"coincident": os.path.join(work, "coincident.pdb"), "2btv copies": os.path.join(work, "real.pdb")}
        coincident(args.atoms, inputs["coincident"])
        synthetic_assembly(largest, args.atoms, inputs["2btv copies"])
        world = os.path.join(work, "world.wrl.gz")
        times = {name: [] for name in inputs}
        facts = {}
        for _ in range(args.runs):
            for name, pdb in inputs.items():
                times[name].append(timed(pinned([molworld, pdb, world, "2"], args.cores), work))
                if name not in facts:
                    facts[name] = world_facts(world)
        print(f"| input ({args.atoms:,} atoms) | BALLANDSTICK s (cores {args.cores}) | world MB | bond cylinders |")
        print("|---|---|---|---|")
        for name in inputs:
            size, cylinders = facts[name]
            print(f"| {name} | {statistics.median(times[name]):.2f} | {size / 1e6:.0f} | {cylinders:,} |")
        ratio = statistics.median(times["coincident"]) / statistics.median(times["2btv copies"])
        print(f"\ncoincident / 2btv copies: {ratio:.2f}")


if __name__ == "__main__":
    main()
