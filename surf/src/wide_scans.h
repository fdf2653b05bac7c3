#pragma once

// Each hot scan is one always-inlined body with two entry points: a portable
// function, and one compiled for AVX2 (SURF_AVX2) where its four-wide values
// (four_wide.h) take one instruction each. The AVX2 one runs when the
// processor has AVX2; both round alike (no fused multiply-add), so the output
// does not depend on which runs.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define SURF_HAS_AVX2_SCANS 1
#define SURF_AVX2 [[gnu::target("avx2")]]
#else
#define SURF_HAS_AVX2_SCANS 0
#define SURF_AVX2
#endif

namespace surf {

// Whether this processor can run the AVX2 scans.
inline bool avx2ScansAvailable() {
#if SURF_HAS_AVX2_SCANS
  return __builtin_cpu_supports("avx2");
#else
  return false;
#endif
}

// Which form of the scans a computation uses: the fastest this processor
// runs, or the portable one whatever the processor (for comparing the two).
enum class Scans { Fastest, Portable };

inline bool useAvx2Scans(Scans s) { return s == Scans::Fastest && avx2ScansAvailable(); }

}  // namespace surf
