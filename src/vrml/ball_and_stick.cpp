#include "vrml/ball_and_stick.h"

#include "driver/converter.h"

namespace molworld {

void writeBallAndStick(Converter&) {}

}  // namespace molworld
