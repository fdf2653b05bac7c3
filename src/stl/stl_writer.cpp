#include "stl/stl_writer.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <string>

#include "mesh/icosphere.h"
#include "mesh/rotation.h"
#include "mesh/surface_meshes.h"
#include "mesh/tube.h"
#include "output/number_format.h"

namespace molworld {
namespace {

// The 80-byte header. It must not begin with "solid": readers would take
// the file for ASCII STL.
constexpr std::size_t kHeaderLength = 80;
constexpr const char* kHeaderHead = "molworld binary STL, millimetres: 1 angstrom = ";
constexpr const char* kHeaderTail = " mm";
constexpr int kMostSphereSubdivisions = 5;
constexpr int kFewestTubeSegments = 8;

bool finite(const Point& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// One facet as STL lays it out: normal, three corners, a zero attribute word.
#pragma pack(push, 1)
struct Facet {
  float normal[3];
  float corners[3][3];
  std::uint16_t attribute;
};
#pragma pack(pop)
static_assert(sizeof(Facet) == 50);

// Facets in millimetres, the normal of each made from its corners
// (right-handed: counter-clockwise seen from outside).
class FacetWriter {
 public:
  FacetWriter(OutputSink& out, double scale) : out_(out), scale_(scale) {}

  void triangle(const Point& a, const Point& b, const Point& c) {
    Facet facet{};
    const Point* corners[3] = {&a, &b, &c};
    for (int i = 0; i < 3; ++i) {
      facet.corners[i][0] = static_cast<float>(corners[i]->x * scale_);
      facet.corners[i][1] = static_cast<float>(corners[i]->y * scale_);
      facet.corners[i][2] = static_cast<float>(corners[i]->z * scale_);
    }
    normalOf(facet);
    out_.writeBytes(&facet, sizeof facet);
  }

  // Every triangle of mesh, each vertex turned by q and moved to centre;
  // the local y axis stretched by height.
  void mesh(const TriangleMesh& mesh, const Point& centre, const Quaternion& q, double height) {
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
      Point p[3];
      for (int i = 0; i < 3; ++i) {
        const float* v = mesh.vertices[mesh.indices[t + i]].position;
        Point turned = rotated(q, {v[0], v[1] * height, v[2]});
        p[i] = {centre.x + turned.x, centre.y + turned.y, centre.z + turned.z};
      }
      triangle(p[0], p[1], p[2]);
    }
  }

 private:
  static void normalOf(Facet& f) {
    double u[3], w[3];
    for (int k = 0; k < 3; ++k) {
      u[k] = double(f.corners[1][k]) - f.corners[0][k];
      w[k] = double(f.corners[2][k]) - f.corners[0][k];
    }
    double n[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
    double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    for (int k = 0; k < 3; ++k) f.normal[k] = length > 0 ? static_cast<float>(n[k] / length) : 0.0f;
  }

  OutputSink& out_;
  double scale_;
};

class StlWorld {
 public:
  StlWorld(const Scene& scene, const StlOptions& options) : scene_(scene), scale_(options.millimetresPerAngstrom) {
    for (const SphereKind& kind : scene.spheres.kinds)
      sphereOfKind_.push_back(shapeOf(spheres_, kind.radius, [&] {
        int subdivisions = icosphereSubdivisionsFor(kind.radius * scale_, kStlFacetDepthMillimetres, kMostSphereSubdivisions);
        return icosphere(subdivisions, kind.radius);
      }));
    for (const CylinderKind& kind : scene.cylinders.kinds)
      tubeOfKind_.push_back(shapeOf(tubes_, kind.radius, [&] {
        return closedTube(tubeSegmentsFor(kind.radius * scale_, kStlFacetDepthMillimetres, kFewestTubeSegments),
                          kind.radius);
      }));
  }

  bool write(OutputSink& out) {
    if (scene_.surface != nullptr) surface_.gather(*scene_.surface);
    std::uint64_t count = facetCount();
    if (count > std::numeric_limits<std::uint32_t>::max()) return false;
    writeHeader(out, static_cast<std::uint32_t>(count));
    FacetWriter facets(out, scale_);
    writeSpheres(facets);
    writeCylinders(facets);
    writeSurface(facets);
    writeCartoon(facets);
    return true;
  }

 private:
  std::uint64_t facetCount() const {
    std::uint64_t count = surface_.triangleCount() + scene_.cartoon.mesh.indices.size() / 3;
    for (const PlacedSphere& s : scene_.spheres.spheres)
      if (drawn(s)) count += sphereOf(s).triangleCount();
    for (const PlacedCylinder& c : scene_.cylinders.cylinders)
      if (drawn(c)) count += tubeOf(c).triangleCount();
    return count;
  }

  // STL has no colour: the kinds of one radius are one shape.
  struct Shapes {
    std::map<float, std::size_t> byRadius;
    std::vector<TriangleMesh> meshes;
  };
  template <class Make>
  static std::size_t shapeOf(Shapes& shapes, float radius, Make make) {
    auto [found, made] = shapes.byRadius.try_emplace(radius, shapes.meshes.size());
    if (made) shapes.meshes.push_back(make());
    return found->second;
  }
  const TriangleMesh& sphereOf(const PlacedSphere& s) const { return spheres_.meshes[sphereOfKind_[std::size_t(s.kind)]]; }
  const TriangleMesh& tubeOf(const PlacedCylinder& c) const { return tubes_.meshes[tubeOfKind_[std::size_t(c.kind)]]; }

  static bool drawn(const PlacedSphere& s) { return s.kind != kNoSphere && finite(s.centre); }
  static bool drawn(const PlacedCylinder& c) {
    return c.height > 0 && std::isfinite(c.height) && finite(c.centre);
  }

  void writeHeader(OutputSink& out, std::uint32_t count) {
    std::string header = kHeaderHead;
    appendGeneral(header, scale_);
    header += kHeaderTail;
    header.resize(kHeaderLength, ' ');
    out.write(header);
    out.writeBytes(&count, sizeof count);
  }

  void writeSpheres(FacetWriter& facets) {
    for (const PlacedSphere& s : scene_.spheres.spheres)
      if (drawn(s)) facets.mesh(sphereOf(s), s.centre, {0, 0, 0, 1}, 1);
  }

  void writeCylinders(FacetWriter& facets) {
    for (const PlacedCylinder& c : scene_.cylinders.cylinders)
      if (drawn(c)) facets.mesh(tubeOf(c), c.centre, quaternionOf(c.rotation), c.height);
  }

  // The welded pieces give every corner shared between triangles the very
  // same coordinates, so the shell closes where they meet.
  void writeSurface(FacetWriter& facets) {
    for (const GroupMesh& piece : surface_.groups())
      facets.mesh(piece.mesh, {0, 0, 0}, {0, 0, 0, 1}, 1);
  }

  // Each piece of the cartoon is closed in its own indices, so the corners
  // its triangles share are the very same points.
  void writeCartoon(FacetWriter& facets) {
    const cartoon::CartoonMesh& mesh = scene_.cartoon.mesh;
    auto point = [&](std::uint32_t v) {
      const std::array<float, 3>& p = mesh.positions[v];
      return Point{p[0], p[1], p[2]};
    };
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3)
      facets.triangle(point(mesh.indices[t]), point(mesh.indices[t + 1]), point(mesh.indices[t + 2]));
  }

  const Scene& scene_;
  double scale_;
  Shapes spheres_, tubes_;
  std::vector<std::size_t> sphereOfKind_, tubeOfKind_;  // each kind's shape
  SurfaceMeshes surface_;
};

}  // namespace

bool writeStlWorld(OutputSink& out, const Scene& scene, const StlOptions& options) {
  return StlWorld(scene, options).write(out);
}

}  // namespace molworld
