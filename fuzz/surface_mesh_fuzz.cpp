// SURFACE without surf: any bytes as the triangle file, turned into Shapes
// by the mesh writer for a molecule of twelve spheres in all six groups.
// The world must stay a whole document whatever the file holds.
#include <memory>

#include "driver/converter.h"
#include "fuzz_support.h"
#include "surface/surface_group.h"
#include "surface/surface_mesh.h"
#include "surface/triangle_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace molworld;
  std::filesystem::path path = fuzz::scratchDir() / "tmp4surf.tri";
  fuzz::writeBytes(path, data, size);

  Converter converter(nullptr, fuzz::nullConsole());
  auto sink = std::make_unique<StringSink>();
  StringSink& world = *sink;
  converter.molecule->openOutput(std::move(sink));
  world.write("#VRML V2.0 utf8\n");
  converter.oxygenTexture = "textures/oxygen.png";  // one textured group
  // C 0-4, N 4-6, H none, O 6-9, S 9-10, P 10-12.
  SurfaceGroupTable groups = surfaceGroups(converter);
  const std::int32_t ends[kSurfaceGroupCount] = {4, 6, 6, 9, 10, 12};
  for (std::size_t g = 0; g < kSurfaceGroupCount; ++g) {
    groups[g].firstIndex = g == 0 ? 0 : ends[g - 1];
    groups[g].endIndex = ends[g];
  }

  auto triangles = TriangleReader::open(path);
  fuzz::require(triangles != nullptr, "the triangle file does not open");
  writeSurfaceMesh(converter, groups, *triangles, path);
  for (const SurfaceGroup& group : groups)
    fuzz::require(group.state != SurfaceGroupState::Open, "a group left open");
  fuzz::checkWorld(world.text(), "SURFACE");
  return 0;
}
