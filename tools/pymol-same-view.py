# pymol-same-view.py: PyMOL's picture of a structure seen from a molworld
# world's own Viewpoint, so that the two pictures can stand side by side.
#
# usage: pymol -cq tools/pymol-same-view.py -- WORLD INPUT PNG WIDTH HEIGHT LOOK...
#   WORLD   a gzip VRML world written by molworld (its first Viewpoint is read)
#   INPUT   the PDB or mmCIF file the world was made from
#   LOOK    one or more of the looks below, applied in order
#
# molworld's Viewpoint looks down -z with VRML's 45 degree field of view given
# to the smaller side of the window; PyMOL's field_of_view is its vertical one,
# which is the smaller side of the landscape pictures drawn here.
import gzip
import re
import sys

from pymol import cmd, util

# PyMOL's own commands for each look; "cartoon" and "surface" show what the
# matching molworld display mode draws.
LOOKS = {
    # The polymer as PyMOL's cartoon, the ligands and ions beside it as ball
    # and stick, no water: what molworld's CARTOON draws.
    "cartoon": """
        hide everything
        show cartoon
        show sticks, not polymer and not solvent
        show spheres, not polymer and not solvent
        set sphere_scale, 0.25
        set stick_radius, 0.1
    """,
    # Ball and stick of every atom, with molworld's small spheres and thin sticks.
    "ballandstick": """
        hide everything
        show sticks
        show spheres
        set sphere_scale, 0.25
        set stick_radius, 0.1
    """,
    "spacefill": """
        hide everything
        show spheres
    """,
    # PyMOL's molecular surface leaves out waters and ions itself only when they
    # are not loaded, so they are removed first.
    "surface": """
        remove solvent or inorganic
        hide everything
        set surface_quality, 1
        show surface
    """,
    # Colours, each as PyMOL users would ask for it.
    "chain": util.cbc,
    # Jmol's CPK colours: PyMOL's element colours with Jmol's grey carbon.
    "element": """
        color atomic, not elem C
        set_color jmol_carbon, [0.565, 0.565, 0.565]
        color jmol_carbon, elem C
    """,
    "secondary": "color green\ncolor red, ss h\ncolor yellow, ss s",
    "bfactor": "spectrum b, blue_white_red",
}


def applyLook(name):
    """Runs the PyMOL commands of one look; a rainbow per chain has no one command."""
    if name == "rainbow":
        for chain in cmd.get_chains("polymer"):
            cmd.spectrum("count", "rainbow", f"polymer and chain {chain} and name CA+P")
        return
    if callable(LOOKS[name]):
        LOOKS[name]()
        return
    for line in LOOKS[name].strip().splitlines():
        cmd.do(line.strip())


def viewpointPosition(world):
    """The x, y, z of the world's first Viewpoint position."""
    with gzip.open(world, "rt") as text:
        head = text.read(8000)
    found = re.search(r"\bposition\s+(\S+)\s+(\S+)\s+(\S+)", head)
    if not found:
        sys.exit(f"pymol-same-view: no Viewpoint position in {world}")
    return [float(value) for value in found.groups()]


def main(world, structure, png, width, height, *looks):
    x, y, z = viewpointPosition(world)
    cmd.set("pdb_insure_orthogonal", 0)
    cmd.load(structure, "molecule")
    for name in looks:
        applyLook(name)
    (low, high) = cmd.get_extent("all")
    middle = (low[2] + high[2]) / 2
    distance = z - middle
    depth = (high[2] - low[2]) / 2 + 20
    cmd.set("field_of_view", 45)
    cmd.set_view((1, 0, 0, 0, 1, 0, 0, 0, 1,
                  0, 0, -distance,
                  x, y, middle,
                  max(distance - depth, 0.1), distance + depth, 0))
    cmd.set("ray_opaque_background", 1)
    cmd.bg_color("grey50")
    cmd.png(png, width=int(width), height=int(height), ray=1)


main(*sys.argv[1:])
