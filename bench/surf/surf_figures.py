#!/usr/bin/env python3
"""Speed, memory and accuracy of surf on the reference sphere sets, and of NanoShaper
beside it in the same run, printed as the rows of the README tables.

Speed: wall time (median of --repeat runs) and peak memory (/usr/bin/time -v) at one
thread and at all threads of --cores (taskset), surf at the fine (0.35), NanoShaper's
(0.5) and the default (0.75) grid spacing, NanoShaper (--nanoshaper, optional) at grid
scale 2 (h 0.5), solvent-excluded surface, no smoothing, no cavity filling. The runs of
one input alternate between the programs, each repetition starting with the next one,
so that the load of a shared machine falls on all alike.

Accuracy: the mesh area of each surface kind (-W 1 solvent-excluded, 2 solvent-
accessible, 0 van der Waals) against the exact area: the reference solvent-excluded
areas (extrapolated to zero spacing from fine grid meshes), and FreeSASA's Lee-Richards
areas with 200 slices (probe 1.4 and 0), computed here (Debian python3-freesasa).

A large case of 88,000 spheres is made from the heavy atoms of ../pdb/2btv.pdb beside
--data and a shifted copy, with the reference radii; it has no reference area, and no
fine mesh (a 2 GB file). Skipped when the file is absent.

Needs numpy; run it with Debian's python3 (/usr/bin/python3), which has numpy and
FreeSASA."""
import argparse, os, shutil, statistics, subprocess, sys, tempfile, time

import numpy as np

# Solvent-excluded areas extrapolated to zero grid spacing (square angstroms).
REFERENCE_SES = {"il2": 6707.5, "1tii": 28250.8, "4jsv": 130922.5}
RADII = {"C": 1.70, "N": 1.55, "O": 1.52, "S": 1.80}
PROBE = 1.4
LARGE_ATOMS = 88_000
# (label, spacing): surf's settings, finest first.
SETTINGS = [("fine", "0.35"), ("same spacing", "0.5"), ("default", "0.75")]
NANOSHAPER_SCALE = 2.0  # grid points per angstrom: h 0.5
KINDS = [("1", "solvent-excluded"), ("2", "solvent-accessible"), ("0", "van der Waals")]

NANOSHAPER_CONFIG = """Grid_scale = {scale}
Grid_perfil = 80.0
XYZR_FileName = {xyzr}
Build_epsilon_maps = false
Build_status_map = true
Surface = ses
Smooth_Mesh = false
Number_thread = {threads}
Compute_Vertex_Normals = true
Save_Mesh_MSMS_Format = false
Cavity_Detection_Filling = false
Probe_Radius = {probe}
Accurate_Triangulation = true
Triangulation = true
Check_duplicated_vertices = true
"""


def read_spheres(path):
    """Returns (radii, centres) of a sphere file, "index radius x y z" a line."""
    rows = [line.split() for line in open(path)]
    data = np.array([[float(v) for v in r[1:5]] for r in rows if len(r) == 5])
    return data[:, 0], data[:, 1:4]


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


def timed(cmd, cores, cwd):
    """Runs cmd on the given cores; returns (wall seconds, peak MB, stdout)."""
    with tempfile.NamedTemporaryFile("r") as usage:
        full = ["/usr/bin/time", "-v", "-o", usage.name, "taskset", "-c", cores] + cmd
        start = time.perf_counter()
        p = subprocess.run(full, cwd=cwd, capture_output=True, text=True)
        secs = time.perf_counter() - start
        if p.returncode != 0:
            sys.exit(f"failed ({p.returncode}): {' '.join(cmd)}\n{p.stderr[-2000:]}")
        kb = next(int(l.split()[-1]) for l in usage.read().splitlines() if "Maximum resident set size" in l)
    return secs, kb / 1024, p.stdout


def mesh_figures(vertices, faces):
    """Area and the closed column: "yes" when every edge is used by exactly two triangles,
    once in each direction (a consistently wound closed mesh), with the zero-area
    triangles counted."""
    a, b, c = (vertices[faces[:, i]] for i in range(3))
    doubled = np.linalg.norm(np.cross(b - a, c - a), axis=1)
    n = int(vertices.shape[0])
    directed = np.concatenate([faces[:, [0, 1]], faces[:, [1, 2]], faces[:, [2, 0]]]).astype(np.int64)
    keys = directed[:, 0] * n + directed[:, 1]
    reverse = directed[:, 1] * n + directed[:, 0]
    closed = np.unique(keys).size == keys.size and np.isin(reverse, keys).all()
    flat = int((doubled == 0).sum())
    text = ("yes" if closed else "NO") + (f" ({flat:,} zero-area)" if flat else "")
    return float(doubled.sum() / 2), text


def tri_mesh(path):
    """surf's triangle file: corners that print alike are one vertex."""
    values = np.fromfile(path, sep=" ")
    if values.size == 0:
        return np.zeros((0, 3)), np.zeros((0, 3), dtype=np.int64)
    corners = values.reshape(-1, 19)[:, 1:].reshape(-1, 3, 6)[:, :, :3].reshape(-1, 3)
    fixed = np.rint(corners * 1e4).astype(np.int64)
    unique, index = np.unique(fixed, axis=0, return_inverse=True)
    return unique / 1e4, index.reshape(-1, 3)


def off_mesh(path):
    """NanoShaper's OFF+N file: vertices with normals, then "3 a b c" faces."""
    with open(path) as f:
        lines = [l for l in f.read().splitlines() if l.strip() and not l.startswith("#")]
    nv, nf = (int(v) for v in lines[1].split()[:2])
    vertices = np.array(" ".join(lines[2:2 + nv]).split(), dtype=float).reshape(nv, -1)[:, :3]
    faces = np.array(" ".join(lines[2 + nv:2 + nv + nf]).split(), dtype=np.int64).reshape(nf, 4)[:, 1:]
    return vertices, faces


class Surf:
    def __init__(self, exe, label, spacing, path):
        self.exe, self.spacing, self.path = os.path.abspath(exe), spacing, path
        self.name = f"surf -G {spacing} ({label})"

    def command(self, threads):
        return [self.exe, "-W", "1", "-G", self.spacing, "-j", str(threads), self.path], os.path.dirname(self.path)

    def mesh(self):
        return tri_mesh(self.path + ".tri")


class NanoShaper:
    def __init__(self, exe, radii, centres, folder):
        self.exe, self.folder = exe, folder
        os.makedirs(folder)
        with open(os.path.join(folder, "atoms.xyzr"), "w") as out:
            for r, (x, y, z) in zip(radii, centres):
                out.write(f"{x:.4f} {y:.4f} {z:.4f} {r:.4f}\n")
        self.name = f"NanoShaper h {1 / NANOSHAPER_SCALE:g}"

    def command(self, threads):
        config = os.path.join(self.folder, f"conf{threads}.prm")
        with open(config, "w") as out:
            out.write(NANOSHAPER_CONFIG.format(scale=NANOSHAPER_SCALE, xyzr="atoms.xyzr", threads=threads, probe=PROBE))
        return [self.exe, config], self.folder

    def mesh(self):
        return off_mesh(os.path.join(self.folder, "triangulatedSurf.off"))


def measure_speed(programs, thread_counts, cores, repeat):
    """Returns {program name: {threads: (median s, max MB, spread)}}, alternating the programs.
    One thread runs on the last of the cores: the first one, often core 0, also serves
    the system's interrupts."""
    figures = {p.name: {} for p in programs}
    for threads in thread_counts:
        use = cores[-1] if threads == 1 else ",".join(cores[:threads])
        runs = {p.name: [] for p in programs}
        for rep in range(repeat):
            order = programs[rep % len(programs):] + programs[:rep % len(programs)]
            for p in order:
                cmd, cwd = p.command(threads)
                runs[p.name].append(timed(cmd, use, cwd)[:2])
        for name, r in runs.items():
            secs = [s for s, _ in r]
            med = statistics.median(secs)
            figures[name][threads] = (med, max(m for _, m in r), (max(secs) - min(secs)) / med)
    return figures


def exact_areas(radii, centres):
    """FreeSASA's Lee-Richards areas (200 slices): {kind: area} for SAS and vdW, or {}."""
    try:
        import freesasa
    except ImportError:
        return {}
    coords = centres.ravel().tolist()
    areas = {}
    for kind, probe in (("2", PROBE), ("0", 0.0)):
        params = freesasa.Parameters({"algorithm": freesasa.LeeRichards, "probe-radius": probe, "n-slices": 200})
        areas[kind] = freesasa.calcCoord(coords, radii.tolist(), params).totalArea()
    return areas


def core_list(text):
    """The cores of a taskset -c list such as "0-3,8"."""
    cores = []
    for part in text.split(","):
        low, _, high = part.partition("-")
        cores += range(int(low), int(high or low) + 1)
    return cores


def percent(area, ref):
    v = 100 * (area - ref) / ref
    return f"{'−' if v < 0 else '+'}{abs(v):.2f}%"


def seconds(s):
    return f"{s:.2f} s" if s >= 0.1 else f"{s:.3f} s"


def span(values):
    """A range of percentages, nearest to zero first: "−1.63..−1.70%"."""
    low, high = sorted((min(values), max(values)), key=abs)
    signed = lambda v: f"{'−' if v < 0 else '+'}{abs(v):.2f}"
    return f"{signed(low)}%" if low == high else f"{signed(low)}..{signed(high)}%"


def print_summary(errors, ratios, thread_counts):
    """The top README's table: ranges over the inputs, default spacing first."""
    settings = list(reversed(SETTINGS))
    print("\n## Summary over the inputs\n")
    print("| surface | " + " | ".join(f"-G {s}" + (f" ({l})" if l != "same spacing" else "") for l, s in settings) + " |")
    print("|---|" + "---|" * len(settings))
    for kind, kind_name in KINDS:
        cells = [f"{kind_name} (-W {kind})"]
        for _, spacing in settings:
            values = errors.get((kind, spacing))
            cell = span(values) if values else "—"
            peer = errors.get((kind, "nanoshaper"))
            if peer and spacing == str(1 / NANOSHAPER_SCALE):
                cell += f" (NanoShaper: {span(peer)})"
            cells.append(cell)
        print("| " + " | ".join(cells) + " |")
    for i, t in enumerate(thread_counts):
        if not ratios:
            break
        cells = [f"speed against NanoShaper, {t} thread{'s' if t > 1 else ''}"]
        for _, spacing in settings:
            rows = ratios.get(f"surf -G {spacing}")
            values = [r[i] for r in rows] if rows else []
            cells.append(f"{min(values):.1f}-{max(values):.1f}x" if values else "—")
        print("| " + " | ".join(cells) + " |")


class Results:
    """What the run found, gathered for the tables printed at the end."""

    def __init__(self):
        self.speed_rows, self.accuracy_rows, self.spreads = [], [], []
        self.ratios = {}  # "surf -G s": [[NanoShaper's time / surf's, per thread count], ...]
        self.errors = {}  # (kind, spacing or "nanoshaper"): [percent, ...] over the inputs


def prepare_input(name, data, work):
    """The sphere file of one input in the work folder, or None (with a message)."""
    src = os.path.join(work, name + ".spheres")
    given = os.path.join(data, "..", "pdb", "2btv.pdb") if name == "88k" else os.path.join(data, name + ".spheres")
    if not os.path.exists(given):
        print(f"{name}: {given} missing, skipped")
        return None
    if name == "88k":
        large_case(given, src)
    else:
        os.symlink(os.path.abspath(given), src)
    return src


def programs_for(name, src, radii, centres, args, work):
    """NanoShaper first (when given), then surf at each spacing (no fine mesh without a reference)."""
    programs = []
    for label, spacing in SETTINGS:
        if name not in REFERENCE_SES and label == "fine":
            continue
        folder = os.path.join(work, f"{name}-G{spacing}")
        os.makedirs(folder)
        os.symlink(src, os.path.join(folder, "in"))
        programs.append(Surf(args.surf, label, spacing, os.path.join(folder, "in")))
    if args.nanoshaper:
        folder = os.path.join(work, f"{name}-nanoshaper")
        programs.insert(0, NanoShaper(os.path.abspath(args.nanoshaper), radii, centres, folder))
    return programs


def speed_rows(name, programs, speed, thread_counts, results):
    """One table row per program: times, memory, mesh figures, and the ratio to NanoShaper."""
    ref = REFERENCE_SES.get(name)
    peer = speed[programs[0].name] if isinstance(programs[0], NanoShaper) else None
    for p in programs:
        vertices, faces = p.mesh()
        area, closed = mesh_figures(vertices, faces)
        f = speed[p.name]
        cells = [name, p.name] + [seconds(f[t][0]) for t in thread_counts]
        cells.append(" / ".join(f"{f[t][1]:.0f}" for t in thread_counts))
        cells += [f"{len(faces):,}", f"{len(faces) / (ref or area):.1f}", percent(area, ref) if ref else "—", closed]
        if ref and isinstance(p, NanoShaper):
            results.errors.setdefault(("1", "nanoshaper"), []).append(100 * (area - ref) / ref)
        if peer:
            versus = [peer[t][0] / f[t][0] for t in thread_counts]
            cells.append(" / ".join(f"{v:.1f}x" for v in versus))
            if p is not programs[0]:
                results.ratios.setdefault(p.name.split(" (")[0], []).append(versus)
        results.speed_rows.append("| " + " | ".join(cells) + " |")
        results.spreads += [(f[t][2], name, p.name, t) for t in thread_counts]
    print("\n".join(results.speed_rows[-len(programs):]), flush=True)


def accuracy_rows(name, src, radii, centres, surf, work, results):
    """Each surface kind at each spacing against its exact area."""
    ref = REFERENCE_SES[name]
    exact = {"1": (ref, "reference")}
    exact.update({k: (a, "FreeSASA L-R") for k, a in exact_areas(radii, centres).items()})
    folder = os.path.join(work, f"{name}-kinds")
    os.makedirs(folder)
    path = os.path.join(folder, "in")
    os.symlink(src, path)
    for kind, kind_name in KINDS:
        if kind not in exact:
            results.accuracy_rows.append(f"| {name} | {kind_name} (-W {kind}) | FreeSASA missing (apt-get install "
                                         "python3-freesasa; run with /usr/bin/python3) |")
            continue
        area_ref, source = exact[kind]
        cells = [name, f"{kind_name} (-W {kind})", f"{area_ref:,.0f} ({source})"]
        for _, spacing in SETTINGS:
            subprocess.run([surf, "-W", kind, "-G", spacing, path], check=True)
            area, closed = mesh_figures(*tri_mesh(path + ".tri"))
            results.errors.setdefault((kind, spacing), []).append(100 * (area - area_ref) / area_ref)
            cells.append(percent(area, area_ref) + ("" if closed == "yes" else f" (closed: {closed})"))
        results.accuracy_rows.append("| " + " | ".join(cells) + " |")
    print("\n".join(results.accuracy_rows[-len(KINDS):]), flush=True)


def print_tables(results, thread_counts, repeat, with_peer):
    threads_head = " | ".join(f"{t} thread{'s' if t > 1 else ''}" for t in thread_counts)
    mb_head = "MB (" + " / ".join(str(t) for t in thread_counts) + ")"
    print(f"\n## Speed, solvent-excluded surface (median of {repeat} alternating runs)\n")
    head = f"| input | program, setting | {threads_head} | {mb_head} | triangles | tri/Å² | area vs reference | closed |"
    if with_peer:
        head += " NanoShaper's time / this (" + " / ".join(str(t) for t in thread_counts) + ") |"
    print(head)
    print("|" + "---|" * (head.count("|") - 1))
    print("\n".join(results.speed_rows))
    print("\n## Area of each surface kind against the exact area\n")
    print("| input | surface | exact area, Å² | " + " | ".join(f"-G {s}" for _, s in SETTINGS) + " |")
    print("|---|---|---|" + "---|" * len(SETTINGS))
    print("\n".join(results.accuracy_rows))
    print_summary(results.errors, results.ratios, thread_counts)
    print("\nnoise, the largest spread (max - min) / median of the repetitions:")
    for t in thread_counts:
        worst = max(x for x in results.spreads if x[3] == t)
        print(f"  {t} thread{'s' if t > 1 else ''}: {100 * worst[0]:.0f}% ({worst[1]}, {worst[2]})")


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--surf", required=True, help="the surf program")
    ap.add_argument("--data", required=True, help="folder of il2.spheres, 1tii.spheres, 4jsv.spheres")
    ap.add_argument("--nanoshaper", help="a NanoShaper program, to time beside surf")
    ap.add_argument("--cores", help="cores to run on, as taskset -c takes them (default: all this process may use)")
    ap.add_argument("--repeat", type=int, default=5)
    ap.add_argument("--only", help="comma-separated inputs (il2,1tii,4jsv,88k)")
    args = ap.parse_args()
    cores = [str(c) for c in (core_list(args.cores) if args.cores else sorted(os.sched_getaffinity(0)))]
    thread_counts = [1, len(cores)] if len(cores) > 1 else [1]
    work = tempfile.mkdtemp(prefix="surf_bench_")
    results = Results()
    print(f"load average at start: {os.getloadavg()[0]:.1f} (1 min), cores {','.join(cores)}", flush=True)
    names = list(REFERENCE_SES) + ["88k"]
    for name in [n for n in names if not args.only or n in args.only.split(",")]:
        src = prepare_input(name, args.data, work)
        if src is None:
            continue
        radii, centres = read_spheres(src)
        programs = programs_for(name, src, radii, centres, args, work)
        print(f"{name}: {len(radii)} spheres, timing {', '.join(p.name for p in programs)}", flush=True)
        speed = measure_speed(programs, thread_counts, cores, args.repeat)
        speed_rows(name, programs, speed, thread_counts, results)
        if name in REFERENCE_SES:
            accuracy_rows(name, src, radii, centres, os.path.abspath(args.surf), work, results)
    print_tables(results, thread_counts, args.repeat, bool(args.nanoshaper))
    print(f"load average at end: {os.getloadavg()[0]:.1f} (1 min)")
    shutil.rmtree(work)


if __name__ == "__main__":
    main()
