#pragma once
// A small column reader that turns the first model of a PDB text into the
// cartoon's input, for tests and benchmarks on real structures: the guide,
// orienting and base atoms of each residue, the classes of its HELIX and
// SHEET records, and breaks where the guides lie too far apart or residue
// numbers jump. Each residue's key is its index in the whole model.
#include <string>
#include <vector>

#include "cartoon/cartoon_input.h"

namespace molworld::testing {

struct CartoonResidues {
  std::vector<cartoon::CartoonChain> chains;
  std::vector<char> chainOfKey;  // the chain letter of each key
};

CartoonResidues readCartoonResidues(const std::string& pdbText);

}  // namespace molworld::testing
