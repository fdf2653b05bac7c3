#include "gltf/glb_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "driver/converter.h"
#include "gltf/gltf_document.h"
#include "mesh/rotation.h"
#include "molecule/viewpoint.h"
#include "support/cartoon_fixtures.h"
#include "support/glb_reader.h"
#include "support/test_support.h"
#include "support/world_check.h"
#include "surface/triangle_reader.h"

namespace molworld {
namespace {

using nlohmann::json;
using testing::GlbParts;

// The node's transform applied to a point of its mesh.
Point placed(const json& node, const Point& p) {
  Point scaled = p;
  if (node.contains("scale")) scaled = {p.x * node["scale"][0].get<double>(), p.y * node["scale"][1].get<double>(),
                                        p.z * node["scale"][2].get<double>()};
  Point turned = scaled;
  if (node.contains("rotation")) {
    const json& r = node["rotation"];
    turned = rotated({r[0].get<double>(), r[1].get<double>(), r[2].get<double>(), r[3].get<double>()}, scaled);
  }
  const json& t = node["translation"];
  return {turned.x + t[0].get<double>(), turned.y + t[1].get<double>(), turned.z + t[2].get<double>()};
}

double distance(const Point& a, const Point& b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

// The nodes under the group node named name.
std::vector<json> groupNodes(const GlbParts& glb, const std::string& name) {
  std::vector<json> nodes;
  for (const json& node : glb.json["nodes"])
    if (node.value("name", "") == name)
      for (const json& child : node["children"]) nodes.push_back(glb.json["nodes"][child.get<int>()]);
  return nodes;
}

class GlbWriterTest : public ::testing::Test {
 protected:
  GlbParts glb(int mode) {
    GlbParts parts = testing::readGlb(testing::worldText(converter, mode, OutputFormat::Glb));
    EXPECT_EQ(converter.status, 0);
    EXPECT_EQ(parts.problem, "");
    return parts;
  }
  std::ostringstream console;
  Converter converter{nullptr, console};
};

TEST_F(GlbWriterTest, OneSphereMeshPerElementPlacedByANodePerAtom) {
  testing::placeAtoms(*converter.molecule, {{'C', 1.5f, -2, 0.25f}, {'O', 1, 2, 3}, {'X', 9, 9, 9}, {'C', 0, 0, 0}});
  converter.molecule->maxX = 1.5f, converter.molecule->maxY = 2, converter.molecule->maxZ = 3;
  converter.molecule->minY = -2;
  GlbParts parts = glb(Spacefill);
  const json& j = parts.json;
  ASSERT_EQ(j["meshes"].size(), 2u);  // C and O; the X atom has no sphere
  std::vector<json> carbons = groupNodes(parts, "C"), oxygens = groupNodes(parts, "O");
  ASSERT_EQ(carbons.size(), 2u);
  ASSERT_EQ(oxygens.size(), 1u);
  EXPECT_EQ(carbons[0]["mesh"], carbons[1]["mesh"]);
  EXPECT_EQ(carbons[0]["translation"], json({1.5, -2.0, 0.25}));
  EXPECT_EQ(oxygens[0]["translation"], json({1.0, 2.0, 3.0}));
  // The sphere's own radius is in its mesh, the element's SPACEFILL radius.
  const json& carbonMesh = j["meshes"][carbons[0]["mesh"].get<int>()]["primitives"][0];
  EXPECT_FLOAT_EQ(j["accessors"][carbonMesh["attributes"]["POSITION"].get<int>()]["max"][1].get<float>(), 0.91f);
  // The VRML world's colour, as the linear factor that shows it on screen.
  const json& carbon = j["materials"][carbonMesh["material"].get<int>()];
  EXPECT_EQ(carbon["name"], "C");
  EXPECT_NEAR(carbon["pbrMetallicRoughness"]["baseColorFactor"][0].get<double>(), 0.0732, 1e-4);
  // Angstroms to metres at the root; the camera where the Viewpoint stands, in metres.
  EXPECT_EQ(j["nodes"][0]["scale"], json({0.01, 0.01, 0.01}));
  const json& camera = j["nodes"][1];
  EXPECT_EQ(camera["camera"], 0);
  ViewPosition eye = viewpointPosition(converter.molecule->box());
  EXPECT_NEAR(camera["translation"][0].get<double>(), eye.x * 0.01, 1e-7);
  EXPECT_NEAR(camera["translation"][1].get<double>(), eye.y * 0.01, 1e-7);
  EXPECT_NEAR(camera["translation"][2].get<double>(), eye.z * 0.01, 1e-7);
  EXPECT_GT(eye.z, 3);
  EXPECT_EQ(j["scenes"][0]["nodes"], json({0, 1}));
}

TEST_F(GlbWriterTest, AnElementOutsideTheSixIsAMeshAndMaterialOfItsOwn) {
  testing::placeAtoms(*converter.molecule, {{'C', 0, 0, 0}, {'n', 3, 0, 0}, {'n', 6, 0, 0}});
  converter.molecule->atoms[1].atomicNumber = converter.molecule->atoms[2].atomicNumber = 30;
  GlbParts parts = glb(Spacefill);
  std::vector<json> zinc = groupNodes(parts, "Zn");
  ASSERT_EQ(zinc.size(), 2u);
  const json& primitive = parts.json["meshes"][zinc[0]["mesh"].get<int>()]["primitives"][0];
  EXPECT_FLOAT_EQ(parts.json["accessors"][primitive["attributes"]["POSITION"].get<int>()]["max"][0].get<float>(), 1.22f);
  const json& material = parts.json["materials"][primitive["material"].get<int>()];
  EXPECT_EQ(material["name"], "Zn");
  EXPECT_NEAR(material["pbrMetallicRoughness"]["baseColorFactor"][2].get<double>(), 0.4342, 1e-4);  // 0xB0
}

// Sphere kinds of one radius, an element in two colours, share one shape:
// two meshes, each of its own material, of the same accessors.
TEST_F(GlbWriterTest, KindsOfOneRadiusShareTheirShape) {
  testing::placeAtoms(*converter.molecule, {{'C', 0, 0, 0}, {'C', 5, 0, 0}, {'O', 9, 0, 0}});
  converter.molecule->atoms[1].chain.assign("B");
  converter.style.colourScheme = ColourScheme::Chain;
  GlbParts parts = glb(Spacefill);
  const json& meshes = parts.json["meshes"];
  ASSERT_EQ(meshes.size(), 3u);  // C_chain1, C_chain2, O_chain1
  const json &first = meshes[0]["primitives"][0], &second = meshes[1]["primitives"][0], &third = meshes[2]["primitives"][0];
  EXPECT_EQ(meshes[1]["name"], "C_chain2");
  EXPECT_EQ(first["attributes"], second["attributes"]);
  EXPECT_EQ(first["indices"], second["indices"]);
  EXPECT_NE(first["material"], second["material"]);
  EXPECT_NE(first["attributes"]["POSITION"], third["attributes"]["POSITION"]);
  EXPECT_EQ(parts.json["accessors"].size(), 6u);  // position, normal, indices of two radii
}

// Spheres as fine as the molecule's size lets a browser draw them in
// software: 1280 faces for a small molecule, 320, then 80 for the largest.
TEST_F(GlbWriterTest, SpheresCoarserForLargerMolecules) {
  const struct {
    int atoms;
    std::size_t faces;
  } cases[] = {{300, 1280}, {5000, 320}, {20000, 80}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.atoms);
    testing::placeAtoms(*converter.molecule, std::vector<testing::HandAtom>(std::size_t(c.atoms), {'C', 0, 0, 0}));
    GlbParts parts = glb(Spacefill);
    const json& primitive = parts.json["meshes"][0]["primitives"][0];
    EXPECT_EQ(parts.json["accessors"][primitive["indices"].get<int>()]["count"].get<std::size_t>(), 3 * c.faces);
  }
}

// Each cylinder node takes the unit tube's two ends to the two atoms, as
// the VRML rotation lays its cylinder; a bond of no length has no node.
TEST_F(GlbWriterTest, CylindersRunFromAtomToAtom) {
  const std::vector<testing::HandAtom> atoms = {{'C', 1, 1, 1},  {'C', 0, 0, 0},     {'C', 1, 2, 3}, {'C', 2, 2.5f, 1.5f},
                                                {'C', 0, 3, 0},  {'C', -0.16f, 0, 0.51f}, {'C', 0, 1, 1},
                                                {'C', 5, 5, 5}};
  testing::placeAtoms(*converter.molecule, atoms);
  Atom* a = converter.molecule->atoms.get();
  // In the order of the walk: by the atom that holds the bond.
  const std::vector<std::pair<int, int>> bonds = {{0, 1}, {1, 4}, {1, 5}, {1, 6}, {2, 3}, {4, 6}, {7, 7}};
  for (auto [from, to] : bonds) a[from].addBond(Inferred, to);
  GlbParts parts = glb(BallAndStick);
  std::vector<json> cylinders = groupNodes(parts, "inferred bond");
  ASSERT_EQ(cylinders.size(), bonds.size() - 1);
  for (std::size_t k = 0; k < cylinders.size(); ++k) {
    SCOPED_TRACE(k);
    auto [from, to] = bonds[k];
    Point p{a[from].x, a[from].y, a[from].z}, q{a[to].x, a[to].y, a[to].z};
    Point bottom = placed(cylinders[k], {0, -0.5, 0}), top = placed(cylinders[k], {0, 0.5, 0});
    double straight = distance(bottom, p) + distance(top, q), crossed = distance(bottom, q) + distance(top, p);
    EXPECT_LT(std::min(straight, crossed), 1e-5);
    // The side stays at the bond radius from the axis.
    Point side = placed(cylinders[k], {0.1, 0, 0});
    EXPECT_NEAR(distance(side, {(p.x + q.x) / 2, (p.y + q.y) / 2, (p.z + q.z) / 2}), 0.1, 1e-6);
  }
}

TEST_F(GlbWriterTest, WireframeIsIndexedUnlitLinesInTheLineSetColours) {
  testing::placeAtoms(*converter.molecule, {{'C', 0, 0, 0}, {'O', 1.25f, 0, 0}, {'C', 0, 1, 0}});
  converter.molecule->atoms[0].addBond(Inferred, 1);
  converter.molecule->atoms[0].addBond(Inferred, 2);
  GlbParts parts = glb(Wireframe);
  const json& primitives = parts.json["meshes"][0]["primitives"];
  ASSERT_EQ(primitives.size(), 2u);  // carbon's set, then oxygen's
  const json& carbon = primitives[0];
  EXPECT_EQ(carbon["mode"], 1);
  EXPECT_EQ(testing::vec3Elements(parts, carbon["attributes"]["POSITION"]),
            (std::vector<std::array<float, 3>>{{0, 0, 0}, {0.625f, 0, 0}, {0, 0, 0}, {0, 1, 0}}));
  EXPECT_EQ(testing::indexElements(parts, carbon["indices"]), (std::vector<std::uint32_t>{0, 1, 2, 3}));
  const json& material = parts.json["materials"][primitives[1]["material"].get<int>()];
  EXPECT_EQ(material["name"], "O");
  EXPECT_TRUE(material["extensions"].contains("KHR_materials_unlit"));
  EXPECT_EQ(parts.json["extensionsUsed"], json({"KHR_materials_unlit"}));
}

TEST_F(GlbWriterTest, ScaleAndFrameAlone) {
  converter.millimetresPerAngstrom = 1;
  GlbParts parts = glb(0);
  EXPECT_EQ(parts.json["nodes"][0]["scale"], json({0.001, 0.001, 0.001}));
  EXPECT_EQ(parts.json["nodes"].size(), 2u);
  EXPECT_FALSE(parts.json.contains("buffers"));
  EXPECT_EQ(parts.bin, "");
}

// The surface read from a triangle file; every group a primitive of the
// one mesh, welded, each triangle keeping its corners and winding.
class FileSurface : public SurfaceSource {
 public:
  FileSurface(const std::filesystem::path& path, SurfaceGroupTable groups) : path_(path), groups_(groups) {}
  void walk(SurfaceVisitor& visitor, SurfaceReading) override {
    auto reader = TriangleReader::open(path_);
    whole_ = reader && walkSurface(groups_, *reader, visitor);
  }
  bool whole() const override { return whole_; }

 private:
  std::filesystem::path path_;
  SurfaceGroupTable groups_;
  bool whole_ = false;
};

TEST(GlbSurface, OnePrimitivePerGroupWelded) {
  // The eight faces of an octahedron: four of carbon sphere 0, four of oxygen sphere 1.
  std::string text;
  const int s[8][3] = {{1, 1, 1}, {-1, 1, 1}, {-1, -1, 1}, {1, -1, 1}, {1, 1, -1}, {-1, 1, -1}, {-1, -1, -1}, {1, -1, -1}};
  for (int f = 0; f < 8; ++f) {
    const int* sign = s[f];
    float corner[3][3] = {{float(sign[0]), 0, 0}, {0, float(sign[1]), 0}, {0, 0, float(sign[2])}};
    // Counter-clockwise seen from outside.
    if (sign[0] * sign[1] * sign[2] < 0) std::swap(corner[1], corner[2]);
    text += f < 4 ? "0" : "1";
    for (auto& c : corner) text += " " + std::to_string(c[0]) + " " + std::to_string(c[1]) + " " +
                                   std::to_string(c[2]) + " " + std::to_string(c[0]) + " " + std::to_string(c[1]) + " " +
                                   std::to_string(c[2]);
    text += "\n";
  }
  testing::TempDir dir;
  testing::writeFile(dir / "t.tri", text);
  Style style;
  SurfaceGroupTable groups = surfaceGroups(style);
  // C sphere 0, O sphere 1 (the table's order is C, N, H, O, S, P).
  const std::int32_t bounds[] = {0, 1, 1, 1, 2, 2, 2};
  for (std::size_t g = 0; g < groups.size(); ++g) groups[g].firstIndex = bounds[g], groups[g].endIndex = bounds[g + 1];
  FileSurface surface(dir / "t.tri", groups);
  Scene scene;
  scene.surface = &surface;
  StringSink out;
  ASSERT_TRUE(writeGlbWorld(out, scene, GlbOptions{}));
  EXPECT_TRUE(surface.whole());
  GlbParts parts = testing::readGlb(out.text());
  ASSERT_EQ(parts.problem, "");
  const json& primitives = parts.json["meshes"][0]["primitives"];
  ASSERT_EQ(primitives.size(), 2u);
  for (const json& primitive : primitives) {
    auto points = testing::vec3Elements(parts, primitive["attributes"]["POSITION"]);
    auto normals = testing::vec3Elements(parts, primitive["attributes"]["NORMAL"]);
    auto indices = testing::indexElements(parts, primitive["indices"]);
    EXPECT_EQ(points.size(), 5u);  // four faces round one tip share five corners
    ASSERT_EQ(indices.size(), 12u);
    for (std::size_t t = 0; t < indices.size(); t += 3) {
      const auto &a = points[indices[t]], &b = points[indices[t + 1]], &c = points[indices[t + 2]];
      float n[3] = {(b[1] - a[1]) * (c[2] - a[2]) - (b[2] - a[2]) * (c[1] - a[1]),
                    (b[2] - a[2]) * (c[0] - a[0]) - (b[0] - a[0]) * (c[2] - a[2]),
                    (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0])};
      EXPECT_GT(n[0] * (a[0] + b[0] + c[0]) + n[1] * (a[1] + b[1] + c[1]) + n[2] * (a[2] + b[2] + c[2]), 0);
    }
    for (const auto& n : normals) EXPECT_NEAR(n[0] * n[0] + n[1] * n[1] + n[2] * n[2], 1, 1e-6);
    EXPECT_TRUE(parts.json["materials"][primitive["material"].get<int>()]["doubleSided"].get<bool>());
  }
}

// The cartoon is one mesh of one primitive under the root: its shared
// vertices with their normals, and their residue's colour in linear light as
// COLOR_0, under a white material drawn from the front (the pieces are
// closed).
TEST(GlbCartoon, OneMeshColouredPerVertex) {
  Scene scene;
  scene.cartoon = testing::tetrahedronCartoon();
  StringSink out;
  ASSERT_TRUE(writeGlbWorld(out, scene, GlbOptions{}));
  GlbParts parts = testing::readGlb(out.text());
  ASSERT_EQ(parts.problem, "");
  ASSERT_EQ(parts.json["meshes"].size(), 1u);
  const json& mesh = parts.json["meshes"][0];
  EXPECT_EQ(mesh["name"], "cartoon");
  ASSERT_EQ(mesh["primitives"].size(), 1u);
  const json& primitive = mesh["primitives"][0];
  const cartoon::CartoonMesh& expected = scene.cartoon.mesh;
  auto points = testing::vec3Elements(parts, primitive["attributes"]["POSITION"]);
  auto normals = testing::vec3Elements(parts, primitive["attributes"]["NORMAL"]);
  auto colours = testing::vec3Elements(parts, primitive["attributes"]["COLOR_0"]);
  EXPECT_EQ(points, expected.positions);
  EXPECT_EQ(normals, expected.normals);
  ASSERT_EQ(colours.size(), 4u);
  for (std::size_t v = 0; v < 4; ++v) {
    const Rgb& c = scene.cartoon.vertexColour(v);
    EXPECT_EQ(colours[v], (std::array<float, 3>{linearLight(c.red), linearLight(c.green), linearLight(c.blue)}));
  }
  EXPECT_EQ(testing::indexElements(parts, primitive["indices"]), expected.indices);
  const json& material = parts.json["materials"][primitive["material"].get<int>()];
  EXPECT_EQ(material["pbrMetallicRoughness"]["baseColorFactor"], json::array({1.0, 1.0, 1.0, 1.0}));
  EXPECT_FALSE(material.value("doubleSided", false));
  EXPECT_EQ(groupNodes(parts, "molecule").at(0)["name"], "cartoon");
}

}  // namespace
}  // namespace molworld
