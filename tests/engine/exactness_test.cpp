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

#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/noise_table.h"
#include "engine/working_values.h"
#include "rating/symbol.h"
#include "support/sample_params.h"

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

// The rows of the table that hold the members of Work, arrays whole, in the
// table's order: the digests read these.
const std::vector<const WorkingValue*>& workRows() {
  static const std::vector<const WorkingValue*> rows = [] {
    std::vector<const WorkingValue*> out;
    for (const WorkingValue& v : workingValues())
      if (v.source == WorkingValue::Source::Work) out.push_back(&v);
    return out;
  }();
  return rows;
}

void digestRow(Digest& d, const WorkingValue& v, const Engine& e) {
  for (int k = 0; k < v.count; ++k) {
    if (v.kind == WorkingValue::Kind::Whole)
      d.add(int16(v.value(e, k)));
    else
      d.add(float(v.value(e, k)));
  }
}

void digestWork(Digest& d, const Engine& e) {
  for (const WorkingValue* v : workRows()) digestRow(d, *v, e);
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

// What a sequence leaves besides its digest, so that a digest that differs
// can be traced to its first step: an 8-bit digest of the working values
// after each step, and a digest of each row's values over the whole sequence.
struct Trace {
  std::vector<std::uint8_t> steps;
  std::vector<std::uint32_t> rows;
  bool operator==(const Trace&) const = default;
};

std::uint8_t fold8(std::uint64_t h) {
  for (int shift = 32; shift >= 8; shift /= 2) h ^= h >> shift;
  return std::uint8_t(h);
}

// Every value of the Work rows, arrays element by element.
std::vector<double> allValues(const Engine& e) {
  std::vector<double> out;
  for (const WorkingValue* v : workRows())
    for (int k = 0; k < v->count; ++k) out.push_back(v->value(e, k));
  return out;
}

std::string valueName(std::size_t flatIndex) {
  for (const WorkingValue* v : workRows()) {
    if (flatIndex < std::size_t(v->count))
      return v->count == 1 ? std::string(v->name) : std::string(v->name) + "(" + std::to_string(flatIndex) + ")";
    flatIndex -= std::size_t(v->count);
  }
  return "?";
}

const char* stepName(void (Engine::*step)()) {
  struct Named {
    void (Engine::*step)();
    const char* name;
  };
  static const Named kSteps[] = {
      {&Engine::pathSetup, "pathSetup"},           {&Engine::solarStep, "solarStep"},
      {&Engine::f2MufStep, "f2MufStep"},           {&Engine::eStep, "eStep"},
      {&Engine::noiseStep, "noiseStep"},           {&Engine::combineNoise, "combineNoise"},
      {&Engine::lowAnglePath, "lowAnglePath"},     {&Engine::highAnglePath, "highAnglePath"},
      {&Engine::shortPathSetup, "shortPathSetup"}, {&Engine::longPathSetup, "longPathSetup"},
  };
  for (const Named& n : kSteps)
    if (n.step == step) return n.name;
  return "a step";
}

// Runs a step and takes the working values it leaves into the digest and the
// trace. When told the number of a step to look at, it keeps that step's
// name, the working values before and after it, and the time and frequency.
struct Recorder {
  explicit Recorder(Engine& engine) : e(engine), rowDigests(workRows().size()) {}
  Engine& e;
  Digest d;
  std::vector<Digest> rowDigests;
  std::vector<std::uint8_t> steps;
  long lookAt = -1;
  struct Look {
    std::string step;
    std::vector<double> before, after;
    float FT = 0;
    int16 HR = 0;
  } look;

  void operator()(void (Engine::*step)()) {
    take(stepName(step), [&] { (e.*step)(); });
  }
  void operator()(void (Engine::*step)(SkipFrom), SkipFrom from) {
    take(from == SkipFrom::PathMuf ? "skipStep(PathMuf)" : "skipStep(LowAngleMuf)", [&] { (e.*step)(from); });
  }
  void operator()(void (Engine::*step)(SymbolRule), SymbolRule rule) {
    take("twoPathStep", [&] { (e.*step)(rule); });
  }

  Trace trace() const {
    Trace t{steps, {}};
    for (const Digest& r : rowDigests) t.rows.push_back(std::uint32_t(r.h ^ (r.h >> 32)));
    return t;
  }

 private:
  template <class F>
  void take(const char* name, F&& step) {
    const bool looking = long(steps.size()) == lookAt;
    if (looking) look.before = allValues(e);
    step();
    if (looking) look = {name, look.before, allValues(e), e.w.FT, e.w.HR};
    Digest after;
    const auto& rows = workRows();
    for (std::size_t r = 0; r < rows.size(); ++r) {
      digestRow(d, *rows[r], e);
      digestRow(after, *rows[r], e);
      digestRow(rowDigests[r], *rows[r], e);
    }
    steps.push_back(fold8(after.h));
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

// The sequences each case runs, each on a fresh engine.
struct Sequence {
  const char* what;
  void (*run)(Params&, Engine&, Recorder&);
};
constexpr Sequence kSequences[] = {
    {"chart",
     [](Params&, Engine& e, Recorder& r) {
       chartScan(e, r, false);
       chartScan(e, r, false);  // a second scan on the same engine leaves the same values
     }},
    {"chart to 55 MHz", [](Params&, Engine& e, Recorder& r) { chartScan(e, r, true); }},
    {"single calculation",
     [](Params& p, Engine& e, Recorder& r) {
       singleCalculation(p, e, r);
       p.FR = 21.3f;
       singleCalculation(p, e, r);
     }},
    {"band openings", bandOpenings},
    {"changed inputs", changedInputs},
};
constexpr std::size_t kSequenceCount = std::size(kSequences);
using Digests = std::array<std::uint64_t, kSequenceCount>;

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

// One sequence on a fresh engine over the case's parameters; lookAt as the
// recorder's. unitF2: with an F2 correction hook that gives 1 everywhere.
Recorder::Look runSequence(const Case& c, const Sequence& sequence, std::uint64_t& digest, Trace& trace,
                           long lookAt = -1, bool unitF2 = false) {
  Params p = testing::sampleParams();
  c.set(p);
  completeDate(p);
  separateSites(p);
  loadNoiseValues(p);
  Engine e(p);
  if (unitF2) e.f2Correction = [](const Engine&, int) { return 1.0; };
  Recorder r(e);
  r.lookAt = lookAt;
  sequence.run(p, e, r);
  digest = r.d.h;
  trace = r.trace();
  return r.look;
}

// The traces of the reference engine, one per case and sequence, recorded
// with the digests: ORBA_RECORD_EXACTNESS=1 writes them anew.
const char* const kTraceFile = ORBA_SOURCE_DIR "/tests/engine/exactness_trace.bin";
constexpr char kTraceMagic[] = "orba exactness trace 1\n";

void writeTraces(const std::vector<Trace>& traces) {
  std::ofstream out(kTraceFile, std::ios::binary);
  out.write(kTraceMagic, sizeof kTraceMagic - 1);
  auto put = [&](std::uint32_t n) { out.write(reinterpret_cast<const char*>(&n), sizeof n); };
  for (const Trace& t : traces) {
    put(std::uint32_t(t.steps.size()));
    out.write(reinterpret_cast<const char*>(t.steps.data()), std::streamsize(t.steps.size()));
    put(std::uint32_t(t.rows.size()));
    out.write(reinterpret_cast<const char*>(t.rows.data()), std::streamsize(t.rows.size() * sizeof(std::uint32_t)));
  }
}

std::vector<Trace> readTraces() {
  std::ifstream in(kTraceFile, std::ios::binary);
  std::string magic(sizeof kTraceMagic - 1, '\0');
  if (!in.read(magic.data(), std::streamsize(magic.size())) || magic != kTraceMagic) return {};
  std::vector<Trace> traces;
  std::uint32_t n = 0;
  while (in.read(reinterpret_cast<char*>(&n), sizeof n)) {
    Trace t;
    t.steps.resize(n);
    in.read(reinterpret_cast<char*>(t.steps.data()), n);
    if (!in.read(reinterpret_cast<char*>(&n), sizeof n)) return {};
    t.rows.resize(n);
    if (!in.read(reinterpret_cast<char*>(t.rows.data()), std::streamsize(n * sizeof(std::uint32_t)))) return {};
    traces.push_back(std::move(t));
  }
  return traces;
}

// The first step whose working values differ from the reference's, and which
// of the values it wrote differ: the working values before it are the
// reference's, so the first value named is where the change shows first.
std::string firstDifference(const Case& c, const Sequence& sequence, const Trace& reference, const Trace& now) {
  if (reference.steps.empty()) return "\n  (no reference trace in " + std::string(kTraceFile) + ")";
  std::size_t k = 0;
  while (k < now.steps.size() && k < reference.steps.size() && now.steps[k] == reference.steps[k]) ++k;
  std::string out = "\n  first step that differs: step " + std::to_string(k + 1) + " of " +
                    std::to_string(now.steps.size()) + " (the reference ran " + std::to_string(reference.steps.size()) +
                    ")";
  if (k == now.steps.size()) return out;
  std::uint64_t digest = 0;
  Trace again;
  const Recorder::Look look = runSequence(c, sequence, digest, again, long(k));
  char at[96];
  std::snprintf(at, sizeof at, ", %s at %g MHz, hour %d", look.step.c_str(), double(look.FT), int(look.HR));
  out += at;
  // Rows whose values over the sequence differ from the reference's.
  std::vector<bool> rowDiffers(workRows().size());
  for (std::size_t r = 0; r < rowDiffers.size() && r < reference.rows.size(); ++r)
    rowDiffers[r] = reference.rows[r] != now.rows[r];
  std::string written, differs;
  std::size_t flat = 0;
  for (std::size_t r = 0; r < workRows().size(); ++r) {
    for (int e = 0; e < workRows()[r]->count; ++e, ++flat) {
      if (std::bit_cast<std::uint64_t>(look.before[flat]) == std::bit_cast<std::uint64_t>(look.after[flat])) continue;
      char value[160];
      std::snprintf(value, sizeof value, "%s %s (now %.9g)", written.empty() ? "" : ",", valueName(flat).c_str(),
                    look.after[flat]);
      written += value;
      if (rowDiffers[r] && differs.empty()) differs = valueName(flat);
    }
  }
  out += "\n  first working value that differs: " + (differs.empty() ? std::string("(none the step wrote)") : differs);
  out += "\n  values the step wrote:" + (written.empty() ? std::string(" none") : written);
  return out;
}

TEST(Exactness, EveryWorkingValueAfterEveryStepKeepsItsBits) {
  const char* recordVariable = std::getenv("ORBA_RECORD_EXACTNESS");
  const bool record = recordVariable && std::string(recordVariable) == "1";
  const std::vector<Trace> reference = readTraces();
  std::vector<Trace> traces;
  std::string table;
  for (const Case& c : cases()) {
    Digests d{};
    for (std::size_t i = 0; i < kSequenceCount; ++i) {
      Trace t;
      runSequence(c, kSequences[i], d[i], t);
      const std::size_t at = traces.size();
      traces.push_back(t);
      if (d[i] != c.expected[i] && !record)
        ADD_FAILURE() << c.what << ": " << kSequences[i].what << ": digest " << std::hex << d[i] << ", not "
                      << c.expected[i] << std::dec
                      << firstDifference(c, kSequences[i], at < reference.size() ? reference[at] : Trace{}, t);
    }
    char line[256];
    std::snprintf(line, sizeof line, "{0x%016llx, 0x%016llx, 0x%016llx, 0x%016llx, 0x%016llx}  // %s\n",
                  (unsigned long long)d[0], (unsigned long long)d[1], (unsigned long long)d[2],
                  (unsigned long long)d[3], (unsigned long long)d[4], c.what);
    table += line;
  }
  if (record) {
    writeTraces(traces);
    std::printf("Traces written to %s; the digests of this engine:\n%s", kTraceFile, table.c_str());
    return;
  }
  if (!HasFailure() && traces != reference)
    ADD_FAILURE() << kTraceFile << " is not the trace of these digests: run the test with ORBA_RECORD_EXACTNESS=1";
  if (HasFailure())
    std::printf("Digests of this engine (ORBA_RECORD_EXACTNESS=1 records their traces):\n%s", table.c_str());
}

// The now-cast's hook, called and giving 1, changes no bit of any step: a
// correction is all that a now-cast adds.
TEST(Exactness, AnF2CorrectionOfOneKeepsEveryBit) {
  for (const Case& c : cases())
    for (std::size_t i = 0; i < kSequenceCount; ++i) {
      std::uint64_t d = 0;
      Trace t;
      runSequence(c, kSequences[i], d, t, -1, true);
      EXPECT_EQ(d, c.expected[i]) << c.what << ": " << kSequences[i].what;
    }
}

}  // namespace
}  // namespace orba
