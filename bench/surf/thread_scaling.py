#!/usr/bin/env python3
"""How much faster surf is on 7 cores than on 1, on the large case of 88,000
spheres (made as surf_figures.py makes it), at the default and the fine grid
spacing, solvent-excluded surface.

The 7-thread runs are pinned with taskset to cores 1-7, the 1-thread runs to
core 1, and the two alternate; medians of --repeat runs each. The triangle
file goes to the work folder, by default beside this run (the file system the
build is on), and is removed before every run, so no run pays for dropping the
pages of the one before. The fine file is about 2 GB."""
import argparse, os, shutil, statistics, subprocess, tempfile, time

from surf_figures import large_case

SETTINGS = [("default", "0.75"), ("fine", "0.35")]


def timed(surf, spacing, threads, cores, path):
    if os.path.exists(path + ".tri"):
        os.remove(path + ".tri")
    cmd = ["taskset", "-c", cores, surf, "-G", spacing, "-j", str(threads), path]
    start = time.perf_counter()
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL)
    return time.perf_counter() - start


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--surf", required=True, help="the surf program")
    ap.add_argument("--pdb", required=True, help="2btv.pdb, whose heavy atoms make the large case")
    ap.add_argument("--repeat", type=int, default=5)
    ap.add_argument("--work", default=os.getcwd(), help="folder for the sphere and triangle files")
    args = ap.parse_args()
    surf = os.path.abspath(args.surf)
    work = tempfile.mkdtemp(prefix="surf_threads_", dir=args.work)
    path = os.path.join(work, "88k")
    large_case(args.pdb, path)
    print(f"load average at start: {os.getloadavg()[0]:.1f} (1 min)")
    print("| setting | 1 thread (core 1) | 7 threads (cores 1-7) | speed-up | runs, 1 / 7 |")
    print("|---|---|---|---|---|")
    for label, spacing in SETTINGS:
        one, seven = [], []
        for _ in range(args.repeat):
            one.append(timed(surf, spacing, 1, "1", path))
            seven.append(timed(surf, spacing, 7, "1-7", path))
        m1, m7 = statistics.median(one), statistics.median(seven)
        runs = " ".join(f"{x:.2f}" for x in one) + " / " + " ".join(f"{x:.2f}" for x in seven)
        print(f"| {label} (-G {spacing}) | {m1:.2f} s | {m7:.2f} s | {m1 / m7:.2f}x | {runs} |", flush=True)
    print(f"load average at end: {os.getloadavg()[0]:.1f} (1 min)")
    shutil.rmtree(work)


if __name__ == "__main__":
    main()
