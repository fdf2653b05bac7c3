#include "gltf/glb_writer.h"

#include <cmath>
#include <iterator>
#include <deque>
#include <map>

#include "gltf/cartoon_accessors.h"
#include "gltf/gltf_document.h"
#include "gltf/mesh_accessors.h"
#include "mesh/icosphere.h"
#include "mesh/rotation.h"
#include "mesh/surface_meshes.h"
#include "mesh/tube.h"

namespace molworld {
namespace {

// The finest spheres and tubes whose triangles, all atoms or all bonds
// together, stay within a budget that a browser's software WebGL still
// draws in seconds: 1280 faces a sphere for a small molecule, 320 from a
// few thousand atoms, 80 (the coarsest) from tens of thousands, where each
// atom is a few pixels; 24, 16 or 8 sides a tube likewise.
constexpr std::size_t kTriangleBudget = 4'000'000;
constexpr int kFinestSphere = 3;
constexpr int kCoarsestSphere = 1;
constexpr int kTubeSides[] = {24, 16, 8};

int sphereSubdivisionsFor(std::size_t spheres) {
  int subdivisions = kFinestSphere;
  while (subdivisions > kCoarsestSphere && spheres * (std::size_t{20} << (2 * subdivisions)) > kTriangleBudget)
    --subdivisions;
  return subdivisions;
}

int tubeSidesFor(std::size_t tubes) {
  for (int sides : kTubeSides)
    if (tubes * 2 * std::size_t(sides) <= kTriangleBudget) return sides;
  return kTubeSides[std::size(kTubeSides) - 1];
}
// The colour COLOR_0 is multiplied by: the vertices' own colours show as they are.
constexpr Rgb kWhite{1.0f, 1.0f, 1.0f};
// The camera sees from a tenth of an angstrom on.
constexpr double kNearAngstroms = 0.1;

bool finite(const Point& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

Json translation(const Point& p) {
  return {jsonFloat(float(p.x)), jsonFloat(float(p.y)), jsonFloat(float(p.z))};
}

// Everything the binary chunk reads from, alive until it is written.
class GlbWorld {
 public:
  GlbWorld(const Scene& scene, const GlbOptions& options)
      : scene_(scene), document_(options.generator) {
    double s = options.metresPerAngstrom;
    const Point& eye = scene.camera.position;
    root_ = document_.addNode({{"name", "molecule"}, {"scale", {s, s, s}}});
    camera_ = document_.addNode({{"name", "camera"},
                                 {"camera", document_.addCamera(kFieldOfView, kNearAngstroms * s)},
                                 {"translation", translation({eye.x * s, eye.y * s, eye.z * s})}});
  }

  bool write(OutputSink& out) {
    addSpheres();
    addCylinders();
    addLineSets();
    addSurface();
    addCartoon();
    std::string json = document_.text({root_, camera_});
    return writeGlb(out, json, document_.bin());
  }

 private:
  // A node under the root that holds the nodes of one kind of shape.
  int addGroup(const std::string& name) {
    int group = document_.addNode({{"name", name}});
    document_.adopt(root_, group);
    return group;
  }

  // The mesh and the group node of one kind of shape, made at its first use.
  // Kinds of one radius share the geometry of their shape (the accessors of
  // one mesh), each a mesh and material of its own.
  struct KindNodes {
    int mesh, group;
  };
  using Shapes = std::map<float, MeshAccessors>;
  template <class Make>
  const KindNodes& kindNodes(std::map<int, KindNodes>& made, Shapes& shapes, int kind, const std::string& name,
                             const Rgb& color, float radius, Make makeMesh) {
    auto found = made.find(kind);
    if (found != made.end()) return found->second;
    auto shape = shapes.find(radius);
    if (shape == shapes.end())
      shape = shapes.emplace(radius, addMeshAccessors(document_, meshes_.emplace_back(makeMesh()))).first;
    int material = document_.addMaterial(name, color, false, false);
    int mesh = document_.addMesh(
        {{"name", name}, {"primitives", Json::array({trianglePrimitive(shape->second, material)})}});
    return made.emplace(kind, KindNodes{mesh, addGroup(name)}).first->second;
  }

  // One mesh per sphere kind in use, made at its first atom.
  void addSpheres() {
    const SphereSet& set = scene_.spheres;
    std::map<int, KindNodes> made;
    Shapes shapes;
    const int subdivisions = sphereSubdivisionsFor(set.spheres.size());
    for (const PlacedSphere& sphere : set.spheres) {
      if (sphere.kind == kNoSphere || !finite(sphere.centre)) continue;
      const SphereKind& kind = set.kinds[sphere.kind];
      const KindNodes& nodes = kindNodes(made, shapes, sphere.kind, kind.name, kind.appearance.color, kind.radius,
                                         [&] { return icosphere(subdivisions, kind.radius); });
      document_.adopt(nodes.group, document_.addNode({{"mesh", nodes.mesh}, {"translation", translation(sphere.centre)}}));
    }
  }

  // One unit-high mesh per bond kind in use, stretched along its y axis to each bond.
  void addCylinders() {
    const CylinderSet& set = scene_.cylinders;
    std::map<int, KindNodes> made;
    Shapes shapes;
    const int sides = tubeSidesFor(set.cylinders.size());
    for (const PlacedCylinder& cylinder : set.cylinders) {
      if (!(cylinder.height > 0) || !std::isfinite(cylinder.height) || !finite(cylinder.centre)) continue;
      const CylinderKind& kind = set.kinds[cylinder.kind];
      const KindNodes& nodes = kindNodes(made, shapes, cylinder.kind, kind.name, kind.appearance.color, kind.radius,
                                         [&] { return openTube(sides, kind.radius); });
      Quaternion q = quaternionOf(cylinder.rotation);
      document_.adopt(nodes.group, document_.addNode({{"mesh", nodes.mesh},
                                                       {"translation", translation(cylinder.centre)},
                                                       {"rotation",
                                                        {jsonFloat(float(q.x)), jsonFloat(float(q.y)),
                                                         jsonFloat(float(q.z)), jsonFloat(float(q.w))}},
                                                       {"scale", {1.0, jsonFloat(cylinder.height), 1.0}}}));
    }
  }

  // The line sets as the primitives of one mesh, each its own unlit colour.
  void addLineSets() {
    Json primitives = Json::array();
    for (const LineSet& set : scene_.lineSets) {
      std::vector<float>& points = points_.emplace_back();
      for (const Segment& segment : set.segments) {
        if (!finite(segment.from) || !finite(segment.to)) continue;
        for (const Point* p : {&segment.from, &segment.to}) points.insert(points.end(), {float(p->x), float(p->y), float(p->z)});
      }
      if (points.empty()) continue;
      LineAccessors accessors = addLineAccessors(document_, points);
      primitives.push_back({{"attributes", {{"POSITION", accessors.position}}},
                            {"indices", accessors.indices},
                            {"material", document_.addMaterial(set.name, set.color, false, true)},
                            {"mode", kLines}});
    }
    if (primitives.empty()) return;
    int mesh = document_.addMesh({{"name", "wireframe"}, {"primitives", std::move(primitives)}});
    document_.adopt(root_, document_.addNode({{"name", "wireframe"}, {"mesh", mesh}}));
  }

  // The surface's groups as the primitives of one mesh, seen from both sides.
  void addSurface() {
    if (scene_.surface == nullptr) return;
    surface_.gather(*scene_.surface);
    Json primitives = Json::array();
    for (const GroupMesh& piece : surface_.groups()) {
      int material = document_.addMaterial(piece.group.name, piece.group.appearance.color, true, false);
      primitives.push_back(trianglePrimitive(addMeshAccessors(document_, piece.mesh), material));
    }
    if (primitives.empty()) return;
    int mesh = document_.addMesh({{"name", "surface"}, {"primitives", std::move(primitives)}});
    document_.adopt(root_, document_.addNode({{"name", "surface"}, {"mesh", mesh}}));
  }

  // The cartoon as one mesh of one primitive, its colours per vertex under a
  // white material.
  void addCartoon() {
    if (scene_.cartoon.empty()) return;
    int material = document_.addMaterial("cartoon", kWhite, false, false);
    int mesh = document_.addMesh(
        {{"name", "cartoon"}, {"primitives", Json::array({cartoonPrimitive(document_, scene_.cartoon, material)})}});
    document_.adopt(root_, document_.addNode({{"name", "cartoon"}, {"mesh", mesh}}));
  }

  const Scene& scene_;
  GltfDocument document_;
  int root_, camera_;
  std::deque<TriangleMesh> meshes_;
  std::deque<std::vector<float>> points_;
  SurfaceMeshes surface_;
};

}  // namespace

bool writeGlbWorld(OutputSink& out, const Scene& scene, const GlbOptions& options) {
  return GlbWorld(scene, options).write(out);
}

}  // namespace molworld
