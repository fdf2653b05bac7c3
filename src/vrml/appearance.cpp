#include "vrml/appearance.h"

namespace molworld {
namespace {

constexpr const char* kAppearanceHead = "\t\t\tappearance Appearance {\n";
// "\t\t\t\ttexture ImageTexture {\n"
// "\t\t\t\turl \"textures/carbon.png\"\n"
constexpr const char* kTexture = "\t\t\t\ttexture ImageTexture {\n\t\t\t\turl \"%s\"\n";
// "\t\t\t\tmaterial Material {\n"
// "\t\t\t\tdiffuseColor 0.300000 0.300000 0.300000\n"
constexpr const char* kMaterial = "\t\t\t\tmaterial Material {\n\t\t\t\tdiffuseColor %f %f %f\n";
// Closes the texture or material node, then the appearance.
constexpr const char* kAppearanceTail = "\t\t\t\t}\n\t\t\t}\n";

}  // namespace

void writeAppearance(OutputSink& out, const Appearance& appearance) {
  out.write(kAppearanceHead);
  if (appearance.texture != nullptr)
    out.print(kTexture, {appearance.texture});
  else
    out.print(kMaterial, {appearance.color.red, appearance.color.green, appearance.color.blue});
  out.write(kAppearanceTail);
}

}  // namespace molworld
