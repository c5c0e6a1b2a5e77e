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
#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/noise_table.h"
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
  template <std::size_t N>
  void add(const float (&a)[N]) {
    for (float v : a) add(v);
  }
};

// A field added to the working values changes the size: add it to the digest.
static_assert(sizeof(Work) == 1368, "add the new working value to digestWork");

void digestWork(Digest& d, const Work& w) {
  d.add(w.FT);
  d.add(w.TD);
  d.add(w.HR);
  d.add(w.MN);
  d.add(w.PASS);
  d.add(w.CMUF);
  d.add(w.CFOF2);
  d.add(w.LLATR);
  d.add(w.LLONR);
  d.add(w.RLATR);
  d.add(w.RLONR);
  d.add(w.LGML);
  d.add(w.RGML);
  d.add(w.XD);
  d.add(w.XM);
  d.add(w.YD);
  d.add(w.QA);
  d.add(w.QB);
  d.add(w.GCA);
  d.add(w.GCAP);
  d.add(w.LAZ);
  d.add(w.RAZ);
  d.add(w.DIST);
  d.add(w.AEE1);
  d.add(w.AEE2);
  d.add(w.HA);
  d.add(w.HOPMAX);
  d.add(w.NN);
  d.add(w.AEF1);
  d.add(w.AEF2);
  d.add(w.AEC1);
  d.add(w.AEC2);
  d.add(w.QC);
  d.add(w.QD);
  d.add(w.QV);
  d.add(w.QR);
  d.add(w.QS);
  d.add(w.QT);
  d.add(w.PTLAT);
  d.add(w.PTLON);
  d.add(w.PTGML);
  d.add(w.PTLATD);
  d.add(w.PTLOND);
  d.add(w.PTGMLD);
  d.add(w.DECL);
  d.add(w.GHA);
  d.add(w.CHI);
  d.add(w.AI);
  d.add(w.AUR);
  d.add(w.MUF1);
  d.add(w.MUF2);
  d.add(w.FOF);
  d.add(w.HM);
  d.add(w.XFP);
  d.add(w.EMUF1);
  d.add(w.EMUF2);
  d.add(w.foE);
  d.add(w.EMUF);
  d.add(w.FECO);
  d.add(w.foF2);
  d.add(w.MUF);
  d.add(w.XF);
  d.add(w.EMODE);
  d.add(w.AE1);
  d.add(w.AE2);
  d.add(w.EBLOCK);
  d.add(w.SKIPKM);
  d.add(w.ELD);
  d.add(w.AGL);
  d.add(w.AGR);
  d.add(w.FC);
  d.add(w.FA);
  d.add(w.GA);
  d.add(w.FZ);
  d.add(w.FF);
  d.add(w.LOMUF);
  d.add(w.SLANT);
  d.add(w.LDIST);
  d.add(w.AIM);
  d.add(w.LABS);
  d.add(w.LION);
  d.add(w.LREF);
  d.add(w.LFOC);
  d.add(w.LP);
  d.add(w.LAU);
  d.add(w.LTER);
  d.add(w.FS);
  d.add(w.SS);
  d.add(w.SN);
  d.add(w.FS1);
  d.add(w.SS1);
  d.add(w.SN1);
  d.add(w.FS2);
  d.add(w.SS2);
  d.add(w.SN2);
  d.add(w.PP);
  d.add(w.PP1);
  d.add(w.PP2);
  d.add(w.SR);
  d.add(w.DX);
}

// Runs a step and takes the working values it leaves into the digest.
struct Recorder {
  explicit Recorder(Engine& engine) : e(engine) {}
  Engine& e;
  Digest d;
  void operator()(void (Engine::*step)()) {
    (e.*step)();
    digestWork(d, e.w);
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
      r(&Engine::skipStep);
      r(&Engine::twoPathStep);
      if (!allFrequencies && (w.FT > 1.2f * w.MUF || w.FT > 50)) break;
    }
  }
}

// The single-calculation runner's order of steps, both passes.
void singleCalculation(Params& p, Engine& e, Recorder& r) {
  Work& w = e.w;
  const std::string PMODE = p.PMODE;
  p.PMODE = "C";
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
  r(&Engine::skipStep);
  const int16 lowHops = w.NN;
  w.PASS = 1;
  r(&Engine::lowAnglePath);
  w.PASS = 2;
  w.NN = int16(w.NN + 1);
  r(&Engine::highAnglePath);
  w.PASS = 1;
  w.NN = lowHops;
  p.PMODE = PMODE;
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
    r(&Engine::skipStep);
    r(&Engine::twoPathStep);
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
    r(&Engine::skipStep);
    r(&Engine::twoPathStep);
    r(&Engine::noiseStep);
    r(&Engine::combineNoise);
    r(&Engine::lowAnglePath);
    r(&Engine::highAnglePath);
  };
  auto singleSteps = [&] {  // the steps on their own, on the values as they stand
    r(&Engine::eStep);
    r(&Engine::skipStep);
    r(&Engine::lowAnglePath);
    r(&Engine::highAnglePath);
    r(&Engine::combineNoise);
  };
  auto pathSteps = [&] {  // the path set-up and the hour's steps again
    r(&Engine::pathSetup);
    r(&Engine::solarStep);
    r(&Engine::f2MufStep);
    r(&Engine::eStep);
    r(&Engine::skipStep);
    r(&Engine::twoPathStep);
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
       {0xd06cedec4ce14c82, 0x459a73de6abc4d01, 0x720b61efc7827855, 0x94eb0c2f62ba2f5b, 0x8a886c38b8a12cdb}},
      {"long path",
       [](Params& p) { p.SPMODES = "****XLRE"; },
       {0x731304b6de3958d7, 0x6e12653467c7d3a3, 0xc1090fd51ba8bc2c, 0x068b757d2826b47c, 0x8313f92b07617a89}},
      {"polar cap, December",
       [](Params& p) { p.LLAT = 78.2f; p.LLON = -15.6f; p.RLAT = 64.8f; p.RLON = 147.7f; p.MONTH = 12; p.DAY = 21; },
       {0x0f1109143f320c2c, 0x7dedb09cb9582736, 0xc75b70cc6ba3811a, 0xb247647c6df1731f, 0xa48e7cc924172a83}},
      {"antipodean, long path",
       [](Params& p) { p.SPMODES = "XA**XLRE"; p.ANTIPODAL = 1050; },
       {0x802416c8d1e1f862, 0x667bb4e5972aea1f, 0xff119287a8cba450, 0x448c328d4c2fd1cb, 0x4a61bd879d805f12}},
      {"near the antipode, short path",
       [](Params& p) { p.RLAT = -38; p.RLON = -81; p.ANTIPODAL = 60; },
       {0x57df782a0c59385a, 0x699cfa5164fbcd75, 0x5851ca804a6ff223, 0xf57a96cc81a369ab, 0x3591ebf5eb285aee}},
      {"chordal hop, equator, high flux",
       [](Params& p) { p.SPMODES = "**XC**RE"; p.LLAT = 1.3f; p.LLON = -103.8f; p.RLAT = -6.2f; p.RLON = -106.8f;
         p.FLUX = 250; p.SSN = ssnFromFlux(250); },
       {0x48e23061efbfb898, 0xc8e3025c3bc0b4ef, 0x9a3bb4996db51228, 0x14ee3f51218b3965, 0xa6ba620f8e734053}},
      {"E mode, short path, spring",
       [](Params& p) { p.RLAT = 45; p.RLON = 80; p.MONTH = 3; p.DAY = 20; p.HR = 17; p.FR = 5; p.TAKEOFF = 0; },
       {0x27474e98f728093d, 0x716bba14e8881dfb, 0xfb3eba99d8b5d6a4, 0x8edeb0b56b54b05a, 0x0130ca2b4963a764}},
      {"signal chart in dB, verticals, storm",
       [](Params& p) { p.PMODE = "S"; p.PVAR = 100; p.LANT = "VE"; p.RANT = "VE"; p.AINDEX = 150; },
       {0xbdc41f3bf3fe230a, 0x2942bb71e2b67d05, 0xc9d4fb2ec7e2803b, 0xa47e0615715ac865, 0x7712301e56121c71}},
      {"S/N chart in dB, fixed gain, own noise",
       [](Params& p) { p.PVAR = 100; p.GAINMODE = "12.5"; p.ZONE = "L"; p.POWER = 1500; p.RBW = 500; },
       {0xe8574bfd60252b0b, 0x6c057e4f9dd9fb25, 0x705a548ea493cb5c, 0x6b78ae71476ccdbb, 0x884d4b051d54ef65}},
      {"isotropic, southern site, zone 3",
       [](Params& p) { p.GAINMODE = "ISO"; p.LLAT = -33.9f; p.LLON = -18.4f; p.RLAT = 38.7f; p.RLON = 9.1f;
         p.ZONE = "3"; p.MONTH = 9; p.DAY = 1; p.TAKEOFF = 10; },
       {0xadaa8c185d2335f4, 0x3aa136e5016fa4a1, 0xef90ec99188277da, 0x785b27b52d4a3559, 0x7e4ea0e08d767061}},
      {"dipoles and beams, zone VE5, quiet, low flux",
       [](Params& p) { p.LANT = "DI"; p.LANTHT = 20; p.RANT = "TH"; p.RANTHT = 90; p.ZONE = "VE5"; p.MMNOISE = 52;
         p.FLUX = 64; p.SSN = ssnFromFlux(64); p.AINDEX = 0; p.LLAT = 53.5f; p.LLON = 113.5f; p.RLAT = -37.8f;
         p.RLON = -145; },
       {0xe55536dca5b6aaea, 0x5feca5b9dc9e26a0, 0xc14516f4e3209009, 0x36a2b6860f5a98b9, 0xa950d22a1f681054}},
      {"auroral path, zone H, storm, January",
       [](Params& p) { p.LLAT = 61.2f; p.LLON = 149.9f; p.RLAT = 59.9f; p.RLON = -10.7f; p.ZONE = "H"; p.AINDEX = 90;
         p.MONTH = 1; p.DAY = 5; },
       {0xae28c28b3c2c8dd0, 0x8cfa7295e85db2ed, 0x74adb494ccb4a332, 0x1824d7d98aed73ba, 0xc30b7c67611626af}},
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
