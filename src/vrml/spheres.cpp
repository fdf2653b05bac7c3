/*
 * Turns the atom table into VRML text, with kElements as the one source of each letter's colour,
 * texture, radius and reuse line. writeAtomSpheres looks up the row for each atom, then writes
 * either the full shape through writeSphereShape or the short USE line. The flags for shapes
 * already defined last for one call, so a second call defines its shapes afresh. writeSphereShape
 * can also serve other callers, which then supply the colour and radius themselves.
 */
#include "vrml/spheres.h"

#include <array>
#include <string_view>

#include "driver/converter.h"
#include "vrml/appearance.h"

namespace molworld {
namespace {

// "\t\tDEF C Shape {\n"
constexpr const char* kShapeHead = "\t\tDEF %s Shape {\n";
// "\t\t\tgeometry Sphere {\n"
// "\t\t\t\tradius    0.910000\n"
// "\t\t\t}\n"
// "\t\t}\n"
constexpr const char* kSphereGeometry = "\t\t\tgeometry Sphere {\n\t\t\t\tradius    %s\n\t\t\t}\n\t\t}\n";
// "Transform {\n"
// "\tchildren [\n"
constexpr const char* kAtomHead = "Transform {\n\tchildren [\n";
// "\t]\n"
// "\ttranslation\t1.500000 -2.000000 0.250000\n"
// "}\n"
constexpr const char* kAtomTail = "\t]\n\ttranslation\t%f %f %f\n}\n";

// How each drawn element looks; the table order is the order of the defined flags.
struct ElementStyle {
  char letter;
  // Pointers to members let the table be constexpr with no converter at hand; the colour and
  // texture are read from the converter in use when a shape is written.
  Rgb Converter::*color;
  const char* Converter::*texture;
  const char* spacefillRadius;
  std::string_view useLine;
};

constexpr std::array<ElementStyle, 6> kElements = {{
    {'C', &Converter::carbonColor, &Converter::carbonTexture, "0.910000", "\t\tUSE C\n"},
    {'N', &Converter::nitrogenColor, &Converter::nitrogenTexture, "0.750000", "\t\tUSE N\n"},
    {'O', &Converter::oxygenColor, &Converter::oxygenTexture, "0.650000", "\t\tUSE O\n"},
    {'H', &Converter::hydrogenColor, &Converter::hydrogenTexture, "0.790000", "\t\tUSE H\n"},
    {'P', &Converter::phosphorusColor, &Converter::phosphateTexture, "1.230000", "\t\tUSE P\n"},
    {'S', &Converter::sulfurColor, &Converter::sulfurTexture, "1.090000", "\t\tUSE S\n"},
}};

// The row of an element letter (upper case only), or none.
const ElementStyle* styleOf(char letter) {
  for (const ElementStyle& style : kElements)
    if (style.letter == letter) return &style;
  return nullptr;
}

}  // namespace

void writeSphereShape(const Converter& converter, OutputSink& out, char letter, float red,
                      float green, float blue, const char* radius) {
  // A letter without a row still gets a shape, in the given colour and with no texture.
  const ElementStyle* style = styleOf(letter);
  out.print(kShapeHead, {std::string_view(&letter, 1)});
  writeAppearance(out, style != nullptr ? converter.*(style->texture) : nullptr, red, green, blue);
  out.print(kSphereGeometry, {radius});
}

void writeAtomSpheres(const Converter& converter, SphereRadii radii) {
  const Molecule& molecule = *converter.molecule;
  OutputSink& out = *molecule.output;
  std::array<bool, kElements.size()> defined{};
  for (std::int32_t i = 0; i < molecule.atomCount; ++i) {
    const Atom& atom = molecule.atoms[i];
    out.write(kAtomHead);
    if (const ElementStyle* style = styleOf(atom.element())) {
      // The row's offset in kElements is its flag index: an oxygen atom matches row 2 and so uses
      // defined[2].
      bool& done = defined[style - kElements.data()];
      if (done) {
        out.write(style->useLine);
      } else {
        const Rgb& color = converter.*(style->color);
        const char* radius = radii.everyElement != nullptr ? radii.everyElement : style->spacefillRadius;
        writeSphereShape(converter, out, style->letter, color.red, color.green, color.blue, radius);
        done = true;
      }
    }
    // Written for letters without a row too, because kAtomHead has already opened the Transform
    // and its children list.
    out.print(kAtomTail, {atom.x, atom.y, atom.z});
  }
}

}  // namespace molworld
