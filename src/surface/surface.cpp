#include "surface/surface.h"

#include "driver/converter.h"

namespace molworld {

void writeSurface(Converter&) {}

}  // namespace molworld
