// The vector path of the track points against the scalar one: the same
// working values, bit for bit, after every step of random calculations; and
// the error bound the vector path rests on, checked on this machine.
#include "engine/vector_trig.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#include "engine/engine.h"
#include "engine/working_values.h"
#include "rating/symbol.h"
#include "support/sample_params.h"

namespace orba {
namespace {

// The first working value (with its element) whose bits differ, or "".
std::string firstDifference(const Engine& a, const Engine& b) {
  for (const WorkingValue& v : workingValues()) {
    if (v.source != WorkingValue::Source::Work) continue;
    for (int k = 0; k < v.count; ++k) {
      const double x = v.value(a, k), y = v.value(b, k);
      const bool same = v.kind == WorkingValue::Kind::Whole
                            ? int16(x) == int16(y)
                            : std::bit_cast<std::uint32_t>(float(x)) == std::bit_cast<std::uint32_t>(float(y));
      if (!same) return std::string(v.name) + "[" + std::to_string(k) + "]";
    }
  }
  return "";
}

// A random prediction: any two sites, day, time, solar and geomagnetic
// indices, frequency and path mode.
Params randomParams(std::mt19937_64& rng) {
  auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
  auto whole = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  Params p = testing::sampleParams();
  p.LLAT = float(uniform(-89.9, 89.9));
  p.LLON = float(uniform(-180, 180));
  p.RLAT = float(uniform(-89.9, 89.9));
  p.RLON = float(uniform(-180, 180));
  p.YEAR = int16(whole(1990, 2040));
  p.MONTH = int16(whole(1, 12));
  p.DAY = int16(whole(1, 28));
  completeDate(p);
  p.HR = int16(whole(0, 23));
  p.MN = int16(whole(0, 59));
  p.FLUX = int16(whole(64, 362));
  p.SSN = int16(FNSSN(p.FLUX));
  p.AINDEX = int16(whole(0, 400));
  p.FR = float(uniform(2, 55));
  static const char* const kModes[] = {"******RE", "****XLRE", "**XC**RE", "XA****RE", "XA**XLRE"};
  p.SPMODES = kModes[whole(0, 4)];
  separateSites(p);
  return p;
}

// The chart's and band openings' steps of one point, from its start values.
template <class Step>
void pointSteps(Engine& a, Engine& b, const Params& p, Step&& step) {
  for (Engine* e : {&a, &b}) {
    Work& w = e->w;
    w.FT = p.FR;
    w.PASS = 1;
    w.HR = p.HR;
    w.MN = p.MN;
    w.TD = float(p.HR + p.MN / 60.0);
  }
  step([](Engine& x) { x.pathSetup(); }, "path set-up");
  step([](Engine& x) { x.solarStep(); }, "solar step");
  step([](Engine& x) { x.f2MufStep(); }, "F2 MUF step");
  step([](Engine& x) { x.eStep(); }, "E step");
  step([](Engine& x) { x.skipStep(SkipFrom::PathMuf); }, "skip step");
  step([](Engine& x) { x.twoPathStep(chartSymbol); }, "two-path step");
}

// The vector path from the first batch on: the scalar batches a process
// starts with are used up.
void skipScalarBatches() {
  while (!vectorTrigWorthwhile()) {}
}

TEST(VectorTrig, TenThousandRandomCalculationsMatchTheScalarPathValueForValue) {
  if (!vectorTrigAvailable()) GTEST_SKIP() << "no vector functions on this machine";
  skipScalarBatches();
  std::mt19937_64 rng(20240615);
  std::uint64_t points = 0, fallbacks = 0;
  for (int n = 0; n < 10000; ++n) {
    const Params p = randomParams(rng);
    Engine scalar(p), vector(p);
    scalar.vectorTrig = false;
    bool same = true;
    pointSteps(scalar, vector, p, [&](auto step, const char* name) {
      if (!same) return;
      step(scalar);
      step(vector);
      const std::string diff = firstDifference(scalar, vector);
      same = diff.empty();
      EXPECT_EQ(diff, "") << "case " << n << ", after the " << name << ": LLAT " << p.LLAT << " LLON " << p.LLON
                          << " RLAT " << p.RLAT << " RLON " << p.RLON << " " << p.SPMODES;
    });
    if (!same) return;
    EXPECT_EQ(scalar.trigCounts.points, 0u);
    points += vector.trigCounts.points;
    fallbacks += vector.trigCounts.fallbacks;
  }
  EXPECT_EQ(points, 10000u * 2 * 99);
  std::printf("vector track points: %llu, formed again from the scalar functions: %llu (%.2g)\n",
              static_cast<unsigned long long>(points), static_cast<unsigned long long>(fallbacks),
              double(fallbacks) / double(points));
}

// Points where the vector functions, used without the test of each result,
// change a bit of a stored value (found by a search of millions of random
// points): the auroral index, and track longitudes on the short, long and
// chordal path. Each must still match the scalar path.
TEST(VectorTrig, PointsWhereAnUntestedVectorResultChangesABitMatchTheScalarPath) {
  if (!vectorTrigAvailable()) GTEST_SKIP() << "no vector functions on this machine";
  skipScalarBatches();
  struct Case {
    float LLAT, LLON, RLAT, RLON;
    int16 YEAR, MONTH, DAY, HR, MN, FLUX, AINDEX;
    float FR;
    const char* SPMODES;
  };
  const Case cases[] = {
      {-87.936111450195312f, -163.92576599121094f, -9.3855562210083008f, 100.64820098876953f, 1992, 2, 4, 13, 0, 91,
       315, 41.662071228027344f, "XA**XLRE"},
      {-87.525520324707031f, 134.75119018554688f, -89.539779663085938f, -59.692405700683594f, 2020, 6, 23, 18, 43, 73,
       157, 3.7893884181976318f, "**XC**RE"},
      {85.228858947753906f, 118.12020874023438f, 89.870323181152344f, -9.7450666427612305f, 2002, 5, 21, 4, 32, 193, 0,
       52.240123748779297f, "XA****RE"},
      {-19.232803344726562f, 174.15272521972656f, -65.355239868164062f, -30.527688980102539f, 2031, 10, 5, 8, 27, 304,
       266, 52.047012329101562f, "******RE"},
  };
  for (const Case& c : cases) {
    Params p = testing::sampleParams();
    p.LLAT = c.LLAT, p.LLON = c.LLON, p.RLAT = c.RLAT, p.RLON = c.RLON;
    p.YEAR = c.YEAR, p.MONTH = c.MONTH, p.DAY = c.DAY;
    completeDate(p);
    p.HR = c.HR, p.MN = c.MN, p.FLUX = c.FLUX, p.SSN = int16(FNSSN(p.FLUX)), p.AINDEX = c.AINDEX, p.FR = c.FR;
    p.SPMODES = c.SPMODES;
    separateSites(p);
    Engine scalar(p), vector(p);
    scalar.vectorTrig = false;
    pointSteps(scalar, vector, p, [&](auto step, const char* name) {
      step(scalar);
      step(vector);
      EXPECT_EQ(firstDifference(scalar, vector), "") << "after the " << name << ", remote " << c.RLAT << " " << c.RLON;
    });
    EXPECT_GT(vector.trigCounts.fallbacks, 0u) << "remote " << c.RLAT << " " << c.RLON;
  }
}

// The interval the vector path allows rests on the vector and the scalar
// functions being at most kVectorTrigUlps apart, in units in the last place
// of the scalar result, over the arguments the track points hand them.
TEST(VectorTrig, VectorFunctionsStayWithinTheirBoundOfTheScalarOnes) {
  if (!vectorTrigAvailable()) GTEST_SKIP() << "no vector functions on this machine";
  std::mt19937_64 rng(7);
  constexpr int kN = 1 << 16;
  std::vector<double> x(kN), y(kN);
  struct Case {
    const char* name;
    void (*vector)(const double*, double*, int);
    double (*scalar)(double);
    double lo, hi;
  };
  const Case cases[] = {{"sin", vectorSin, [](double a) { return std::sin(a); }, -7, 7},
                        {"cos", vectorCos, [](double a) { return std::cos(a); }, -7, 7},
                        {"atan", vectorAtan, [](double a) { return std::atan(a); }, -1e4, 1e4},
                        {"atan", vectorAtan, [](double a) { return std::atan(a); }, -2, 2}};
  for (const Case& c : cases) {
    std::uniform_real_distribution<double> arg(c.lo, c.hi);
    for (double& v : x) v = arg(rng);
    c.vector(x.data(), y.data(), kN);
    double worst = 0;
    for (int i = 0; i < kN; ++i) {
      const double s = c.scalar(x[i]);
      const double ulp = std::nextafter(std::fabs(s), INFINITY) - std::fabs(s);
      worst = std::max(worst, std::fabs(y[i] - s) / ulp);
    }
    EXPECT_LE(worst, kVectorTrigUlps) << c.name;
  }
}

}  // namespace
}  // namespace orba
