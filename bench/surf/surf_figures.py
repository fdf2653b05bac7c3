#!/usr/bin/env python3
"""Measures surf on the reference sphere sets: wall time (median of runs) and peak
memory (/usr/bin/time -v) at one thread and at all threads, triangles, triangles
per square angstrom, area against the reference solvent-excluded area, and
closedness (tri_stats.py). Grid anchor figures are printed beside ours."""
import argparse, os, re, shutil, statistics, subprocess, sys, tempfile

REFERENCE = {"il2": 6707.5, "1tii": 28250.8, "4jsv": 130922.5}
# Grid program at h 0.5: seconds at 1 thread / 15 threads (il2 not measured).
ANCHOR = {"1tii": (1.49, 1.13), "4jsv": (6.9, 3.8)}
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
    for name, ref in REFERENCE.items():
        src = os.path.join(args.data, name + ".spheres")
        if not os.path.exists(src):
            print(f"{name}: {src} missing, skipped")
            continue
        path = os.path.join(work, name)
        shutil.copy(src, path)
        for label, spacing in SETTINGS:
            timing = {}
            for threads in (1, args.threads):
                runs = [run(args.surf, spacing, threads, path) for _ in range(args.repeat)]
                timing[threads] = (statistics.median(r[0] for r in runs), max(r[1] for r in runs))
            tris, area, closed = stats(args.stats, path + ".tri")
            anchor = ANCHOR.get(name)
            anchor_text = f"{anchor[0]:.2f} / {anchor[1]:.2f}" if anchor else "-"
            print(f"{name:5} {label:8} {timing[1][0]:8.3f} {timing[1][1]:5.0f} {timing[args.threads][0]:8.3f} "
                  f"{timing[args.threads][1]:5.0f} {tris:10d} {tris / ref:6.2f} {area:10.1f} "
                  f"{100 * (area - ref) / ref:+6.2f}% {'yes' if closed else 'NO':6}  {anchor_text}")
    shutil.rmtree(work)


if __name__ == "__main__":
    main()
