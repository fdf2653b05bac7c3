#pragma once
#include <cstdint>
#include <span>

#include "crease_point.h"
#include "mesh.h"
#include "probe_features.h"
#include "surface_field.h"

namespace surf {

// For the plain union of balls (van der Waals and solvent-accessible
// surfaces), whose spheres meet in sharp edges: meshes the polygons of a
// cube so that their triangles follow those creases instead of cutting
// across them.
//
// A side of a polygon whose ends lie on different spheres gets a vertex
// where the circle of those spheres crosses the cube face, computed from the
// face's numbers alone, so the neighbour cube makes the same one; where the
// circle passes the face close by instead, its point nearest the side is
// taken, near the face inside one of the two cubes. Failing that, a point of
// the circle inside this cube (or through a third sphere showing between the
// side's ends, one on each of the two circles) stands in for it, the thin
// gap between it and the side filled at once. The creases then cut the
// polygon into one region per sphere, through the points where three
// spheres meet inside the cube; each region is triangulated with its own
// sphere. Every added vertex keeps 1% of the spacing from the cube's faces
// and edges (a face point from the face's edges) and from the cube's other
// added vertices, so no two vertices of the mesh print alike; each is made
// once per sphere, with that sphere's normal, and each triangle uses the one
// of its own sphere. Where the creases found do not close up into regions,
// the polygon is fanned with each triangle taking the sphere most of its
// corners lie on.

// The crease vertices on the sides of one polygon of the cube (shared with
// the neighbour cubes), noted as taken so that no point made inside the cube
// comes near them. Call s.startCube(), then this for every polygon of the
// cube, before meshing any of them.
void addFaceCreases(const SurfaceField& field, const Balls& balls, const CreaseCube& cube,
                    std::span<const std::uint8_t> edges, std::span<const std::uint32_t> ids, CreaseScratch& s,
                    BlockMesh& mesh);

// Meshes one polygon of the cube, given as its cube edges and their vertices
// in order (counter-clockwise seen from outside); fills s.triangles.
void meshAlongCreases(const SurfaceField& field, const Balls& balls, const CreaseCube& cube,
                      std::span<const std::uint8_t> edges, std::span<const std::uint32_t> ids, CreaseScratch& s,
                      BlockMesh& mesh);

}  // namespace surf
