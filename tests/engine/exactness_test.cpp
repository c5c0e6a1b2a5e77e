// Bit-exactness guard of the engine: chart scans, single calculations and
// band-openings sequences over varied paths, each reduced to a digest of every
// working value's bits after every step, compared with the digests the
// reference engine gave. A speed-up that changes one bit of one value in one
// step fails here; a deliberate change of the results records new digests
// (the failure message shows them).
//
// The digests hold for the Linux x86-64 build with glibc's libm, as the chart
// listings and the JSON output do.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/noise_table.h"
#include "engine/working_values.h"
#include "rating/symbol.h"
#include "tests/shell/sample_params.h"

namespace orba {
namespace {

// FNV-1a over the bytes of each value, so that -0 and 0, or two NaNs, differ.
struct Digest {
  std::uint64_t h = 14695981039346656037ull;
  void bytes(const void* data, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
  void add(float v) {
    auto u = std::bit_cast<std::uint32_t>(v);
    bytes(&u, sizeof u);
  }
  void add(int16 v) { bytes(&v, sizeof v); }
};

// A field added to the working values changes the size: give it a row in the
// table (engine/working_values.cpp), which the digest and the JSON read.
static_assert(sizeof(Work) == 1368, "add the new working value to the table of working values");

// Every member of Work, arrays whole, in the table's order.
void digestWork(Digest& d, const Engine& e) {
  for (const WorkingValue& v : workingValues()) {
    if (v.source != WorkingValue::Source::Work) continue;
    for (int k = 0; k < v.count; ++k) {
      if (v.kind == WorkingValue::Kind::Whole)
        d.add(int16(v.value(e, k)));
      else
        d.add(float(v.value(e, k)));
    }
  }
}

// The digest reads each byte of Work once: the bytes no row reads are the
// padding after the 16-bit values, and the rows' sizes add up to the rest.
TEST(Exactness, TheDigestReadsEveryWorkingValueOnce) {
  Params p = testing::sampleParams();
  Engine e(p);
  std::memset(static_cast<void*>(&e.w), 0, sizeof(Work));
  auto digest = [&] {
    Digest d;
    digestWork(d, e);
    return d.h;
  };
  const std::uint64_t zero = digest();
  std::vector<std::size_t> unread;
  for (std::size_t b = 0; b < sizeof(Work); ++b) {
    auto* bytes = reinterpret_cast<unsigned char*>(&e.w);
    bytes[b] = 0x41;
    if (digest() == zero) unread.push_back(b);
    bytes[b] = 0;
  }
  std::size_t read = 0;
  for (const WorkingValue& v : workingValues())
    if (v.source == WorkingValue::Source::Work)
      read += std::size_t(v.count) * (v.kind == WorkingValue::Kind::Whole ? sizeof(int16) : sizeof(float));
  EXPECT_EQ(unread.size(), 8u) << "a member of Work has no row in the table";
  EXPECT_EQ(read + unread.size(), sizeof(Work)) << "a member of Work has two rows";
  for (std::size_t b : unread) EXPECT_GE(b % 4, 2u) << "byte " << b << " is read by no row";
}

// Runs a step and takes the working values it leaves into the digest.
struct Recorder {
  explicit Recorder(Engine& engine) : e(engine) {}
  Engine& e;
  Digest d;
  void operator()(void (Engine::*step)()) {
    (e.*step)();
    digestWork(d, e);
  }
  void operator()(void (Engine::*step)(SkipFrom), SkipFrom from) {
    (e.*step)(from);
    digestWork(d, e);
  }
  void operator()(void (Engine::*step)(SymbolRule), SymbolRule rule) {
    (e.*step)(rule);
    digestWork(d, e);
  }
};

void startTime(const Params& p, Work& w) {
  w.PASS = 1;
  w.HR = p.HR;
  w.MN = p.MN;
  w.TD = float(p.HR + p.MN / 60.0);
}

// The chart runner's order of steps. With allFrequencies every row runs to
// 55 MHz instead of ending above 1.2 times the MUF or 50 MHz.
void chartScan(Engine& e, Recorder& r, bool allFrequencies) {
  Work& w = e.w;
  startTime(e.params(), w);
  r(&Engine::pathSetup);
  w.MN = 0;
  for (int16 hour = 0; hour <= 23; ++hour) {
    w.HR = hour;
    w.TD = hour;
    r(&Engine::solarStep);
    r(&Engine::f2MufStep);
    for (int16 FT = 1; FT <= 55; ++FT) {
      w.FT = FT;
      r(&Engine::eStep);
      r(&Engine::skipStep, SkipFrom::PathMuf);
      r(&Engine::twoPathStep, chartSymbol);
      if (!allFrequencies && (w.FT > 1.2f * w.MUF || w.FT > 50)) break;
    }
  }
}

// The single-calculation runner's order of steps, both passes.
void singleCalculation(Params& p, Engine& e, Recorder& r) {
  Work& w = e.w;
  w.FT = p.FR;
  startTime(p, w);
  r(&Engine::pathSetup);
  r(&Engine::solarStep);
  r(&Engine::f2MufStep);
  r(&Engine::eStep);
  r(&Engine::noiseStep);
  r(&Engine::combineNoise);
  w.CMUF = w.MUF1;
  w.CFOF2 = w.FOF[1];
  r(&Engine::skipStep, SkipFrom::LowAngleMuf);
  const int16 lowHops = w.NN;
  w.PASS = 1;
  r(&Engine::lowAnglePath);
  w.PASS = 2;
  w.NN = int16(w.NN + 1);
  r(&Engine::highAnglePath);
  w.PASS = 1;
  w.NN = lowHops;
}

// The band-openings runner's order: one point per remote site on one engine.
void bandOpenings(Params& p, Engine& e, Recorder& r) {
  struct Site {
    float lat, lon;
  };
  constexpr Site kRemotes[] = {{51.5f, 0.1f},  {-33.9f, -151.2f}, {35.7f, -139.7f}, {-34.6f, 58.4f},
                               {64.1f, 21.9f}, {-1.3f, -36.8f},   {45.5f, 73.6f},   {21.3f, 157.9f}};
  const float RLAT = p.RLAT, RLON = p.RLON;
  Work& w = e.w;
  w.FT = p.FR;
  startTime(p, w);
  for (Site s : kRemotes) {
    p.RLAT = s.lat;
    p.RLON = s.lon;
    separateSites(p);
    r(&Engine::pathSetup);
    r(&Engine::solarStep);
    r(&Engine::f2MufStep);
    r(&Engine::eStep);
    r(&Engine::skipStep, SkipFrom::PathMuf);
    r(&Engine::twoPathStep, chartSymbol);
  }
  p.RLAT = RLAT;
  p.RLON = RLON;
}

// Steps run again after one parameter or working value changed under them,
// as the tests and the listing's change memory do: each step must read what
// stands, not what it remembers from the run before the change.
void changedInputs(Params& p, Engine& e, Recorder& r) {
  Work& w = e.w;
  startTime(p, w);
  w.FT = 7;
  r(&Engine::pathSetup);
  r(&Engine::solarStep);
  r(&Engine::f2MufStep);
  const Params p0 = p;
  const Work w0 = w;
  const std::vector<std::function<void()>> changes = {
      [&] { p.AINDEX = int16(p.AINDEX + 40); },
      [&] { p.SSN = int16(p.SSN + 50); },
      [&] { p.FLUX = int16(p.FLUX + 60); },
      [&] { p.POWER = p.POWER * 3; },
      [&] { p.RBW = int16(p.RBW / 2); },
      [&] { p.MMNOISE = p.MMNOISE - 20; },
      [&] { p.NOISEOFS = p.NOISEOFS + 4; },
      [&] {
        p.NOISE[1] = int16(p.NOISE[1] + 9);
        p.NOISE[7] = int16(p.NOISE[7] + 9);
        p.NOISE[13] = int16(p.NOISE[13] + 9);
        p.NOISE[19] = int16(p.NOISE[19] + 9);
      },
      [&] { p.LANT = "VE"; },
      [&] { p.LANT = "DI"; },
      [&] { p.RANT = "TH"; },
      [&] { p.RANTHT = 70; },
      [&] { p.LANTHT = 20; },
      [&] { p.GAINMODE = "ISO"; },
      [&] { p.GAINMODE = "9"; },
      [&] { p.SPMODES = "**XC**RE"; },
      [&] { p.SPMODES = "XA****RE"; },
      [&] { p.SPMODES = "****XLRE"; },
      [&] { p.ANTIPODAL = 1040; },
      [&] { p.MONTH = 12; },
      [&] { p.DOY = int16(p.DOY + 100); },
      [&] { p.LEAP = int16(1 - p.LEAP); },
      [&] { p.YEAR = int16(p.YEAR + 1); },
      [&] { p.LLAT = -p.LLAT; },
      [&] { p.LLON = p.LLON + 30; },
      [&] { p.RLAT = p.RLAT - 5; },
      [&] { p.RLON = p.RLON + 7; },
      [&] { p.TAKEOFF = 8; },
      [&] { p.PMODE = "S"; },
      [&] { p.PVAR = 100; },
      [&] { w.CHI[1] = 1.5f; },
      [&] { w.CHI[2] = 2.1f; },
      [&] { w.CHI[1] = w.CHI[1] + 0.01f; },
      [&] { w.CHI[2] = w.CHI[2] - 0.01f; },
      [&] { w.AI[5] = 0.1f; },
      [&] { w.AI[5] = w.AI[5] * 2; },
      [&] { w.AI[1] = 3; },
      [&] { w.AI[4] = 2; },
      [&] { w.AEE1 = w.AEE1 * 0.5f; },
      [&] { w.AEE2 = w.AEE2 * 0.5f; },
      [&] { w.AEF1 = w.AEF1 * 1.5f; },
      [&] { w.AEF2 = w.AEF2 * 1.5f; },
      [&] { w.AE1 = w.AE1 * 0.75f; },
      [&] { w.AE2 = w.AE2 * 0.75f; },
      [&] { w.PTGMLD[1] = 66; },
      [&] { w.PTGMLD[2] = 66; },
      [&] { w.PTGMLD[3] = -40; },
      [&] { w.PTGMLD[4] = -40; },
      [&] { w.PTGMLD[5] = -10; },
      [&] { w.PTLATD[1] = 80; },
      [&] { w.PTLATD[4] = -20; },
      [&] { w.PTLOND[2] = -170; },
      [&] { w.PTLOND[3] = -170; },
      [&] { w.HA = 330; },
      [&] { w.HM[1] = 250; },
      [&] { w.HM[2] = 260; },
      [&] { w.DIST = w.DIST + 1500; },
      [&] { w.NN = int16(w.NN + 1); },
      [&] { w.AUR[3] = 40; },
      [&] { w.TD = w.TD + 0.5f; },
      [&] { w.HR = int16((w.HR + 3) % 24); },
      [&] { w.MN = 45; },
      [&] { w.MUF1 = 5; },
      [&] { w.MUF2 = 6; },
      [&] { w.FOF[1] = 3; },
      [&] { w.FOF[2] = 2.5f; },
      [&] { w.EMODE = int16(1 - w.EMODE); },
      [&] { w.SKIPKM = 0; },
      [&] { w.FA = w.FA + 3; },
      [&] { w.FC = w.FC + 3; },
      [&] { w.GA = w.GA + 3; },
      [&] { w.FT = 14; },
      [&] { w.FT = 14.25f; },
      [&] { w.FT = 3; },
  };
  // Each change starts from the same values and follows a run of the steps
  // on them, so that a remembered result the change must void is there.
  auto pointSteps = [&] {
    r(&Engine::f2MufStep);
    r(&Engine::eStep);
    r(&Engine::skipStep, SkipFrom::PathMuf);
    r(&Engine::twoPathStep, chartSymbol);
    r(&Engine::noiseStep);
    r(&Engine::combineNoise);
    r(&Engine::lowAnglePath);
    r(&Engine::highAnglePath);
  };
  auto singleSteps = [&] {  // the steps on their own, on the values as they stand
    r(&Engine::eStep);
    r(&Engine::skipStep, SkipFrom::PathMuf);
    r(&Engine::lowAnglePath);
    r(&Engine::highAnglePath);
    r(&Engine::combineNoise);
  };
  auto pathSteps = [&] {  // the path set-up and the hour's steps again
    r(&Engine::pathSetup);
    r(&Engine::solarStep);
    r(&Engine::f2MufStep);
    r(&Engine::eStep);
    r(&Engine::skipStep, SkipFrom::PathMuf);
    r(&Engine::twoPathStep, chartSymbol);
  };
  for (const auto& steps :
       {std::function<void()>(pointSteps), std::function<void()>(singleSteps), std::function<void()>(pathSteps)}) {
    for (const auto& change : changes) {
      p = p0;
      w = w0;
      steps();
      change();
      steps();
    }
  }
}

struct Digests {
  std::uint64_t chart, fullChart, single, bands, changed;
};

struct Case {
  const char* what;
  std::function<void(Params&)> set;
  Digests expected;  // of the reference engine
};

// The paths and settings the digests cover.
const std::vector<Case>& cases() {
  // clang-format off
  static const std::vector<Case> kCases = {
      {"Colorado to London",
       [](Params&) {},
       {0xcb377675c32a267a, 0xf66768cdc1246c69, 0x4daca7095eadbc8d, 0x437cfd8dc45ba56b, 0x38c9e7aa827da4d7}},
      {"long path",
       [](Params& p) { p.SPMODES = "****XLRE"; },
       {0x977ceb6887d2eda7, 0x7eb7f822737018df, 0xc0dd9e1bd087bce0, 0xd86b67288f42e80c, 0xd1cdaac1aa219f39}},
      {"polar cap, December",
       [](Params& p) { p.LLAT = 78.2f; p.LLON = -15.6f; p.RLAT = 64.8f; p.RLON = 147.7f; p.MONTH = 12; p.DAY = 21; },
       {0xbfd94f492c7815f4, 0x0b9ecc297ffbf5c6, 0x743bfeaf33cfc10a, 0x5183e5bcb8fa0f9b, 0xe6e229c07f398ffb}},
      {"antipodean, long path",
       [](Params& p) { p.SPMODES = "XA**XLRE"; p.ANTIPODAL = 1050; },
       {0xee589693111ed4b6, 0x34c5f60ceace7083, 0xbe0cf05a7da0135c, 0xecc08c40f2ae56e7, 0x6ecc68c18436f2c6}},
      {"near the antipode, short path",
       [](Params& p) { p.RLAT = -38; p.RLON = -81; p.ANTIPODAL = 60; },
       {0xaa3d3d07d9d438da, 0x473f3fab3a6efb75, 0x3fb7a64367f1a4e3, 0x9304f08f1107e337, 0xd050f952711ff9f2}},
      {"chordal hop, equator, high flux",
       [](Params& p) { p.SPMODES = "**XC**RE"; p.LLAT = 1.3f; p.LLON = -103.8f; p.RLAT = -6.2f; p.RLON = -106.8f;
         p.FLUX = 250; p.SSN = ssnFromFlux(250); },
       {0x3962077725493f14, 0x7d3fc557b39613e3, 0x3154b2a85cd27c24, 0xbfd5ec1915c500f1, 0x2301c85f4c15abeb}},
      {"E mode, short path, spring",
       [](Params& p) { p.RLAT = 45; p.RLON = 80; p.MONTH = 3; p.DAY = 20; p.HR = 17; p.FR = 5; p.TAKEOFF = 0; },
       {0x19b86a949d93970d, 0x1bd26b610ae69dcb, 0xf5017d987fd98588, 0x87f7c62615b3cbee, 0x929496f5d26ad418}},
      {"signal chart in dB, verticals, storm",
       [](Params& p) { p.PMODE = "S"; p.PVAR = 100; p.LANT = "VE"; p.RANT = "VE"; p.AINDEX = 150; },
       {0x47395aae6760701a, 0xb98a8d5c1a5a6f09, 0x2b82c149cbf29937, 0xc364cd36147950a1, 0x54f987bccca67215}},
      {"S/N chart in dB, fixed gain, own noise",
       [](Params& p) { p.PVAR = 100; p.GAINMODE = "12.5"; p.ZONE = "L"; p.POWER = 1500; p.RBW = 500; },
       {0x7b354d7bfcca50cf, 0x55ef3240964a0309, 0x0e967d59531de680, 0xdcbf29fede17a38b, 0x2415481008db1b21}},
      {"isotropic, southern site, zone 3",
       [](Params& p) { p.GAINMODE = "ISO"; p.LLAT = -33.9f; p.LLON = -18.4f; p.RLAT = 38.7f; p.RLON = 9.1f;
         p.ZONE = "3"; p.MONTH = 9; p.DAY = 1; p.TAKEOFF = 10; },
       {0x9704cd79a8bea8ec, 0x5acfa7f966424ab5, 0xe54aa8922a129686, 0xb8324757341cc7a5, 0xefb061906404d07d}},
      {"dipoles and beams, zone VE5, quiet, low flux",
       [](Params& p) { p.LANT = "DI"; p.LANTHT = 20; p.RANT = "TH"; p.RANTHT = 90; p.ZONE = "VE5"; p.MMNOISE = 52;
         p.FLUX = 64; p.SSN = ssnFromFlux(64); p.AINDEX = 0; p.LLAT = 53.5f; p.LLON = 113.5f; p.RLAT = -37.8f;
         p.RLON = -145; },
       {0xcbc5625b48d803ee, 0x64dbc4f92f43c480, 0xd11069a76e88dc05, 0xade4414df84be6e9, 0xbe07a314b33d361c}},
      {"auroral path, zone H, storm, January",
       [](Params& p) { p.LLAT = 61.2f; p.LLON = 149.9f; p.RLAT = 59.9f; p.RLON = -10.7f; p.ZONE = "H"; p.AINDEX = 90;
         p.MONTH = 1; p.DAY = 5; },
       {0x863f50791eb3d634, 0x834375d96024f661, 0xbed9b83c82fe062a, 0xa06d8d73e5d0b35e, 0xdfbedd13e0877463}},
  };
  // clang-format on
  return kCases;
}

// Each sequence on a fresh engine over the case's parameters.
Digests run(const Case& c) {
  auto digestOf = [&](const std::function<void(Params&, Engine&, Recorder&)>& sequence) {
    Params p = testing::sampleParams();
    c.set(p);
    completeDate(p);
    separateSites(p);
    loadNoiseValues(p);
    Engine e(p);
    Recorder r(e);
    sequence(p, e, r);
    return r.d.h;
  };
  Digests out{};
  out.chart = digestOf([](Params&, Engine& e, Recorder& r) {
    chartScan(e, r, false);
    chartScan(e, r, false);  // a second scan on the same engine leaves the same values
  });
  out.fullChart = digestOf([](Params&, Engine& e, Recorder& r) { chartScan(e, r, true); });
  out.single = digestOf([](Params& p, Engine& e, Recorder& r) {
    singleCalculation(p, e, r);
    p.FR = 21.3f;
    singleCalculation(p, e, r);
  });
  out.bands = digestOf(bandOpenings);
  out.changed = digestOf(changedInputs);
  return out;
}

TEST(Exactness, EveryWorkingValueAfterEveryStepKeepsItsBits) {
  std::string table;
  for (const Case& c : cases()) {
    Digests d = run(c);
    EXPECT_EQ(d.chart, c.expected.chart) << c.what << ": chart";
    EXPECT_EQ(d.fullChart, c.expected.fullChart) << c.what << ": chart to 55 MHz";
    EXPECT_EQ(d.single, c.expected.single) << c.what << ": single calculation";
    EXPECT_EQ(d.bands, c.expected.bands) << c.what << ": band openings";
    EXPECT_EQ(d.changed, c.expected.changed) << c.what << ": changed inputs";
    char line[256];
    std::snprintf(line, sizeof line, "{0x%016llx, 0x%016llx, 0x%016llx, 0x%016llx, 0x%016llx}  // %s\n",
                  (unsigned long long)d.chart, (unsigned long long)d.fullChart, (unsigned long long)d.single,
                  (unsigned long long)d.bands, (unsigned long long)d.changed, c.what);
    table += line;
  }
  if (HasFailure()) std::printf("Digests of this engine:\n%s", table.c_str());
}

}  // namespace
}  // namespace orba
