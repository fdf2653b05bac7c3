#pragma once
// One residue as the secondary structure assignment reads it: where it is
// in the file and the places of its four main-chain atoms.
#include <cstdint>
#include <optional>
#include <string>

namespace molworld {

struct BackbonePoint {
  float x = 0, y = 0, z = 0;
};

struct BackboneResidue {
  std::string chain;  // a new chain starts wherever this differs from the residue before
  std::int32_t number = 0;
  char insertionCode = ' ';
  std::string name;  // residue name: "PRO" has no amide hydrogen
  std::optional<BackbonePoint> n, ca, c, o;
};

}  // namespace molworld
