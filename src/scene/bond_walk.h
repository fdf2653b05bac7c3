#pragma once
// The walk over one group of an atom's bond slots, shared by the modes
// that draw bonds. Each mode keeps the slot rule its world has always had.
#include <cstdint>

#include "molecule/atom.h"

namespace molworld {

enum class SlotRule {
  // A slot not above 0 ends its group (BALLANDSTICK).
  EndAtNonPositive,
  // An empty slot is passed over and 0 names the first atom (WIREFRAME).
  SkipEmpty,
};

// Calls visit(partner) for each partner of the eight slots in slot order,
// by the rule; a value that names no atom of a table of atomCount is
// passed over in both, never handed on.
template <class Visit>
void forEachPartner(const std::int32_t (&slots)[kBondSlots], SlotRule rule, std::int32_t atomCount,
                    Visit&& visit) {
  for (std::int32_t partner : slots) {
    if (rule == SlotRule::EndAtNonPositive && partner <= 0) return;
    if (partner < 0 || partner >= atomCount) continue;
    visit(partner);
  }
}

}  // namespace molworld
