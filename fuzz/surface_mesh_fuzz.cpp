// SURFACE without surf: any bytes as the triangle file, turned into Shapes
// by the mesh writer for a molecule of twelve spheres in all six groups.
// The world must stay a whole document whatever the file holds.
#include <memory>

#include "fuzz_support.h"
#include "scene/surface_groups.h"
#include "style/style.h"
#include "surface/triangle_reader.h"
#include "vrml/face_sets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace molworld;
  std::filesystem::path path = fuzz::scratchDir() / "tmp4surf.tri";
  fuzz::writeBytes(path, data, size);

  StringSink world;
  world.write("#VRML V2.0 utf8\n");
  Style style;
  style.elementTextures[Oxygen] = "textures/oxygen.png";  // one textured group
  // C 0-4, N 4-6, H none, O 6-9, S 9-10, P 10-12.
  SurfaceGroupTable groups = surfaceGroups(style);
  const std::int32_t ends[] = {4, 6, 6, 9, 10, 12};
  for (std::size_t g = 0; g < groups.size(); ++g) {
    groups[g].firstIndex = g == 0 ? 0 : ends[g - 1];
    groups[g].endIndex = ends[g];
  }

  auto triangles = TriangleReader::open(path);
  fuzz::require(triangles != nullptr, "the triangle file does not open");
  writeSurfaceMesh(world, groups, *triangles);
  for (const SurfaceGroup& group : groups)
    fuzz::require(group.state != SurfaceGroupState::Open, "a group left open");
  fuzz::checkWorld(world.text(), "SURFACE");
  return 0;
}
