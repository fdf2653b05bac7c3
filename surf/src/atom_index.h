#pragma once
#include <cstdint>
#include <vector>

#include "vec3.h"

namespace surf {

// Uniform-cell bucket index over sphere centres, for "which centres lie near
// this box" queries. Cells are keyed sparsely so the extent is unbounded.
class AtomIndex {
 public:
  AtomIndex(const std::vector<Vec3>& centres, double cellSize);

  // Appends to `out` every centre index within the box [lo, hi], in increasing
  // index order; returns nothing else and never allocates beyond `out`.
  void query(Vec3 lo, Vec3 hi, std::vector<std::uint32_t>& out) const;

  // As query, but in no particular order (for callers that filter first and
  // sort what is left).
  void collect(Vec3 lo, Vec3 hi, std::vector<std::uint32_t>& out) const;

 private:
  using KeyIt = std::vector<std::uint64_t>::const_iterator;
  std::int64_t cellOf(double v) const;
  // First key not below `key`, given that every key before `from` is below it.
  KeyIt seek(KeyIt from, std::uint64_t key) const;
  // Appends the centres in the box from the cells with keys in [first, last],
  // searched from `from` on; returns where the cells ended.
  KeyIt collectCell(KeyIt from, std::uint64_t first, std::uint64_t last, Vec3 lo, Vec3 hi,
                    std::vector<std::uint32_t>& out) const;
  const std::vector<Vec3>& centres_;
  double cell_;
  std::vector<std::uint64_t> keys_;        // sorted cell keys
  std::vector<std::uint32_t> start_;       // bucket start per key (+ end sentinel)
  std::vector<std::uint32_t> members_;     // centre indices, sorted within buckets
};

}  // namespace surf
