#!/usr/bin/env python3
"""Whole conversions side by side: builds, or output formats, in one run.

Each contender is LABEL=BUILD:EXTENSION, a build folder holding molworld and
surf and the extension of the output it writes (wrl.gz, glb, stl). For each
input and display mode the contenders run in rounds that alternate them, on
the same cores (taskset), each in a scratch folder of its own with that
build's surf; the table gives the median wall time, the output's size and
each contender's time against the first one's (a "-" where a format refuses the
mode: STL has no WIREFRAME).

    bench/side_by_side.py --contender vrml=build:wrl.gz --contender glb=build:glb \\
        [--cores 0,1] [--runs 5] [--modes 1,2,3,4] [--pdb FILE ...]

Without --pdb it uses ../shared/pdb/2btv.pdb (49,061 atoms) and big88k, an
assembly of 88,512 atoms made of shifted copies of it (conversion_floor.py).
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

import conversion_floor

MODES = conversion_floor.MODES


def contender(text):
    label, _, rest = text.partition("=")
    build, _, extension = rest.rpartition(":")
    if not label or not build or not extension:
        raise argparse.ArgumentTypeError(f"{text}: not LABEL=BUILD:EXTENSION")
    return label, os.path.abspath(build), extension


def run_once(build, pdb, mode, extension, cores, work):
    """Seconds and output size; None when the format refuses the mode (STL's WIREFRAME)."""
    out = os.path.join(work, "world." + extension)
    command = [os.path.join(build, "molworld"), pdb, out, str(mode)]
    if cores != "all":
        command = ["taskset", "-c", cores] + command
    start = time.perf_counter()
    done = subprocess.run(command, cwd=work, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    seconds = time.perf_counter() - start
    text = done.stdout.decode(errors="replace")
    if done.returncode != 0 and "cannot be written as" in text:
        return None
    if done.returncode != 0:
        sys.exit(f"{' '.join(command)} failed:\n{text}")
    return seconds, os.path.getsize(out)


def measure(contenders, pdb, mode, cores, runs):
    """Median seconds and output size per contender label."""
    with tempfile.TemporaryDirectory(prefix="molworld-side-") as scratch:
        works = {}
        for label, build, _ in contenders:
            works[label] = os.path.join(scratch, label)
            os.mkdir(works[label])
            os.symlink(os.path.join(build, "surf"), os.path.join(works[label], "surf"))
        times, sizes = {}, {}
        for _ in range(runs):
            for label, build, extension in contenders:
                result = run_once(build, pdb, mode, extension, cores, works[label])
                if result:
                    times.setdefault(label, []).append(result[0])
                    sizes[label] = result[1]
        return {label: statistics.median(values) for label, values in times.items()}, sizes


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--contender", type=contender, action="append", required=True,
                        help="LABEL=BUILD:EXTENSION; the first is the reference")
    parser.add_argument("--cores", default="0,1", help="taskset CPU list ('all': no taskset)")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--modes", default="1,2,3,4")
    parser.add_argument("--pdb", nargs="*")
    args = parser.parse_args()
    labels = [label for label, _, _ in args.contender]
    with tempfile.TemporaryDirectory(prefix="molworld-inputs-") as inputs:
        pdbs = conversion_floor.inputs_or_defaults(args.pdb, inputs)
        head = ["input", "mode"]
        for label in labels:
            head += [f"{label} s", f"{label} MB"] + ([f"{label} / {labels[0]}"] if label != labels[0] else [])
        print(f"cores {args.cores}, medians of {args.runs} alternating rounds")
        print("| " + " | ".join(head) + " |")
        print("|" + "---|" * len(head))
        for pdb in pdbs:
            for mode in map(int, args.modes.split(",")):
                t, size = measure(args.contender, os.path.abspath(pdb), mode, args.cores, args.runs)
                row = [os.path.basename(pdb), MODES[mode]]
                for label in labels:
                    if label not in t:
                        row += ["-", "-"] + (["-"] if label != labels[0] else [])
                        continue
                    row += [f"{t[label]:.3f}", f"{size[label] / 1e6:.1f}"]
                    if label != labels[0]:
                        row.append(f"{t[label] / t[labels[0]]:.2f}")
                print("| " + " | ".join(row) + " |", flush=True)


if __name__ == "__main__":
    main()
