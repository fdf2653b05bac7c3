#!/usr/bin/env python3
"""Area lost to the chords alone: a lone sphere meshed by surf (no crease at
all) against its exact area, beside the best a mesh with corners on the
sphere can do, a geodesic sphere (an icosahedron's faces cut into n^2
triangles each, corners pushed onto the sphere: 20 n^2 triangles).

    /usr/bin/python3 bench/surf/chord_loss.py --surf build/surf

Needs numpy (Debian's python3-numpy)."""
import argparse, math, os, subprocess, tempfile

import numpy as np

from surf_figures import mesh_figures, tri_mesh

RADII = [1.55, 1.70, 3.10]  # N and C van der Waals; C grown by the 1.4 probe
SPACINGS = ["0.75", "0.35"]


def surf_lone_sphere(surf, radius, spacing, folder):
    path = os.path.join(folder, "one")
    with open(path, "w") as out:
        out.write(f"0 {radius} 0.1 0.2 0.3\n")
    subprocess.run([surf, "-W", "0", "-G", spacing, "-j", "1", path], check=True, stdout=subprocess.DEVNULL)
    vertices, faces = tri_mesh(path + ".tri")
    area, _ = mesh_figures(vertices, faces)
    return len(faces), area / (4 * math.pi * radius**2) - 1


def icosahedron():
    t = (1 + 5**0.5) / 2
    v = np.array([(-1, t, 0), (1, t, 0), (-1, -t, 0), (1, -t, 0), (0, -1, t), (0, 1, t),
                  (0, -1, -t), (0, 1, -t), (t, 0, -1), (t, 0, 1), (-t, 0, -1), (-t, 0, 1)], float)
    f = [(0, 11, 5), (0, 5, 1), (0, 1, 7), (0, 7, 10), (0, 10, 11), (1, 5, 9), (5, 11, 4), (11, 10, 2),
         (10, 7, 6), (7, 1, 8), (3, 9, 4), (3, 4, 2), (3, 2, 6), (3, 6, 8), (3, 8, 9), (4, 9, 5),
         (2, 4, 11), (6, 2, 10), (8, 6, 7), (9, 8, 1)]
    return v, f


def geodesic_loss(n):
    """Relative area of the geodesic sphere of frequency n (20 n^2 triangles), minus 1."""
    v, faces = icosahedron()
    total = 0.0
    for face in faces:
        a, b, c = v[list(face)]
        p = {}
        for i in range(n + 1):
            for j in range(n + 1 - i):
                q = a + (b - a) * i / n + (c - a) * j / n
                p[i, j] = q / np.linalg.norm(q)
        for i in range(n):
            for j in range(n - i):
                tris = [(p[i, j], p[i + 1, j], p[i, j + 1])]
                if i + j < n - 1:
                    tris.append((p[i + 1, j], p[i + 1, j + 1], p[i, j + 1]))
                total += sum(np.linalg.norm(np.cross(y - x, z - x)) / 2 for x, y, z in tris)
    return total / (4 * math.pi) - 1


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--surf", required=True)
    args = ap.parse_args()
    surf = os.path.abspath(args.surf)
    print("| radius | -G | surf: triangles, area | geodesic sphere, about as many triangles | the finest with at most 1.5x as many |")
    print("|---|---|---|---|---|")
    with tempfile.TemporaryDirectory() as folder:
        for radius in RADII:
            for spacing in SPACINGS:
                tris, loss = surf_lone_sphere(surf, radius, spacing, folder)
                same = max(1, round(math.sqrt(tris / 20)))
                more = max(1, math.floor(math.sqrt(1.5 * tris / 20)))
                print(f"| {radius:.2f} | {spacing} | {tris:,}, {100 * loss:+.2f}% | {20 * same * same:,}, "
                      f"{100 * geodesic_loss(same):+.2f}% | {20 * more * more:,}, {100 * geodesic_loss(more):+.2f}% |",
                      flush=True)


if __name__ == "__main__":
    main()
