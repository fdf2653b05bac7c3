// Complete residues, chain breaks and amide hydrogens.
#include "secondary/peptide_chain.h"

#include <cmath>

namespace molworld {
namespace {

// A peptide C-N bond is 1.33 A long; beyond this the chain is broken.
constexpr float kMaxPeptideBond = 2.5f;

bool finite(const std::optional<BackbonePoint>& p) {
  return p && std::isfinite(p->x) && std::isfinite(p->y) && std::isfinite(p->z);
}

bool complete(const BackboneResidue& r) { return finite(r.n) && finite(r.ca) && finite(r.c) && finite(r.o); }

Vec3 vec(const std::optional<BackbonePoint>& p) { return {p->x, p->y, p->z}; }

// The amide H lies 1 A from N, opposite the previous residue's carbonyl O
// (Kabsch & Sander 1983). As mkdssp 4 does, the previous residue is the one
// before in the list even across a chain break; the first residue and every
// proline keep H on N.
Vec3 amideHydrogen(const Peptide& self, const Peptide* previous) {
  if (self.proline || previous == nullptr) return self.n;
  float length = distance(previous->c, previous->o);
  if (!(length > 0) || !std::isfinite(length)) return self.n;
  Vec3 h = self.n;
  h.x += (previous->c.x - previous->o.x) / length;
  h.y += (previous->c.y - previous->o.y) / length;
  h.z += (previous->c.z - previous->o.z) / length;
  return h;
}

}  // namespace

std::vector<Peptide> peptideChain(std::span<const BackboneResidue> residues) {
  std::vector<Peptide> chain;
  std::int32_t run = 0, lastRun = -1, segment = -1;
  for (std::size_t i = 0; i < residues.size(); ++i) {
    const BackboneResidue& r = residues[i];
    if (i > 0 && r.chain != residues[i - 1].chain) ++run;
    if (!complete(r)) continue;
    Peptide p;
    p.n = vec(r.n);
    p.ca = vec(r.ca);
    p.c = vec(r.c);
    p.o = vec(r.o);
    p.input = static_cast<std::int32_t>(i);
    p.proline = r.name == "PRO";
    const Peptide* previous = chain.empty() ? nullptr : &chain.back();
    bool joined = previous && run == lastRun && distance(previous->c, p.n) <= kMaxPeptideBond;
    p.segment = joined ? segment : ++segment;
    p.h = amideHydrogen(p, previous);
    lastRun = run;
    chain.push_back(p);
  }
  return chain;
}

}  // namespace molworld
