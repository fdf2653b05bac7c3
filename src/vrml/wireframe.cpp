#include "vrml/wireframe.h"

#include "driver/converter.h"

namespace molworld {

void writeWireframe(Converter&) {}

}  // namespace molworld
