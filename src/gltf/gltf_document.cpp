/*
 * Builds a glTF document's JSON in root_ and its binary layout in bin_ side by side. The add
 * methods append to a list under root_ and return the new entry's index, by which later entries
 * refer to it; so a view comes before its accessors, and a mesh before the node that shows it.
 * text() comes last, as it fills in the totals and the scene.
 */
#include "gltf/gltf_document.h"

#include <charconv>
#include <cmath>

namespace molworld {
namespace {

constexpr const char* kUnlit = "KHR_materials_unlit";
// Plastic-like: no metal, a soft highlight, as VRML's default Material has.
constexpr double kRoughness = 0.6;

// A list not yet there arrives as a null value, which push_back turns into an array; a kind that
// is never added thus leaves no empty list in the file.
int append(Json& list, Json item) {
  list.push_back(std::move(item));
  return static_cast<int>(list.size() - 1);
}

}  // namespace

// Widening 0.1f directly would print as 0.10000000149011612. Going through the shortest text that
// reads back as the same float gives the double 0.1 instead, which keeps the JSON short.
double jsonFloat(float value) {
  char text[32];
  auto [end, error] = std::to_chars(text, text + sizeof text, value);
  double shortest = value;
  if (error == std::errc()) std::from_chars(text, end, shortest);
  return shortest;
}

// The sRGB decoding curve, since glTF's colour factors are linear: 0.5 becomes about 0.214. Values
// up to 0.04045, negative ones included, take the straight part, so pow never sees a negative
// base.
float linearLight(float c) {
  double v = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  return static_cast<float>(v);
}

Json linearColor(const Rgb& color) {
  auto linear = [](float c) { return jsonFloat(linearLight(c)); };
  return Json::array({linear(color.red), linear(color.green), linear(color.blue), 1.0});
}

GltfDocument::GltfDocument(const std::string& generator)
    : root_({{"asset", {{"version", "2.0"}, {"generator", generator}}}}) {}

int GltfDocument::addView(std::size_t length, std::function<void(OutputSink&)> fill, int target, int stride) {
  Json view = {{"buffer", 0}, {"byteOffset", bin_.add(length, std::move(fill))}, {"byteLength", length},
               {"target", target}};
  // Zero stands for tightly packed data, which glTF expresses by leaving byteStride out.
  if (stride > 0) view["byteStride"] = stride;
  return append(root_["bufferViews"], std::move(view));
}

int GltfDocument::addAccessor(int view, std::size_t byteOffset, int componentType, std::size_t count,
                              const char* type) {
  return append(root_["accessors"], {{"bufferView", view},
                                     {"byteOffset", byteOffset},
                                     {"componentType", componentType},
                                     {"count", count},
                                     {"type", type}});
}

int GltfDocument::addAccessor(int view, std::size_t byteOffset, int componentType, std::size_t count,
                              const char* type, const float (&min)[3], const float (&max)[3]) {
  int accessor = addAccessor(view, byteOffset, componentType, count, type);
  // This reference holds only until the next accessor is appended, which may move the list.
  Json& added = root_["accessors"][accessor];
  added["min"] = {jsonFloat(min[0]), jsonFloat(min[1]), jsonFloat(min[2])};
  added["max"] = {jsonFloat(max[0]), jsonFloat(max[1]), jsonFloat(max[2])};
  return accessor;
}

int GltfDocument::addMaterial(const std::string& name, const Rgb& color, bool doubleSided, bool unlit) {
  Json material = {{"name", name},
                   {"pbrMetallicRoughness",
                    {{"baseColorFactor", linearColor(color)}, {"metallicFactor", 0.0}, {"roughnessFactor", kRoughness}}}};
  if (doubleSided) material["doubleSided"] = true;
  if (unlit) {
    material["extensions"] = {{kUnlit, Json::object()}};
    // Remembered for text(), because glTF wants each extension in use declared at the top level
    // too.
    unlitUsed_ = true;
  }
  return append(root_["materials"], std::move(material));
}

int GltfDocument::addMesh(Json mesh) { return append(root_["meshes"], std::move(mesh)); }

int GltfDocument::addNode(Json node) { return append(root_["nodes"], std::move(node)); }

// With no zfar given, glTF's projection is infinite, so distant atoms are not clipped.
int GltfDocument::addCamera(double yfov, double znear) {
  return append(root_["cameras"], {{"type", "perspective"}, {"perspective", {{"yfov", yfov}, {"znear", znear}}}});
}

// The children list appears with the first child; a leaf has none, as glTF allows no empty one.
void GltfDocument::adopt(int parent, int node) { root_["nodes"][parent]["children"].push_back(node); }

// The buffer's length is read here, so a view added afterwards would lie outside the declared
// buffer.
std::string GltfDocument::text(const Json& roots) {
  if (bin_.length() > 0) root_["buffers"] = Json::array({{{"byteLength", bin_.length()}}});
  if (unlitUsed_) root_["extensionsUsed"] = Json::array({kUnlit});
  root_["scenes"] = Json::array({{{"nodes", roots}}});
  root_["scene"] = 0;
  return root_.dump();
}

}  // namespace molworld
