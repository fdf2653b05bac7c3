#include "atom_index.h"

#include <algorithm>
#include <cmath>

namespace surf {
namespace {

// 21 bits per axis, offset so that negative cells pack too.
std::uint64_t packKey(std::int64_t x, std::int64_t y, std::int64_t z) {
  constexpr std::int64_t kOff = 1 << 20;
  auto c = [](std::int64_t v) { return static_cast<std::uint64_t>((v + kOff) & 0x1FFFFF); };
  return (c(x) << 42) | (c(y) << 21) | c(z);
}

}  // namespace

AtomIndex::AtomIndex(const std::vector<Vec3>& centres, double cellSize)
    : centres_(centres), cell_(cellSize) {
  std::vector<std::pair<std::uint64_t, std::uint32_t>> tagged(centres.size());
  for (std::uint32_t i = 0; i < centres.size(); ++i) {
    const Vec3& c = centres[i];
    tagged[i] = {packKey(cellOf(c.x), cellOf(c.y), cellOf(c.z)), i};
  }
  std::sort(tagged.begin(), tagged.end());
  for (std::size_t i = 0; i < tagged.size(); ++i) {
    if (i == 0 || tagged[i].first != tagged[i - 1].first) {
      keys_.push_back(tagged[i].first);
      start_.push_back(static_cast<std::uint32_t>(i));
    }
    members_.push_back(tagged[i].second);
  }
  start_.push_back(static_cast<std::uint32_t>(tagged.size()));
}

std::int64_t AtomIndex::cellOf(double v) const {
  return static_cast<std::int64_t>(std::floor(v / cell_));
}

// First key not below `key`, searched from `from` on in growing steps: the
// columns of one query lie close together in key order.
AtomIndex::KeyIt AtomIndex::seek(KeyIt from, std::uint64_t key) const {
  std::ptrdiff_t left = keys_.end() - from, low = 0, step = 1;
  while (step < left && from[step] < key) low = step, step *= 2;
  return std::lower_bound(from + low, from + std::min(step, left), key);
}

AtomIndex::KeyIt AtomIndex::collectCell(KeyIt from, std::uint64_t first, std::uint64_t last, Vec3 lo, Vec3 hi,
                                        std::vector<std::uint32_t>& out) const {
  auto it = seek(from, first);
  for (; it != keys_.end() && *it <= last; ++it) {
    std::size_t k = static_cast<std::size_t>(it - keys_.begin());
    for (std::uint32_t m = start_[k]; m < start_[k + 1]; ++m) {
      const Vec3& c = centres_[members_[m]];
      if (c.x >= lo.x && c.x <= hi.x && c.y >= lo.y && c.y <= hi.y && c.z >= lo.z && c.z <= hi.z)
        out.push_back(members_[m]);
    }
  }
  return it;
}

void AtomIndex::query(Vec3 lo, Vec3 hi, std::vector<std::uint32_t>& out) const {
  std::size_t from = out.size();
  collect(lo, hi, out);
  std::sort(out.begin() + static_cast<std::ptrdiff_t>(from), out.end());
}

void AtomIndex::collect(Vec3 lo, Vec3 hi, std::vector<std::uint32_t>& out) const {
  std::int64_t z0 = cellOf(lo.z), z1 = cellOf(hi.z);
  for (std::int64_t x = cellOf(lo.x); x <= cellOf(hi.x); ++x) {
    auto at = keys_.begin();  // every key before it lies below `below`
    std::uint64_t below = 0;
    for (std::int64_t y = cellOf(lo.y); y <= cellOf(hi.y); ++y) {
      // Cells of one (x, y) column sit side by side in key order (z lowest).
      std::uint64_t first = packKey(x, y, z0), last = packKey(x, y, z1);
      if (last < first || z1 - z0 >= (1 << 20)) {  // wraps round the 21-bit z range: cell by cell
        for (std::int64_t z = z0; z <= z1; ++z)
          collectCell(keys_.begin(), packKey(x, y, z), packKey(x, y, z), lo, hi, out);
        continue;
      }
      // Keys grow with y inside one x, so the next column is searched from
      // where the last one ended (from the start if the key wrapped).
      at = collectCell(below <= first ? at : keys_.begin(), first, last, lo, hi, out);
      below = last + 1;
    }
  }
}

}  // namespace surf
