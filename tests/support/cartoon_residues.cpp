/*
 * Reads PDB text in two passes. The first walks the lines and gathers HELIX and SHEET ranges and
 * the raw atoms of each residue; the second turns the raw residues into cartoon residues and
 * groups them into chains. Classes are looked up only in the second pass, when the ranges are
 * complete. Residues without the atoms a guide needs are dropped there and get no key, so keys
 * stay consecutive and index chainOfKey.
 */
#include "support/cartoon_residues.h"

#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <tuple>

namespace molworld::testing {
namespace {

using cartoon::CartoonChain;
using cartoon::CartoonResidue;
using cartoon::SecondaryClass;
using cartoon::Vec3;

constexpr double kLongestPeptide = 4.5;     // CA to CA; 4hhb has joined ones of 4.26
constexpr double kLongestNucleotide = 8.0;  // P to P

// Columns here count from 0. The spaces around the value are cut off, and a line too short for the
// field gives an empty string, which atoi and atof read as 0.
std::string field(const std::string& line, std::size_t start, std::size_t width) {
  if (start >= line.size()) return "";
  std::string f = line.substr(start, width);
  std::size_t a = f.find_first_not_of(' '), b = f.find_last_not_of(' ');
  return a == std::string::npos ? "" : f.substr(a, b - a + 1);
}

// Both ends belong to the range; insertion codes play no part in it.
struct Range {
  char chain;
  int first, last;
  SecondaryClass secondary;
};

// One residue's atoms by name, while the model is read.
struct RawResidue {
  char chain = ' ';
  int number = 0;
  char insertion = ' ';
  std::string name;
  std::map<std::string, Vec3> atoms;
};

std::optional<Vec3> atom(const RawResidue& r, const std::string& name) {
  auto found = r.atoms.find(name);
  if (found == r.atoms.end()) return std::nullopt;
  return found->second;
}

bool isPurine(const std::string& name) {
  static const std::set<std::string> purines = {"A", "G", "DA", "DG", "I", "DI"};
  return purines.count(name) > 0;
}

cartoon::BaseAtoms baseOf(const RawResidue& r) {
  cartoon::BaseAtoms base;
  base.anchor = atom(r, "C4'");
  base.tip = atom(r, isPurine(r.name) ? "N1" : "N3");
  // This order walks round the ring, so consecutive points are bonded neighbours. A ring with an
  // atom missing is dropped whole, as part of one is no closed outline.
  for (const char* name : {"N1", "C2", "N3", "C4", "C5", "C6"})
    if (auto a = atom(r, name)) base.sixRing.push_back(*a);
  if (base.sixRing.size() != 6) base.sixRing.clear();
  if (isPurine(r.name))
    for (const char* name : {"N7", "C8", "N9"})
      if (auto a = atom(r, name)) base.fiveRing.push_back(*a);
  if (base.fiveRing.size() != 3) base.fiveRing.clear();
  return base;
}

// The cartoon residue, or nothing for a residue with no guide atom.
std::optional<CartoonResidue> toCartoon(const RawResidue& r, const std::vector<Range>& ranges) {
  CartoonResidue out;
  // Asking for N as well keeps out a lone atom called CA, such as a calcium ion, since trimming
  // the name loses the column that tells them apart.
  if (auto ca = atom(r, "CA"); ca && atom(r, "N")) {
    out.guide = *ca;
    out.orient = atom(r, "O");
    // The loop runs on after a match, so where ranges overlap the last one read wins.
    for (const Range& range : ranges)
      if (range.chain == r.chain && r.number >= range.first && r.number <= range.last)
        out.secondary = range.secondary;
  } else if (auto p = atom(r, "P") ? atom(r, "P") : atom(r, "O5'"); p && atom(r, "C1'")) {
    // O5' stands in for P in a nucleotide that has no phosphate, as is common at the 5' end.
    out.guide = *p;
    out.orient = atom(r, "C4'");
    out.nucleic = true;
    out.base = baseOf(r);
  } else {
    return std::nullopt;
  }
  return out;
}

void readRange(const std::string& line, std::vector<Range>& ranges) {
  bool helix = line.rfind("HELIX ", 0) == 0;
  // The two records place the chain and first number differently, but both have the last number at
  // column 33.
  std::size_t chain = helix ? 19 : 21, first = helix ? 21 : 22;
  ranges.push_back({line.size() > chain ? line[chain] : ' ', std::atoi(field(line, first, 4).c_str()),
                    std::atoi(field(line, 33, 4).c_str()),
                    helix ? SecondaryClass::Helix : SecondaryClass::Strand});
}

}  // namespace

CartoonResidues readCartoonResidues(const std::string& pdbText) {
  std::vector<Range> ranges;
  std::vector<RawResidue> raw;
  std::istringstream in(pdbText);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("HELIX ", 0) == 0 || line.rfind("SHEET ", 0) == 0) readRange(line, ranges);
    if (line.rfind("ENDMDL", 0) == 0) break;
    // The z coordinate ends at column 54, so a shorter line has no full position.
    if (line.rfind("ATOM  ", 0) != 0 || line.size() < 54) continue;
    char altLoc = line[16];
    if (altLoc != ' ' && altLoc != 'A') continue;
    char chain = line[21], insertion = line.size() > 26 ? line[26] : ' ';
    int number = std::atoi(field(line, 22, 4).c_str());
    // Only the residue read last is compared, so atoms of one residue must stand together in the
    // text.
    if (raw.empty() || raw.back().chain != chain || raw.back().number != number ||
        raw.back().insertion != insertion)
      raw.push_back({chain, number, insertion, field(line, 17, 3), {}});
    // emplace keeps the first atom of a name and ignores later ones.
    raw.back().atoms.emplace(
        field(line, 12, 4), Vec3{std::atof(field(line, 30, 8).c_str()), std::atof(field(line, 38, 8).c_str()),
                                 std::atof(field(line, 46, 8).c_str())});
  }
  CartoonResidues out;
  const RawResidue* previous = nullptr;
  for (const RawResidue& r : raw) {
    std::optional<CartoonResidue> residue = toCartoon(r, ranges);
    if (!residue) continue;
    // The comparison is with the last residue kept, not the last one read. If 6 is dropped between
    // 5 and 7, the numbers jump by 2 and 7 gets a break. A chain letter that returns after another
    // chain opens a new chain.
    bool newChain = !previous || previous->chain != r.chain;
    if (newChain) out.chains.emplace_back();
    CartoonChain& chain = out.chains.back();
    if (!newChain) {
      double gap = cartoon::length(residue->guide - chain.residues.back().guide);
      residue->breakBefore =
          gap > (residue->nucleic ? kLongestNucleotide : kLongestPeptide) || r.number - previous->number > 1;
    }
    // The key is taken before the push below, so that chainOfKey[key] is this residue's letter.
    residue->key = static_cast<std::int32_t>(out.chainOfKey.size());
    out.chainOfKey.push_back(r.chain);
    chain.residues.push_back(*residue);
    previous = &r;
  }
  return out;
}

}  // namespace molworld::testing
