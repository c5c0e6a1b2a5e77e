// Sines, cosines and arctangents of many arguments at once, from the C
// library's vector maths (libmvec): four to a call where the processor has
// AVX2 and FMA, two (SSE2) elsewhere. Its results may differ from the scalar
// sin, cos and atan in the last bits of the double; the engine uses one only
// where it can show that the single it stores is the same either way
// (engine.cpp, "Track points"), and calls the scalar function otherwise.
#pragma once

// A function over many lanes compiled twice, for AVX2 (four doubles to an
// instruction) and for the build's own target, the processor choosing at load
// time. FMA stays off in both, so every product and sum rounds as in the rest
// of the engine.
#if defined(__x86_64__) && defined(__GLIBC__) && defined(__GNUC__) && !defined(ORBA_NO_LANES)
#define ORBA_LANES __attribute__((target_clones("avx2", "default")))
#else
#define ORBA_LANES
#endif

namespace orba {

// Whether the vector functions are there (x86-64 with glibc's libmvec);
// without them the functions below call the scalar ones.
bool vectorTrigAvailable();

// Whether the next batch of track points should take the vector functions:
// not for the first kScalarBatches of a process, then whenever they are
// available. A chart forms 25 batches and band openings 30, too few to repay
// opening libmvec; a map or dx run forms thousands.
inline constexpr unsigned kScalarBatches = 64;
bool vectorTrigWorthwhile();

// Error bound of the vector functions, in units in the last place of the
// double: the C library documents four for its vector maths, one more for
// the scalar function it is set against. The engine allows for several times
// this much (kVectorTrigSlack in engine.cpp).
inline constexpr int kVectorTrigUlps = 4 + 1;

// y[i] = f(x[i]) for i < n, n a multiple of 4; x and y do not overlap.
void vectorSin(const double* x, double* y, int n);
void vectorCos(const double* x, double* y, int n);
void vectorAtan(const double* x, double* y, int n);

}  // namespace orba
