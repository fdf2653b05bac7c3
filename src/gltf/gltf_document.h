#pragma once
// A glTF 2.0 document being built: its JSON (nlohmann::json) and the
// layout of its binary chunk. Indices handed back are the document's own
// (accessor, material, mesh, node).
#include <nlohmann/json.hpp>

#include <cstddef>
#include <functional>
#include <string>

#include "gltf/glb_container.h"
#include "style/style.h"

namespace molworld {

using Json = nlohmann::json;

// glTF's component types and buffer targets.
constexpr int kUnsignedShort = 5123;
constexpr int kUnsignedInt = 5125;
constexpr int kFloat = 5126;
constexpr int kArrayBuffer = 34962;
constexpr int kElementArrayBuffer = 34963;
constexpr int kTriangles = 4;
constexpr int kLines = 1;

// The float as the shortest decimal that reads back as it: JSON holds
// 12.345, not the 12.345000267028809 of its double.
double jsonFloat(float value);

// One channel of a colour taken from sRGB to linear light, as glTF's
// colours are given.
float linearLight(float channel);

// A colour as baseColorFactor takes it: linear. Shown on an sRGB screen it
// looks as the VRML world's colour of the same numbers does.
Json linearColor(const Rgb& color);

class GltfDocument {
 public:
  explicit GltfDocument(const std::string& generator);

  // A view of a piece of the binary chunk that fill writes, length bytes;
  // stride 0 for tightly packed elements.
  int addView(std::size_t length, std::function<void(OutputSink&)> fill, int target, int stride = 0);
  // An accessor of count elements of type ("SCALAR", "VEC3") in a view.
  int addAccessor(int view, std::size_t byteOffset, int componentType, std::size_t count, const char* type);
  // The same with the bounds that POSITION accessors must carry.
  int addAccessor(int view, std::size_t byteOffset, int componentType, std::size_t count, const char* type,
                  const float (&min)[3], const float (&max)[3]);
  // A matte material of the colour; doubleSided for surfaces seen from
  // both sides, unlit (KHR_materials_unlit) for lines.
  int addMaterial(const std::string& name, const Rgb& color, bool doubleSided, bool unlit);
  int addMesh(Json mesh);
  int addNode(Json node);
  // A perspective camera with VRML's default field of view, znear in metres.
  int addCamera(double yfov, double znear);
  // Adds node to the children of parent.
  void adopt(int parent, int node);

  // The JSON text: buffers and the scene of nodes roots filled in.
  std::string text(const Json& roots);
  const BinChunk& bin() const { return bin_; }

 private:
  Json root_;
  BinChunk bin_;
  bool unlitUsed_ = false;
};

}  // namespace molworld
