// libmvec is opened with dlopen the first time a batch is formed, so that a
// process that forms none (--version, --help, the editor) does not load it;
// its static archive cannot go into a program that links the C library
// dynamically. The loops only load, call and store, so no arithmetic is
// compiled for a different instruction set than the rest of the engine.
#include "engine/vector_trig.h"

#include <atomic>
#include <cmath>

#if defined(__x86_64__) && defined(__GLIBC__) && defined(__GNUC__)
#define ORBA_VECTOR_TRIG 1
#include <dlfcn.h>
#include <immintrin.h>
#endif

namespace orba {

namespace {

using Batch = void (*)(const double*, double*, int);
struct Kernels {
  Batch sin, cos, atan;
  bool vector;
};

void scalarSin(const double* x, double* y, int n) {
  for (int i = 0; i < n; ++i) y[i] = std::sin(x[i]);
}
void scalarCos(const double* x, double* y, int n) {
  for (int i = 0; i < n; ++i) y[i] = std::cos(x[i]);
}
void scalarAtan(const double* x, double* y, int n) {
  for (int i = 0; i < n; ++i) y[i] = std::atan(x[i]);
}
constexpr Kernels kScalar{scalarSin, scalarCos, scalarAtan, false};

#ifdef ORBA_VECTOR_TRIG

template <class F>
bool symbol(void* library, const char* name, F& f) {
  f = reinterpret_cast<F>(::dlsym(library, name));
  return f != nullptr;
}

// Two lanes (SSE2): every x86-64 processor.
using V2 = __m128d (*)(__m128d);
V2 sin2f, cos2f, atan2f;
void sin2(const double* x, double* y, int n) {
  for (int i = 0; i < n; i += 2) _mm_storeu_pd(y + i, sin2f(_mm_loadu_pd(x + i)));
}
void cos2(const double* x, double* y, int n) {
  for (int i = 0; i < n; i += 2) _mm_storeu_pd(y + i, cos2f(_mm_loadu_pd(x + i)));
}
void atan2v(const double* x, double* y, int n) {
  for (int i = 0; i < n; i += 2) _mm_storeu_pd(y + i, atan2f(_mm_loadu_pd(x + i)));
}

// Four lanes (AVX2 and FMA), compiled for them whatever the build targets.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,fma"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,fma")
#endif
using V4 = __m256d (*)(__m256d);
V4 sin4f, cos4f, atan4f;
void sin4(const double* x, double* y, int n) {
  for (int i = 0; i < n; i += 4) _mm256_storeu_pd(y + i, sin4f(_mm256_loadu_pd(x + i)));
}
void cos4(const double* x, double* y, int n) {
  for (int i = 0; i < n; i += 4) _mm256_storeu_pd(y + i, cos4f(_mm256_loadu_pd(x + i)));
}
void atan4(const double* x, double* y, int n) {
  for (int i = 0; i < n; i += 4) _mm256_storeu_pd(y + i, atan4f(_mm256_loadu_pd(x + i)));
}
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

Kernels load() {
  void* library = ::dlopen("libmvec.so.1", RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return kScalar;
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma") && symbol(library, "_ZGVdN4v_sin", sin4f) &&
      symbol(library, "_ZGVdN4v_cos", cos4f) && symbol(library, "_ZGVdN4v_atan", atan4f))
    return {sin4, cos4, atan4, true};
  if (symbol(library, "_ZGVbN2v_sin", sin2f) && symbol(library, "_ZGVbN2v_cos", cos2f) &&
      symbol(library, "_ZGVbN2v_atan", atan2f))
    return {sin2, cos2, atan2v, true};
  return kScalar;
}

#else

Kernels load() { return kScalar; }

#endif

// Chosen once, for the processor the program runs on.
const Kernels& kernels() {
  static const Kernels k = load();
  return k;
}

}  // namespace

bool vectorTrigAvailable() { return kernels().vector; }

bool vectorTrigWorthwhile() {
  static std::atomic<unsigned> batches{0};
  if (batches.load(std::memory_order_relaxed) < kScalarBatches) {
    batches.fetch_add(1, std::memory_order_relaxed);
    return false;
  }
  return vectorTrigAvailable();
}
void vectorSin(const double* x, double* y, int n) { kernels().sin(x, y, n); }
void vectorCos(const double* x, double* y, int n) { kernels().cos(x, y, n); }
void vectorAtan(const double* x, double* y, int n) { kernels().atan(x, y, n); }

}  // namespace orba
