#pragma once
// The displaymode argument of the command line.
#include <optional>

namespace molworld {

// The DisplayMode (scene/display_mode.h) that word names: what atoi reads, when that
// is 1 to 5 ("2x" is 2, " 3" is 3), else the mode's name in any case
// (spacefill, ballandstick, wireframe, surface, cartoon). None for anything
// else; never the frame-only world.
std::optional<int> parseDisplayMode(const char* word);

}  // namespace molworld
