#pragma once
#include <cmath>
#include <cstddef>
#include <cstring>

// Four doubles handled as one value: one instruction each in code compiled for
// AVX2 (see wide_scans.h for how that code is chosen at run time), two halves
// elsewhere. Every element is computed exactly as the same scalar expression
// would be (no fused multiply-add, sqrt correctly rounded), so results match
// scalar code bit for bit.
//
// These values must never cross a call that is not inlined: AVX2 code and
// portable code pass them in different registers. Every helper that takes or
// returns one is always inlined (SURF_INLINE), and so must be every new one.

#define SURF_INLINE [[gnu::always_inline]] inline

namespace surf {

using Wide4 = double __attribute__((vector_size(32)));
using Mask4 = long long __attribute__((vector_size(32)));  // all bits set where true

// Lists scanned four at a time are padded to whole fours with entries this far
// away: no distance to them is ever small, and their squares stay finite.
constexpr double kFarAway = 1e150;

// n rounded up to whole fours.
constexpr std::size_t wholeFours(std::size_t n) { return (n + 3) / 4 * 4; }

SURF_INLINE Wide4 load4(const double* p) {
  Wide4 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

SURF_INLINE Wide4 splat4(double v) { return Wide4{v, v, v, v}; }

SURF_INLINE Wide4 sqrt4(Wide4 v) {
  for (int j = 0; j < 4; ++j) v[j] = std::sqrt(v[j]);
  return v;
}

// m ? a : b, element by element.
SURF_INLINE Wide4 select4(Mask4 m, Wide4 a, Wide4 b) { return m ? a : b; }

// std::max(a, b) element by element: b where a < b, else a.
SURF_INLINE Wide4 max4(Wide4 a, Wide4 b) { return select4(a < b, b, a); }

// std::fabs element by element (the sign bit cleared).
SURF_INLINE Wide4 abs4(Wide4 v) {
  constexpr long long kMagnitude = 0x7fffffffffffffffLL;
  return reinterpret_cast<Wide4>(reinterpret_cast<Mask4>(v) & Mask4{kMagnitude, kMagnitude, kMagnitude, kMagnitude});
}

SURF_INLINE void store4(double* p, Wide4 v) { std::memcpy(p, &v, sizeof v); }

SURF_INLINE bool any4(Mask4 m) { return (m[0] | m[1] | m[2] | m[3]) != 0; }

// The smallest of start and the four elements of v.
SURF_INLINE double least4(Wide4 v, double start) {
  for (int j = 0; j < 4; ++j)
    if (v[j] < start) start = v[j];
  return start;
}

// The smallest of a stream of Wide4 values, each slot keeping its own minimum
// and the lane it came from; least() gives the overall minimum and its index
// (lane * 4 + slot), the first on ties: the same answer as comparing the
// values one after another with `<`.
class Least4 {
 public:
  explicit Least4(double start) : value_(splat4(start)), start_(start) {}

  SURF_INLINE void add(Wide4 v, long long lane) {
    Mask4 better = v < value_;
    value_ = select4(better, v, value_);
    lane_ = better ? Mask4{lane, lane, lane, lane} : lane_;
  }

  // The minimum, or `start` when nothing came below it.
  SURF_INLINE double value() const { return least4(value_, start_); }

  // Index of the first value equal to value(); 0 when nothing came below `start`.
  SURF_INLINE std::size_t index() const {
    double best = value();
    std::size_t at = 0;
    bool found = false;
    for (int j = 0; j < 4; ++j) {
      std::size_t i = static_cast<std::size_t>(lane_[j]) * 4 + static_cast<std::size_t>(j);
      if (value_[j] == best && best < start_ && (!found || i < at)) at = i, found = true;
    }
    return at;
  }

 private:
  Wide4 value_;
  Mask4 lane_ = {0, 0, 0, 0};
  double start_;
};

}  // namespace surf
