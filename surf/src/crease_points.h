#pragma once
#include <array>
#include <cstdint>
#include <span>

#include "crease_point.h"
#include "mesh.h"
#include "probe_features.h"
#include "surface_field.h"

namespace surf {

// Added vertices keep this fraction of the spacing from the cube's faces,
// edges and other added vertices (0.001 A at the finest spacing: ten steps
// of the printed positions).
inline constexpr double kCreaseMargin = 0.01;

// Whether p lies on the union's surface (inside no ball, as the cube's region sees it).
bool onSurface(const SurfaceField& field, const CreaseCube& cube, Vec3 p);

// Inside the cube, clear of its faces and of every point its polygons added.
bool roomInside(const CreaseCube& cube, const CreaseScratch& s, Vec3 p);

// The point p made once per ball of `balls`, with each sphere's normal.
CreasePoint creaseAt(Vec3 p, std::span<const std::uint32_t> balls, const Balls& all, CreaseScratch& s,
                     BlockMesh& mesh);

// The crease vertices (lower ball's, higher ball's) on the face segment
// between edge vertices ip (on cube edge ep) and iq (on eq) of face `face`,
// whose spheres differ, or {-1, -1}; made once per block, from the face's
// own numbers, so both cubes of the face get the same ones.
std::array<std::int32_t, 2> faceCrease(const SurfaceField& field, const Balls& balls, const CreaseCube& cube,
                                       int face, int ep, int eq, std::uint32_t ip, std::uint32_t iq, CreaseScratch& s,
                                       BlockMesh& mesh);

// For a side ip-iq of different spheres that got no face crease vertex: the
// crease points inside this cube (or an empty neighbour) that stand in for
// one, appended to s.points and s.creases (the corner at ip is the last
// point so far), with the triangles filling the gap between them and the
// side added to s.gaps. Returns the gap's mark, which the corner at iq must
// carry too (0 when there is none), or -1 when no stand-in was found.
long sideCrease(const SurfaceField& field, const Balls& balls, const CreaseCube& cube, std::uint32_t ip,
                std::uint32_t iq, const CreasePoint& atQ, CreaseScratch& s, BlockMesh& mesh);

}  // namespace surf
