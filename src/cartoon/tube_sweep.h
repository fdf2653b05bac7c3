#pragma once
// A closed tube swept along a row of cross-sections: the backbone's runs
// and the base sticks are all made this way.
#include <cstdint>
#include <vector>

#include "cartoon/cartoon_mesh.h"
#include "cartoon/cross_section.h"
#include "cartoon/vec3.h"

namespace molworld::cartoon {

// One cross-section placed in space. width, normal and tangent are unit
// vectors with width x normal = tangent; the section's width axis lies
// along width.
struct TubeRing {
  Vec3 center, tangent, width, normal;
  Section section;
  std::int32_t key = 0;
};

// Appends one closed piece: the rings joined in order, and each end closed
// by a round cap (a quarter ellipse of the end section's smaller half size,
// narrowing to a single point on the axis). One ring alone gives an
// ellipsoid. Needs at least one ring; consecutive rings must not coincide.
void sweepTube(const std::vector<TubeRing>& rings, const ProfileTable& profile, PieceKind kind,
               CartoonMesh& mesh);

// The ring at center with the given frame; width is made perpendicular to
// tangent, and replaced by any perpendicular when it is along it.
TubeRing ringAt(Vec3 center, Vec3 tangent, Vec3 width, const Section& section, std::int32_t key);

}  // namespace molworld::cartoon
