#!/usr/bin/env python3
"""Measures surf on the reference sphere sets: wall time (median of runs) and peak
memory (/usr/bin/time -v) at one thread and at all threads, triangles, triangles
per square angstrom, area against the reference solvent-excluded area, and
closedness (tri_stats.py). Grid anchor figures are printed beside ours.

A large case of 88,000 spheres (the size the anchors were timed on) is made
from the heavy atoms of ../pdb/2btv.pdb beside --data and a shifted copy, with
the reference radii; it has no reference area and is measured at the default
spacing only. Skipped when the file is absent."""
import argparse, os, re, shutil, statistics, subprocess, sys, tempfile

REFERENCE = {"il2": 6707.5, "1tii": 28250.8, "4jsv": 130922.5}
# Grid program at h 0.5: seconds at 1 thread / 15 threads (il2 not measured).
ANCHOR = {"1tii": (1.49, 1.13), "4jsv": (6.9, 3.8), "88k": (26.0, 16.0)}
RADII = {"C": 1.70, "N": 1.55, "O": 1.52, "S": 1.80}
LARGE_ATOMS = 88_000
SETTINGS = [("fine", "0.35"), ("default", "0.75")]


def run(surf, spacing, threads, path):
    cmd = ["/usr/bin/time", "-v", surf, "-G", spacing, "-j", str(threads), path]
    p = subprocess.run(cmd, capture_output=True, text=True, check=True)
    wall = re.search(r"Elapsed \(wall clock\) time \(h:mm:ss or m:ss\): (\S+)", p.stderr).group(1)
    secs = sum(float(x) * 60 ** i for i, x in enumerate(reversed(wall.split(":"))))
    kb = int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", p.stderr).group(1))
    return secs, kb / 1024


def stats(tool, tri):
    out = subprocess.run([sys.executable, tool, tri], capture_output=True, text=True, check=True).stdout
    get = lambda key: re.search(key + r" (\S+)", out).group(1)
    closed = get("boundary_edges") == "0" and get("nonmanifold_edges") == "0" and get("degenerate") == "0"
    return int(get("triangles")), float(get("area")), closed


def large_case(pdb, path):
    """Writes LARGE_ATOMS spheres from the heavy atoms of `pdb`, copies shifted along x."""
    atoms = []
    with open(pdb) as f:
        for line in f:
            if not line.startswith(("ATOM  ", "HETATM")):
                continue
            element = line[76:78].strip() or line[12:16].strip()[:1]
            if element != "H":
                atoms.append((RADII.get(element, 1.80), float(line[30:38]), float(line[38:46]), float(line[46:54])))
    span = max(a[1] for a in atoms) - min(a[1] for a in atoms) + 10
    with open(path, "w") as out:
        for n in range(LARGE_ATOMS):
            r, x, y, z = atoms[n % len(atoms)]
            out.write(f"{n} {r:.2f} {x + span * (n // len(atoms)):.3f} {y:.3f} {z:.3f}\n")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--surf", required=True)
    ap.add_argument("--data", required=True)
    ap.add_argument("--stats", required=True)
    ap.add_argument("--threads", type=int, default=min(15, os.cpu_count() or 1))
    ap.add_argument("--repeat", type=int, default=3)
    args = ap.parse_args()
    work = tempfile.mkdtemp(prefix="surf_bench_")
    print(f"{'input':5} {'setting':8} {'1 thr s':>8} {'MB':>5} {args.threads:>2} thr s {'MB':>5} "
          f"{'triangles':>10} {'tri/A2':>6} {'area':>10} {'vs ref':>7} closed  anchor 1/15 thr")
    large = os.path.join(args.data, "..", "pdb", "2btv.pdb")
    cases = list(REFERENCE.items()) + [("88k", None)]
    for name, ref in cases:
        path = os.path.join(work, name)
        if ref is None:
            if not os.path.exists(large):
                print(f"{name}: {large} missing, skipped")
                continue
            large_case(large, path)
        else:
            src = os.path.join(args.data, name + ".spheres")
            if not os.path.exists(src):
                print(f"{name}: {src} missing, skipped")
                continue
            shutil.copy(src, path)
        # The large case at the default only: the fine mesh alone is a 2 GB file.
        for label, spacing in [(l, g) for l, g in SETTINGS if ref or l == "default"]:
            timing = {}
            for threads in (1, args.threads):
                runs = [run(args.surf, spacing, threads, path) for _ in range(args.repeat)]
                timing[threads] = (statistics.median(r[0] for r in runs), max(r[1] for r in runs))
            tris, area, closed = stats(args.stats, path + ".tri")
            anchor = ANCHOR.get(name)
            anchor_text = f"{anchor[0]:.2f} / {anchor[1]:.2f}" if anchor else "-"
            versus = f"{100 * (area - ref) / ref:+6.2f}%" if ref else f"{'-':>7}"
            print(f"{name:5} {label:8} {timing[1][0]:8.3f} {timing[1][1]:5.0f} {timing[args.threads][0]:8.3f} "
                  f"{timing[args.threads][1]:5.0f} {tris:10d} {tris / (ref or area):6.2f} {area:10.1f} "
                  f"{versus} {'yes' if closed else 'NO':6}  {anchor_text}")
    shutil.rmtree(work)


if __name__ == "__main__":
    main()
