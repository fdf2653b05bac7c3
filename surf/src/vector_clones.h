#pragma once

// Marks a hot scan for an AVX2 clone chosen at run time besides the portable
// one. Only where the compiler clones member functions (GCC on x86-64);
// elsewhere the portable version alone. The clones round alike (no fused
// multiply-add), so the output does not depend on which one runs.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#define SURF_VECTOR_CLONES [[gnu::target_clones("avx2", "default")]]
#else
#define SURF_VECTOR_CLONES
#endif
