#include "vrml/spacefill.h"

#include "driver/converter.h"

namespace molworld {

void writeSpacefill(Converter&) {}

}  // namespace molworld
