#include "driver/display_mode.h"

#include <cstdlib>
#include <strings.h>

#include "scene/display_mode.h"

namespace molworld {
namespace {

struct ModeName {
  const char* name;
  int mode;
};

constexpr ModeName kModeNames[] = {
    {"spacefill", Spacefill}, {"ballandstick", BallAndStick}, {"wireframe", Wireframe}, {"surface", Surface},
    {"cartoon", Cartoon}};

}  // namespace

std::optional<int> parseDisplayMode(const char* word) {
  if (word == nullptr) return std::nullopt;
  // strtol reads what atoi reads; unlike atoi it has a defined result for
  // digits beyond int, which must not wrap round into 1-5.
  long number = std::strtol(word, nullptr, 10);
  if (number >= Spacefill && number <= Cartoon) return static_cast<int>(number);
  for (const ModeName& name : kModeNames)
    if (::strcasecmp(word, name.name) == 0) return name.mode;
  return std::nullopt;
}

}  // namespace molworld
