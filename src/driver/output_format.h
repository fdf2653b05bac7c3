#pragma once
// Which file a conversion writes, told by the output name.
#include <string>

namespace molworld {

enum class OutputFormat { Vrml, Glb, Stl };

// .glb is glTF 2.0 binary and .stl binary STL, in any case; every other
// name is a VRML world.
OutputFormat outputFormatOf(const std::string& outputPath);

// Whether the format can hold the display mode's world: STL holds solids
// only, so not WIREFRAME's lines.
bool formatHolds(OutputFormat format, int displayMode);

}  // namespace molworld
