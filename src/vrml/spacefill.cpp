/*
 * Passes default SphereRadii, whose null everyElement selects each element's own radius.
 */
#include "vrml/spacefill.h"

#include "driver/converter.h"
#include "vrml/spheres.h"

namespace molworld {

void writeSpacefill(Converter& converter) { writeAtomSpheres(converter, SphereRadii{}); }

}  // namespace molworld
