// The engine steps: path geometry and hops, sun and layers, MUF and mode,
// antenna gains, noise, losses, signal and the two-path step. Each formula is
// evaluated in double and rounded to single where its result is stored.
#include "engine/engine.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "engine/constants.h"
#include "engine/vector_trig.h"

namespace orba {

namespace {

constexpr float R_E = EARTH_RADIUS;

// Whether s is exactly the code (of N - 1 letters).
template <std::size_t N>
bool is(const std::string& s, const char (&code)[N]) {
  if (s.size() != N - 1) return false;
  for (std::size_t i = 0; i + 1 < N; ++i)
    if (s[i] != code[i]) return false;
  return true;
}

// The functions of the formula notation. Each takes and returns double, so a
// single-precision working value is widened before the call and no formula
// falls back to single-precision maths.
double SIN(double x) { return std::sin(x); }
double COS(double x) { return std::cos(x); }
double TAN(double x) { return std::tan(x); }
double ATN(double x) { return std::atan(x); }
double SQR(double x) { return std::sqrt(x); }
double EXP(double x) { return std::exp(x); }
double LOG(double x) { return std::log(x); }

// COS, SIN of an angle in degrees, converted with the engine's kRadiansPerDegree.
double cosd(double x) { return std::cos(x * kRadiansPerDegree); }
double sind(double x) { return std::sin(x * kRadiansPerDegree); }

}  // namespace

// ---------------------------------------------------------------------------
// Helpers

double SGN(double x) { return x > 0 ? 1 : (x < 0 ? -1 : 0); }

// Arccosine as pi/2 - arctan. The argument is rounded to a single first, like
// every stored value, so the clamp test sees the same value as the formula.
float FNACS(double arg) { return arccosineOf(ATN(arccosineTangent(arg))); }

double arccosineTangent(double arg) {
  float x = float(arg);
  if (std::fabs(x) > ARC_CLAMP) x = float(SGN(x) * ARC_CLAMP);
  return x / SQR(1 - double(x) * x);
}

float arccosineOf(double atnOfTangent) { return float(kEngineHalfPi - atnOfTangent); }

float FNSSN(double F) { return float(CINT((SQR(0.53_sp - (63.75_sp - F) * 0.00356_sp) - 0.728_sp) / 0.00178_sp)); }

// The geomagnetic pole sits about 12 degrees from the geographic pole toward
// 70 degrees West: 0.21 and 2.8 are radians.
double geomagneticLatitude(double phi, double lambda) { return geomagneticOf(phi, SIN(geomagneticArgument(lambda))); }

double geomagneticArgument(double lambda) { return lambda - 2.8_sp; }

float geomagneticOf(double phi, double sinArgument) { return foldedLatitude(geomagneticUnfolded(phi, sinArgument)); }

float geomagneticUnfolded(double phi, double sinArgument) { return float(phi - 0.21_sp * sinArgument); }

float foldedLatitude(float g) {
  if (std::fabs(g) >= kEngineHalfPi) g = float(SGN(g) * kEnginePi - g);
  return g;
}

bool Engine::longPath() const { return p.longPath(); }
bool Engine::chordalHop() const { return p.chordalHop(); }
bool Engine::antipodean() const { return p.antipodean(); }

float Engine::LPWR() const { return float(10 * LOG(double(p.POWER)) / LN10 + 30); }

// ---------------------------------------------------------------------------
// Path geometry and hop structure

// Hop count and elevation angles for K = R / (R + h), h the reflection height.
// Adds hops until no hop is longer than HOPMAX (when limited) and the low ray
// leaves the ground at least TAKEOFF degrees up.
void Engine::hopCount(float K, bool limitHopLength) {
  w.NN = 0;
  do {
    do { ++w.NN; } while (limitHopLength && double(w.DIST) / w.NN > w.HOPMAX);
    w.AEC1 = float(ATN((COS(0.5 / w.NN * w.GCAP) - K) / SIN(0.5 / w.NN * w.GCAP)));
    w.AEC2 = float(ATN((COS(0.5 / (w.NN + 1) * w.GCAP) - K) / SIN(0.5 / (w.NN + 1) * w.GCAP)));
  } while (double(p.TAKEOFF) * kRadiansPerDegree > w.AEC1);
}

namespace {
// The formulas of a path point, each handed the values of the sines, cosines
// and arctangents it reads, in the order pathPoint forms them.
struct PointFormulas {
  using PathTerms = Engine::PathTerms;
  // Signed distance t of the point from the remote site (negative on the long path).
  static float distance(const Work& w, double fraction, bool longPath) {
    float X = float(fraction);
    float s = float(double(w.GCAP) / w.NN * X);
    if (longPath) s = -s;
    return s;
  }
  static float QR(const PathTerms& t, double sinS) { return float(t.cosQVcosRLAT * sinS); }
  static float QS(const PathTerms& t, double cosS, float QR) { return float(t.sinRLAT * cosS + QR); }
  static float latitude(double atnOfQS) { return float(kEngineHalfPi - arccosineOf(atnOfQS)); }
  static float QT(const PathTerms& t, double cosS, double sinLat) { return float(cosS - t.sinRLAT * sinLat); }
  // The argument of the arccosine that gives the longitude difference, as it is rounded.
  static float QTQuotient(const PathTerms& t, float QT, double cosLat) { return float(QT / (cosLat * t.cosRLAT)); }
  static bool eastOnLongPath(const PathTerms& t, double sinS) { return !(t.sinQV * sinS < 0); }
  static float longitude(const Work& w, float a, bool east) {
    float lon = float(east ? double(w.RLONR) - a : double(w.RLONR) + a);
    if (std::fabs(lon) > kEnginePi) lon = float(lon - SGN(lon) * kEngineTwoPi);
    return lon;
  }
};
}  // namespace

// Point at X hops of NN hops from the remote site, along the short arc, or
// the other way round the Earth on the long path. k = 1..5 stores the
// latitude and the degree copies as well. Each formula of a point is a
// function of the sines, cosines and arctangents it reads (PointFormulas), so
// the track points can form the same formulas from vector results.
void Engine::pathPoint(int k, double fraction, bool longPathPoint, const PathTerms& t) {
  using F = PointFormulas;
  const float s = F::distance(w, fraction, longPathPoint);
  const double sinS = SIN(s), cosS = COS(s);
  w.QR = F::QR(t, sinS);
  w.QS = F::QS(t, cosS, w.QR);
  const float lat = F::latitude(ATN(arccosineTangent(w.QS)));
  const double sinLat = SIN(lat);
  w.QT = F::QT(t, cosS, sinLat);
  const float a = arccosineOf(ATN(arccosineTangent(F::QTQuotient(t, w.QT, COS(lat)))));
  const bool east = longPathPoint ? F::eastOnLongPath(t, sinS) : w.QV < kEnginePi;
  const float lon = F::longitude(w, a, east);
  storePathPoint(k, lat, lon, geomagneticOf(lat, SIN(geomagneticArgument(lon))));
}

void Engine::storePathPoint(int k, float lat, float lon, float gml) {
  w.PTLON[k] = lon;
  w.PTGML[k] = gml;
  if (k <= 5) {
    w.PTLAT[k] = lat;
    w.PTLATD[k] = float(double(lat) * kDegreesPerRadian);
    w.PTLOND[k] = float(double(lon) * kDegreesPerRadian);
    w.PTGMLD[k] = float(double(gml) * kDegreesPerRadian);
  }
}

namespace {
// The two beam headings of a path in radians, before they are brought into
// 0..2 pi: S at the local site, D at the remote site.
struct Bearings {
  float S, D;
};
}  // namespace

// The geometry both paths share: the sites in radians, their geomagnetic
// latitudes, the short-path bearings by Napier's analogies and the central
// angle GCA between the sites.
// The local site's geomagnetic latitude is the same for every remote site of
// a map or dx run, and is remembered.
static Bearings siteGeometry(Work& w, const Params& p, Memo<2, float>& localGml) {
  w.RLATR = float(double(p.RLAT) * kRadiansPerDegree);
  w.LLATR = float(double(p.LLAT) * kRadiansPerDegree);
  w.RLONR = float(double(p.RLON) * kRadiansPerDegree);
  w.LLONR = float(double(p.LLON) * kRadiansPerDegree);
  w.LGML = localGml.get(memoKey(w.LLATR, w.LLONR),
                        [&] { return float(geomagneticLatitude(w.LLATR, w.LLONR) * kDegreesPerRadian); });
  w.RGML = float(geomagneticLatitude(w.RLATR, w.RLONR) * kDegreesPerRadian);
  // Napier's analogies
  w.XD = float((double(w.LLATR) - w.RLATR) / 2);
  w.XM = float((double(w.LLATR) + w.RLATR) / 2);
  w.YD = float((double(w.LLONR) - w.RLONR) / 2);
  if (std::fabs(w.XM) < 0.00001f)
    w.QA = kEngineHalfPi;
  else
    w.QA = float(ATN(COS(w.XD) / (TAN(w.YD) * SIN(w.XM))));
  w.QB = float(ATN(SIN(w.XD) / (TAN(w.YD) * COS(w.XM))));
  Bearings b{float(double(w.QA) + w.QB), float(double(w.QB) - w.QA)};
  w.GCA = float(2 * ATN(TAN(w.XD) * SIN(w.QA) / SIN(w.QB)));
  if (w.GCA < 0) {
    w.GCA = std::fabs(w.GCA);
    b.D = float(double(b.D) - kEnginePi);
    b.S = float(double(b.S) - kEnginePi);
  }
  return b;
}

// The beam headings LAZ and RAZ in whole degrees, 0..360.
static void finishBearings(Work& w, Bearings b) {
  if (b.D < 0) b.D = float(double(b.D) + kEngineTwoPi);
  if (b.S < 0) b.S = float(double(b.S) + kEngineTwoPi);
  w.RAZ = CINT(double(b.D) * kDegreesPerRadian);
  w.LAZ = CINT(double(b.S) * kDegreesPerRadian);
}

// Azimuth at the remote site toward the local site, on the short-path arc.
static void remoteBearing(Work& w) {
  w.QC = float(SIN(w.LLATR) - SIN(w.RLATR) * COS(w.GCA));
  w.QD = float(w.QC / (SIN(w.GCA) * COS(w.RLATR)));
  w.QV = FNACS(w.QD);
  if (double(w.RLONR) - w.LLONR <= 0) w.QV = float(double(kEngineTwoPi) - w.QV);
  if (std::fabs(double(w.RLONR) - w.LLONR) >= kEnginePi) w.QV = float(double(kEngineTwoPi) - w.QV);
}

// Control points in this order, since NN is raised for the high-angle points
// and lowered again; then the diagnostic listing; then the track points.
void Engine::pathPoints(bool longPathPoints) {
  const PathTerms t{COS(w.QV) * COS(w.RLATR), SIN(w.RLATR), COS(w.RLATR), SIN(w.QV)};
  pathPoint(1, 0.5, longPathPoints, t);
  ++w.NN;
  pathPoint(3, 0.5, longPathPoints, t);
  pathPoint(4, w.NN - 0.5, longPathPoints, t);
  --w.NN;
  pathPoint(2, w.NN - 0.5, longPathPoints, t);
  pathPoint(5, w.NN * 0.5, longPathPoints, t);
  if (listingHook) listingHook(*this);
  if (vectorTrig && vectorTrigWorthwhile())
    trackPointsVector(longPathPoints, t);
  else
    for (int i = 1; i <= 99; ++i) pathPoint(5 + i, double(i * w.NN) / 100, longPathPoints, t);
}

// ---------------------------------------------------------------------------
// Track points

// The 99 track points take their sines, cosines and arctangents from the
// vector functions (vector_trig.h), a stage at a time, and keep a vector
// result only where the single it leads to is certain. Each formula between
// a function value and the single it is rounded to is monotonic in that
// value (products, sums and quotients with fixed operands, each rounded to
// nearest), so when the formula gives the same single at both ends of an
// interval that holds the scalar function's value, the scalar value gives
// that single too. The interval is the vector result widened by
// kVectorTrigSlack of itself on either side. A point where one of its
// formulas is not certain is formed again by pathPoint, from the scalar
// functions; so is every point when vectorTrig is off.
//
// Each stage runs over all lanes without a branch: both ends of every
// interval are formed, and a lane's mask (all ones while the lane is
// certain) is cleared where they part, so the compiler forms four lanes at
// a time (ORBA_LANES: compiled for AVX2 as well, without FMA, whose fused
// products would round differently; chosen by the processor at load time).
namespace {

// 2^-48 of a result is at least 16 units in its last place: three times the
// error the vector function and the scalar one may have between them.
constexpr double kVectorTrigSlack = 0x1p-48;
static_assert(3 * kVectorTrigUlps * 0x1p-52 <= kVectorTrigSlack);

constexpr int kTrackPoints = 99;
constexpr int kTrackLanes = 100;  // a multiple of 4; the last lane repeats the last point

using Mask = std::uint32_t;  // all ones: the lane is certain so far

std::uint32_t bitsOf(float x) { return std::bit_cast<std::uint32_t>(x); }
Mask maskOf(bool b) { return Mask(0) - Mask(b); }
// yes where m is all ones, else no: bitwise, as a select in the vector
// code (a conditional of values that may trap would stay a branch).
float pick(Mask m, float yes, float no) { return std::bit_cast<float>((bitsOf(yes) & m) | (bitsOf(no) & ~m)); }
double pick(Mask m, double yes, double no) {
  const auto wide = std::uint64_t(std::int64_t(std::int32_t(m)));
  return std::bit_cast<double>((std::bit_cast<std::uint64_t>(yes) & wide) | (std::bit_cast<std::uint64_t>(no) & ~wide));
}

// The intervals of the vector results v: lo and hi; the mask cleared where v
// is too near 0 (or too large, or not a number) for a relative interval.
struct Spans {
  alignas(32) double lo[kTrackLanes], hi[kTrackLanes];
};
ORBA_LANES void widen(const double* v, Spans& s, Mask* ok) {
  for (int i = 0; i < kTrackLanes; ++i) {
    const double m = std::fabs(v[i]);
    ok[i] &= maskOf(m > 0x1p-900) & maskOf(m < 0x1p900);
    s.lo[i] = v[i] - m * kVectorTrigSlack;
    s.hi[i] = v[i] + m * kVectorTrigSlack;
  }
}

// out[i] = f(i, x) for x at both ends of lane i's interval (f monotonic in
// x); the mask cleared where the two singles differ.
template <class F>
[[gnu::always_inline]] inline void settle(const F& f, const Spans& x, float* out, Mask* ok) {
  for (int i = 0; i < kTrackLanes; ++i) {
    const float a = f(i, x.lo[i]), b = f(i, x.hi[i]);
    ok[i] &= maskOf(bitsOf(a) == bitsOf(b));
    out[i] = a;
  }
}

// arccosineTangent without its branch, for a lane's value as it stands.
[[gnu::always_inline]] inline double laneArccosineTangent(double arg) {
  float x = float(arg);
  const float clamp = pick(maskOf(x < 0), -ARC_CLAMP, ARC_CLAMP);
  x = pick(maskOf(std::fabs(x) > ARC_CLAMP), clamp, x);
  return x / std::sqrt(1 - double(x) * x);
}

// The lanes of the track points, stage by stage.
struct TrackLanes {
  using F = PointFormulas;
  using PathTerms = Engine::PathTerms;
  alignas(32) double arg[kTrackLanes], out1[kTrackLanes], out2[kTrackLanes];
  Spans sinS, cosS, s1, s2;
  float QR[kTrackLanes], QS[kTrackLanes], QT[kTrackLanes], lat[kTrackLanes], lon[kTrackLanes], gml[kTrackLanes];
  float q[kTrackLanes], acs[kTrackLanes];
  Mask ok[kTrackLanes], east[kTrackLanes];

  // From the sines and cosines of the distances (out1, out2): QR, QS and
  // the east side; arg the tangent for the latitude's arctangent.
  ORBA_LANES void afterDistance(const PathTerms& t, bool longPath, bool eastOnShortPath) {
    for (int i = 0; i < kTrackLanes; ++i) ok[i] = ~Mask(0);
    widen(out1, sinS, ok);
    widen(out2, cosS, ok);
    settle([&](int, double x) { return F::QR(t, x); }, sinS, QR, ok);
    settle([&](int i, double x) { return F::QS(t, x, QR[i]); }, cosS, QS, ok);
    for (int i = 0; i < kTrackLanes; ++i) {
      const bool lo = F::eastOnLongPath(t, sinS.lo[i]), hi = F::eastOnLongPath(t, sinS.hi[i]);
      east[i] = (maskOf(longPath) & maskOf(lo)) | (maskOf(!longPath) & maskOf(eastOnShortPath));
      ok[i] &= maskOf(!longPath) | maskOf(lo == hi);
      arg[i] = pick(ok[i], laneArccosineTangent(QS[i]), 1.0);
    }
  }
  // From the arctangents (out1): the latitude; arg the latitude.
  ORBA_LANES void afterLatitudeArctangent() {
    widen(out1, s1, ok);
    settle([](int, double x) { return F::latitude(x); }, s1, lat, ok);
    for (int i = 0; i < kTrackLanes; ++i) arg[i] = pick(ok[i], double(lat[i]), 1.0);
  }
  // From the sines and cosines of the latitudes (out1, out2): QT and the
  // quotient; arg the tangent for the longitude's arctangent.
  ORBA_LANES void afterLatitude(const PathTerms& t) {
    widen(out1, s1, ok);
    widen(out2, s2, ok);
    // QT reads two values: the four corners of the two intervals.
    for (int i = 0; i < kTrackLanes; ++i) {
      const float a = F::QT(t, cosS.lo[i], s1.lo[i]), b = F::QT(t, cosS.lo[i], s1.hi[i]);
      const float c = F::QT(t, cosS.hi[i], s1.lo[i]), d = F::QT(t, cosS.hi[i], s1.hi[i]);
      ok[i] &= maskOf(bitsOf(a) == bitsOf(b)) & maskOf(bitsOf(a) == bitsOf(c)) & maskOf(bitsOf(a) == bitsOf(d));
      QT[i] = a;
    }
    settle([&](int i, double x) { return F::QTQuotient(t, QT[i], x); }, s2, q, ok);
    for (int i = 0; i < kTrackLanes; ++i) arg[i] = pick(ok[i], laneArccosineTangent(q[i]), 1.0);
  }
  // From the arctangents (out1): the longitude; arg the geomagnetic argument.
  ORBA_LANES void afterLongitudeArctangent(float RLONR) {
    widen(out1, s1, ok);
    settle([](int, double x) { return arccosineOf(x); }, s1, acs, ok);
    for (int i = 0; i < kTrackLanes; ++i) {
      const float a = acs[i];
      const float toEast = float(double(RLONR) - a), toWest = float(double(RLONR) + a);
      float l = pick(east[i], toEast, toWest);
      const float turn = float(l - pick(maskOf(l > 0), 1.0, -1.0) * kEngineTwoPi);
      l = pick(maskOf(std::fabs(l) > kEnginePi), turn, l);
      lon[i] = pick(ok[i], l, 0.0f);
      arg[i] = pick(ok[i], geomagneticArgument(lon[i]), 1.0);
    }
  }
  // From the sines of the geomagnetic arguments (out1): the geomagnetic latitude.
  ORBA_LANES void afterGeomagneticSine() {
    widen(out1, s1, ok);
    settle([&](int i, double x) { return geomagneticUnfolded(lat[i], x); }, s1, gml, ok);
    for (int i = 0; i < kTrackLanes; ++i) {
      const float g = gml[i];
      const float folded = float(pick(maskOf(g > 0), 1.0, -1.0) * kEnginePi - g);
      gml[i] = pick(maskOf(std::fabs(g) >= kEngineHalfPi), folded, g);
    }
  }
};

}  // namespace

void Engine::trackPointsVector(bool longPathPoints, const PathTerms& t) {
  using F = PointFormulas;
  TrackLanes L;
  auto fraction = [&](int i) { return double((i < kTrackPoints ? i + 1 : kTrackPoints) * w.NN) / 100; };

  for (int i = 0; i < kTrackLanes; ++i) L.arg[i] = F::distance(w, fraction(i), longPathPoints);
  vectorSin(L.arg, L.out1, kTrackLanes);
  vectorCos(L.arg, L.out2, kTrackLanes);
  L.afterDistance(t, longPathPoints, w.QV < kEnginePi);
  vectorAtan(L.arg, L.out1, kTrackLanes);
  L.afterLatitudeArctangent();
  vectorSin(L.arg, L.out1, kTrackLanes);
  vectorCos(L.arg, L.out2, kTrackLanes);
  L.afterLatitude(t);
  vectorAtan(L.arg, L.out1, kTrackLanes);
  L.afterLongitudeArctangent(w.RLONR);
  vectorSin(L.arg, L.out1, kTrackLanes);
  L.afterGeomagneticSine();

  // In order, so that QR, QS and QT end as the last point left them.
  for (int i = 0; i < kTrackPoints; ++i) {
    if (L.ok[i] != 0) {
      storePathPoint(6 + i, L.lat[i], L.lon[i], L.gml[i]);
    } else {
      pathPoint(6 + i, fraction(i), longPathPoints, t);
      ++trigCounts.fallbacks;
    }
  }
  trigCounts.points += kTrackPoints;
  const int last = kTrackPoints - 1;
  if (L.ok[last] != 0) {
    w.QR = L.QR[last];
    w.QS = L.QS[last];
    w.QT = L.QT[last];
  }
}

// The F-layer part both path set-ups share: reference height, longest hop,
// hop count and elevations, the remote bearing and the path points.
void Engine::fLayerHops(bool longPathPoints) {
  w.HA = float(FNSSN(p.FLUX) / 2 + 275);
  w.HOPMAX = float(2 * SQR((2 * double(R_E) - w.HA) * w.HA));
  hopCount(float(double(R_E) / (double(R_E) + w.HA)), true);
  w.AEF1 = w.AEC1;
  w.AEF2 = w.AEC2;
  remoteBearing(w);
  pathPoints(longPathPoints);
}

void Engine::shortPathSetup() {
  Bearings b = siteGeometry(w, p, memo.localGml);
  finishBearings(w, b);
  w.GCAP = w.GCA;
  w.DIST = float(double(w.GCAP) * R_E);
  if (w.DIST < E_PATH_LIMIT) {  // E hops; longer paths keep the previous AEE1, AEE2
    hopCount(float(double(R_E) / (double(R_E) + E_HEIGHT)), false);
    w.AEE1 = w.AEC1;
    w.AEE2 = w.AEC2;
  }
  fLayerHops(false);
}

void Engine::longPathSetup() {
  Bearings b = siteGeometry(w, p, memo.localGml);
  w.GCAP = float(double(kEngineTwoPi) - w.GCA);
  b.D = float(double(b.D) + kEnginePi);
  b.S = float(double(b.S) + kEnginePi);
  finishBearings(w, b);
  w.DIST = float(double(w.GCAP) * R_E);
  // No E hops on the long path: AEE1 and AEE2 keep their previous values.
  fLayerHops(true);
}

void Engine::pathSetup() {
  if (longPath())
    longPathSetup();
  else
    shortPathSetup();
}

// ---------------------------------------------------------------------------
// Sun, absorption and auroral index

// The sun's declination and hour angle follow the date and time alone: every
// point of a map, and every entity of a dx run in the same hour, shares them.
void Engine::solarStep() {
  const SolarTime& sun = memo.solarTime.get(std::size_t(std::uint16_t(w.HR)), memoKey(p.DOY, p.YEAR, w.HR, w.MN), [&] {
    float d = float(p.DOY + w.HR / 24.0 + w.MN / 1440.0);
    int y = p.YEAR - (p.YEAR / 4) * 4;  // YEAR is positive: integer division is INT
    float n = float(365.0 * y + d + (y != 0 ? 1 : 0));
    float theta = float(double(n) * kEngineTwoPi / 365.25_sp);
    float c1 = float(COS(theta)), s1 = float(SIN(theta));
    float c2 = float(2.0 * c1 * c1 - 1), s2 = float(2.0 * c1 * s1);
    SolarTime t;
    t.DECL =
        float((0.3798_sp - 23.0009_sp * c1 - 0.3802_sp * c2 + 3.5354_sp * s1 + 0.0302_sp * s2) * kRadiansPerDegree);
    float Et = float(0.5965_sp * c1 - 2.9502_sp * c2 - 7.3435_sp * s1 - 9.4847_sp * s2);
    float gha = float(((w.HR - 12) + (w.MN + double(Et)) / 60) * 15);
    if (std::fabs(double(gha) - 180) > 180) gha = float(gha - SGN(gha) * 360);
    t.GHA = float(double(gha) * kRadiansPerDegree);
    return t;
  });
  w.DECL = sun.DECL;
  w.GHA = sun.GHA;
  for (int k = 1; k <= 5; ++k) {
    w.CHI[k] = FNACS(SIN(w.PTLAT[k]) * SIN(w.DECL) + COS(w.PTLAT[k]) * COS(w.DECL) * COS(double(w.PTLON[k]) - w.GHA));
    absorptionIndex(k);
  }
  if (w.CHI[2] > w.CHI[1]) w.CHI[1] = w.CHI[2];
  w.CHI[2] = w.CHI[4] > w.CHI[3] ? w.CHI[4] : w.CHI[3];
  auroralIndex();
}

void Engine::absorptionIndex(int k) {
  double lat = w.PTLAT[k];
  float Z = float(std::fabs(double(w.DECL) - lat));
  if (Z >= kEngineHalfPi) {  // polar night: no sun at noon
    w.AI[k] = 0;
    return;
  }
  float Wf = float((0.5236 - std::fabs(1.0472 - std::fabs(lat))) * kEngineHalfPi + 1);
  bool winter = (lat >= 0 && (p.MONTH == 1 || p.MONTH == 12)) || (lat < 0 && (p.MONTH == 6 || p.MONTH == 7));
  if (!winter) Wf = 1;
  float M = float(std::fabs(lat));
  float Y;
  if (M < 0.45f) {
    Wf = 1;
    Y = float(1.4 - 2.44 * M);
  } else if (M < 0.5236f) {
    Wf = 1;
    Y = 0.3f;
  } else if (M < 0.87f) {
    Y = 0.3f;
  } else if (M < 1.15f) {
    Y = float((0.87 - M) * 1.07 + 0.3);
  } else {
    Y = 0;
  }
  float C = float((0.1 * M + 1) * std::pow(COS(Z), double(Y)) * Wf);
  if (w.CHI[k] > ABSORPTION_NIGHT_ZENITH) {
    w.AI[k] = ABSORPTION_FLOOR;
  } else {
    w.AI[k] = float((0.0037 * FNSSN(p.FLUX) + 1) * std::pow(COS(0.881 * w.CHI[k]), 1.3) * C);
    if (w.AI[k] < ABSORPTION_FLOOR) w.AI[k] = ABSORPTION_FLOOR;
  }
}

namespace {
// float(pow(x, 4)) without pow where that is safe: pow is within one unit
// in the last place of the true value and the product within three, so when
// every value within eight units of the product rounds to the same single,
// pow's value rounds to it too. Otherwise (about one case in 10^7, and for
// values far out of range) pow itself.
constexpr double kFourthPowerMargin = 8 * 0x1p-53;
float fourthPowerAsSingle(double x) {
  double y = (x * x) * (x * x);
  if (y > 0x1p-1000 && y < 0x1p1000) {
    float below = float(y * (1 - kFourthPowerMargin)), above = float(y * (1 + kFourthPowerMargin));
    if (below == above) return below;
  }
  return float(std::pow(x, 4));
}
}  // namespace

namespace {
// The formulas of the auroral term of a track point, each handed the cosines
// it reads.
struct AuroralFormulas {
  // Arguments of the two cosines: the local time TL in radians, and the hour angle H.
  static double timeArgument(const Work& w, int k) {
    float TL = float(w.TD - double(w.PTLON[k]) * kDegreesPerRadian / 15);
    return double(TL) * kEnginePi / 12;
  }
  static double hourArgument(const Work& w, int k) {
    return float(double(w.TD) * kEnginePi / 12 - w.PTLON[k] + kEngineHalfPi);
  }
  // Equatorward and poleward edges of the auroral zone, radians
  static float Q(float S, double cosTL) { return float((73 - 1.7 * S - (2 * S / 5 + 2) * cosTL) * kRadiansPerDegree); }
  static float Rp(float S, double cosTL) { return float((75 - 0.2 * S - 2 * cosTL) * kRadiansPerDegree); }
  static float zone(float G, float Q, float Rp) {
    if (G < Q) return fourthPowerAsSingle(double(G) / Q);
    if (G < Rp) return 1;
    return fourthPowerAsSingle(double(Rp) / G);
  }
  // Largest at 06 local time, zero at 18.
  static float diurnal(double cosH, float X) { return float((1 - cosH) * (1 - cosH) * X / 4); }
  static float term(const Work& w, int k, float S, double cosTL, double cosH) {
    return diurnal(cosH, zone(std::fabs(w.PTGML[k]), Q(S, cosTL), Rp(S, cosTL)));
  }
};
}  // namespace

namespace {
// The lanes of the auroral index, as the track points' (TrackLanes).
struct AuroralLanes {
  using F = AuroralFormulas;
  alignas(32) double tl[kTrackLanes], h[kTrackLanes], cosTL[kTrackLanes], cosH[kTrackLanes];
  Spans c, ch;
  float Q[kTrackLanes], Rp[kTrackLanes], X[kTrackLanes];
  // ok: the edges are certain; settledX: the term is certain, its zone
  // weight formed without pow (fourthPowerAsSingle's first way).
  Mask ok[kTrackLanes], settledX[kTrackLanes];

  static int point(int i) { return 6 + (i < kTrackPoints ? i : kTrackPoints - 1); }

  ORBA_LANES void arguments(const Work& w) {
    for (int i = 0; i < kTrackLanes; ++i) {
      tl[i] = F::timeArgument(w, point(i));
      h[i] = F::hourArgument(w, point(i));
    }
  }
  ORBA_LANES void terms(const Work& w, float S) {
    for (int i = 0; i < kTrackLanes; ++i) ok[i] = ~Mask(0);
    widen(cosTL, c, ok);
    widen(cosH, ch, ok);
    for (int i = 0; i < kTrackLanes; ++i) ok[i] &= maskOf(ch.hi[i] <= 1);
    settle([&](int, double x) { return F::Q(S, x); }, c, Q, ok);
    settle([&](int, double x) { return F::Rp(S, x); }, c, Rp, ok);
    float zone[kTrackLanes];
    for (int i = 0; i < kTrackLanes; ++i) {
      const float G = std::fabs(w.PTGML[point(i)]);
      const Mask below = maskOf(G < Q[i]);
      const double r = pick(below, double(G), double(Rp[i])) / pick(below, double(Q[i]), double(G));
      const double y = (r * r) * (r * r);
      const float lo = float(y * (1 - kFourthPowerMargin)), hi = float(y * (1 + kFourthPowerMargin));
      const Mask inside = ~below & maskOf(G < Rp[i]);
      zone[i] = pick(inside, 1.0f, lo);
      settledX[i] = ok[i] & (inside | (maskOf(y > 0x1p-1000) & maskOf(y < 0x1p1000) & maskOf(lo == hi)));
    }
    settle([&](int i, double x) { return F::diurnal(x, zone[i]); }, ch, X, settledX);
  }
};
}  // namespace

// The cosines of the track come from the vector functions as in the path
// set-up (trackPointsVector): the two edges and the diurnal weight are each
// monotonic in their cosine, the weight as long as 1 - cosH stays at or above
// 0 over the interval. A term not certain so is formed from the scalar cosines.
void Engine::auroralIndex() {
  using F = AuroralFormulas;
  w.AUR[3] = 0;
  float S = float(SQR(double(p.AINDEX)));
  if (!vectorTrig || !vectorTrigWorthwhile()) {
    for (int k = 6; k <= 104; ++k)
      w.AUR[3] = float(double(w.AUR[3]) + F::term(w, k, S, COS(F::timeArgument(w, k)), COS(F::hourArgument(w, k))));
    return;
  }
  AuroralLanes L;
  L.arguments(w);
  vectorCos(L.tl, L.cosTL, kTrackLanes);
  vectorCos(L.h, L.cosH, kTrackLanes);
  L.terms(w, S);
  for (int i = 0; i < kTrackPoints; ++i) {
    const int k = 6 + i;
    float X = L.X[i];
    bool ok = L.settledX[i] != 0;
    if (!ok && L.ok[i] != 0) {  // the zone weight by pow
      const float zone = F::zone(std::fabs(w.PTGML[k]), L.Q[i], L.Rp[i]);
      X = F::diurnal(L.ch.lo[i], zone);
      ok = bitsOf(X) == bitsOf(F::diurnal(L.ch.hi[i], zone));
    }
    if (!ok) {
      X = F::term(w, k, S, COS(L.tl[i]), COS(L.h[i]));
      ++trigCounts.fallbacks;
    }
    w.AUR[3] = float(double(w.AUR[3]) + X);
  }
  trigCounts.points += kTrackPoints;
}

// ---------------------------------------------------------------------------
// F2 and E layers

// The part of the F2 point model that stays the same through the day: the
// season, the modified latitude with the terms of the critical-frequency
// formula, the sun's declination and the storm factor.
// Every point of a map or dx run shares it.
Engine::F2Season Engine::f2SeasonOf(double R) const {
  F2Season s;
  s.M = float(12.0 * p.DOY / (p.LEAP + 365) + 0.5_sp);      // fractional month
  s.E = float(1 - 0.034_sp * cosd(30.0 * s.M - 187.5_sp));  // annual factor
  for (int south = 0; south < 2; ++south) {
    const float Mh = south ? float(s.M + 6.0) : s.M;
    const float c = float(cosd(30.0 * Mh - 195));
    s.S[south] = float((std::fabs(c) + double(c)) / 2);
    s.W[south] = float((std::fabs(c) - double(c)) / 2);
    f2Amplitudes(s.amplitudes[south], s.S[south], s.W[south], R);
  }
  const float delta = float(23.4_sp * cosd(30.0 * s.M - 187.5_sp));  // solar declination, degrees
  s.sinDelta = sind(delta);
  s.cosDelta = cosd(delta);
  s.storm = 1 - EXP(-p.AINDEX / 400.0);
  return s;
}

Engine::F2Site Engine::f2SiteOf(int k, double R) const {
  double phi = w.PTLATD[k], lambda = w.PTLOND[k], g = w.PTGMLD[k];
  const F2Season& season = memo.f2Season.get(memoKey(p.DOY, p.LEAP, R, p.AINDEX), [&] { return f2SeasonOf(R); });
  F2Site s;
  float lambda4 = lambda < -160 ? float(lambda + 360) : float(lambda);
  float u = float((20 - double(lambda4)) / 50);
  double ud = u;
  s.lm = float(phi - (20 * ud / (1 + ud + ud * ud) + 0.1020408_sp * (7 - ud) * (7 - ud)));  // modified latitude
  s.E = season.E;
  const int south = s.lm <= 0;  // southern season
  if (south) s.lm = -s.lm;
  s.S = season.S[south];
  s.W = season.W[south];
  if (s.lm < POLAR_CAP_LATITUDE) {
    s.terms = season.amplitudes[south];
    f2Envelopes(s.terms, s.lm, s.S, s.W, R);
  }
  s.sunSin = sind(phi) * season.sinDelta;
  s.sunCos = cosd(phi) * season.cosDelta;
  s.q = float(1 - (0.88_sp * SIN(2.689_sp * g * kRadiansPerDegree - kEngineHalfPi) + 0.68_sp) * season.storm);
  return s;
}

F2Point Engine::f2Point(int k, float elevation, double R) const {
  double phi = w.PTLATD[k], lambda = w.PTLOND[k];
  const F2Site& site = memo.f2Site[k].get(memoKey(w.PTLATD[k], w.PTLOND[k], w.PTGMLD[k], p.DOY, p.LEAP, R, p.AINDEX),
                                          [&] { return f2SiteOf(k, R); });
  const float lm = site.lm, E = site.E, S = site.S, W = site.W;
  float T = float(w.TD - lambda / 15);  // local time
  if (T > 24) T = float(T - 24.0);
  if (T < 0) T = float(T + 24.0);
  float fo = float(lm >= POLAR_CAP_LATITUDE ? f2CriticalFrequency(lm, phi, T, S, W, R, E)
                                            : f2Diurnal(site.terms, T, S, W, R, E));
  double HA = w.HA;
  float hm;
  if (lm <= 5) {
    hm = float(HA + 50);
    if (2 < T && T < 9) hm = float(HA + 25);
    if (4 < T && T < 7) hm = float(HA);
  } else if (lm <= 10) {
    hm = float(HA + 25 + 25.0 * S);
    if (2 < T && T < 9) hm = float(HA + 25.0 * S);
    if (4 < T && T < 7) hm = float(HA);
  } else if (20 <= lm && lm <= 60) {
    hm = float(HA);
    if (8 < T && T < 16) hm = float(HA + 50.0 * S - 25.0 * W);
    if (T > 23 || T < 3) hm = float(HA + 50.0 * W);
  } else {
    hm = float(HA);
  }
  float pr = float(COS(elevation) * R_E / (double(hm) + R_E));
  float sec = float(1 / SQR(1 - double(pr) * pr));
  F2Point out;
  out.zenith = float(FNACS(site.sunSin + site.sunCos * cosd(lambda - (15.0 * w.TD - 180))) * double(kDegreesPerRadian));
  out.foF2 = float(double(fo) * site.q);
  out.hm = hm;
  out.MUF = float(double(out.foF2) * sec);
  if (chordalHop()) out.MUF = float(2.0 * out.MUF);
  return out;
}

void Engine::correctF2(F2Point& f, int k) const {
  const double x = f2Correction(*this, k);
  f.foF2 = float(double(f.foF2) * x);
  f.MUF = float(double(f.MUF) * x);
}

void Engine::f2MufStep() {
  double R = FNSSN(p.FLUX);
  F2Point a = f2Point(1, w.AEF1, R), b = f2Point(2, w.AEF1, R);
  if (f2Correction) {
    correctF2(a, 1);
    correctF2(b, 2);
  }
  const F2Point& low = a.MUF < b.MUF ? a : b;  // a tie takes point 2
  w.MUF1 = low.MUF;
  w.FOF[1] = low.foF2;
  w.HM[1] = low.hm;
  w.XFP[1] = low.zenith;
  F2Point c = f2Point(3, w.AEF2, R), d = f2Point(4, w.AEF2, R);
  if (f2Correction) {
    correctF2(c, 3);
    correctF2(d, 4);
  }
  const F2Point& high = c.MUF < d.MUF ? c : d;  // a tie takes point 4
  w.MUF2 = high.MUF;
  w.FOF[2] = high.foF2;
  w.HM[2] = high.hm;
  w.XFP[2] = high.zenith;
}

namespace {
// E-layer angle factor of an elevation x in degrees.
double angleFactor(double x) {
  if (x > 32.5_sp) return 1 + (85 - x) * (85 - x) / 6200;
  if (x > 21) return 3.92_sp - 0.075_sp * x;
  return 5.34_sp - 0.144_sp * x;
}
}  // namespace

// Writes foE, EMUF and FECO of point k. chi is the pair's zenith value, which
// the first point of a pair adjusts for the second.
void Engine::ePoint(int k, float& chi, float aE, float aF) {
  if (chi > float(2.02458_sp))
    chi = float(1.56917_sp);
  else if (chi > float(1.39626_sp))
    chi = float(kEngineHalfPi - EXP((2.02458_sp - chi) * 7.4485_sp) / 618.794_sp);
  w.foE = float(3.3_sp * SQR(SQR((1 + 0.008_sp * p.SSN) * COS(chi))));
  w.foE = float(w.foE * (1 - (0.44_sp * SIN(2.689_sp * w.PTGMLD[k] * kRadiansPerDegree - kEngineHalfPi) + 0.34_sp) *
                                 (1 - EXP(-p.AINDEX / 400.0))));
  w.EMUF = float(w.foE * angleFactor(aE));
  w.FECO = float(w.foE * angleFactor(aF));
  if (w.AI[5] == ABSORPTION_FLOOR) w.FECO = 0;  // mid-point absorption at its floor
}

// The layer values of the four points, which follow the hour and the path,
// not the frequency. ePoint's own writes of foE, EMUF and FECO are all
// overwritten by the E step, so only the pair values are kept.
Engine::ELayers Engine::eLayersOf() {
  ELayers e;
  float aE = float(double(w.AEE1) * kDegreesPerRadian), aF = float(double(w.AEF1) * kDegreesPerRadian);
  float chi = w.CHI[1];
  ePoint(1, chi, aE, aF);
  float foE1 = w.foE, emuf1 = w.EMUF;
  e.FECO1 = w.FECO;
  ePoint(2, chi, aE, aF);
  e.lowFoE = foE1 < w.foE ? foE1 : w.foE;
  e.EMUF1 = emuf1 < w.EMUF ? emuf1 : w.EMUF;
  e.FECO = e.FECO1 > w.FECO ? e.FECO1 : w.FECO;

  aE = float(double(w.AEE2) * kDegreesPerRadian);
  chi = w.CHI[2];
  ePoint(3, chi, aE, aF);
  float foE3 = w.foE, emuf3 = w.EMUF;
  ePoint(4, chi, aE, aF);
  e.highFoE = foE3 < w.foE ? foE3 : w.foE;
  e.EMUF2 = emuf3 < w.EMUF ? emuf3 : w.EMUF;
  return e;
}

// A chart row forms the layer values once.
void Engine::eStep() {
  const ELayers& L = memo.eLayers.get(memoKey(w.CHI[1], w.CHI[2], p.SSN, p.AINDEX, w.PTGMLD[1], w.PTGMLD[2],
                                              w.PTGMLD[3], w.PTGMLD[4], w.AEE1, w.AEE2, w.AEF1, w.AI[5]),
                                      [&] { return eLayersOf(); });
  const float FECO1 = L.FECO1, lowFoE = L.lowFoE, highFoE = L.highFoE;
  w.EMUF1 = L.EMUF1;
  w.EMUF2 = L.EMUF2;
  w.FECO = L.FECO;  // the high-angle cut-off frequencies are not kept

  w.foF2 = w.FOF[1] > w.FOF[2] ? w.FOF[1] : w.FOF[2];
  if (w.MUF1 > w.MUF2) {
    w.MUF = w.MUF1;
    w.XF = w.XFP[1];
  } else {
    w.MUF = w.MUF2;
    w.XF = w.XFP[2];
  }
  w.foE = lowFoE > highFoE ? lowFoE : highFoE;
  w.EMUF = w.EMUF1 > w.EMUF2 ? w.EMUF1 : w.EMUF2;

  if (w.PASS == 1) {
    bool day = w.CHI[1] < DAY_ZENITH && w.CHI[2] < DAY_ZENITH && w.DIST < E_PATH_LIMIT;
    bool eMode;
    if (w.MUF1 > w.EMUF1) {
      eMode = w.FT < FECO1 && day;
    } else {
      eMode = day;
      if (day) w.MUF = w.EMUF;
    }
    if (eMode) {
      w.AE1 = w.AEE1;
      w.AE2 = w.AEE2;
      w.EMODE = 1;
    } else {
      w.AE1 = w.AEF1;
      w.AE2 = w.AEF2;
      w.EMODE = 0;
    }
  }
  w.EBLOCK = (w.FT < w.FECO && w.EMODE == 0) ? 1 : 0;
}

void Engine::skipStep(SkipFrom from) {
  if (from == SkipFrom::LowAngleMuf) {
    w.MUF = w.CMUF;
    w.foF2 = w.CFOF2;
  }
  if (w.FT <= w.foF2 || w.MUF == w.foF2) {
    w.SKIPKM = 0;
    return;
  }
  float x = float((double(w.FT) - w.foF2) / (double(w.MUF) - w.foF2));
  if (!(x > 0 && x <= 1)) return;  // above the MUF: SKIPKM keeps its value
  float h = float(double(w.DIST) / w.NN);
  float y = memo.skipHop.get(memoKey(h), [&] {  // the same hop length for every frequency
    return h > SKIP_HOP_BREAK ? float(0.6 * LOG(double(h)) - 3.96) : float(std::pow(double(h), 2.5) * 5.66e-9);
  });
  y = float(double(y) * x);
  w.SKIPKM = y > 0.25f ? CINT(742 * EXP(1.673 * y)) : CINT(2273 * std::pow(double(y), 0.468));
}

// ---------------------------------------------------------------------------
// Antenna gain versus elevation

// Beam ("TH") and dipole ("DI") gains grow with height times frequency; any
// other code is the vertical, whose gain depends on the elevation alone.
AntennaPattern antennaPattern(const std::string& type, double E) {
  if (type == "TH") {
    float A;
    if (E < 22) {
      float s = float(sind(4.6 * E - 9.2));
      A = float(SGN(s) * SQR(std::fabs(s)) * 13.5);
    } else {
      A = float(19.5 - 0.272 * E);
    }
    return {std::pow(cosd(E), 4), A, 720};
  }
  if (type == "DI") {
    float A;
    if (E < 22) {
      float s = float(sind(4.6 * E - 4.6));
      A = float(SGN(s) * SQR(std::fabs(s)) * 25 - 20);
    } else {
      A = 5;
    }
    return {std::pow(cosd(E), 4), A, 430};
  }
  float t = float(SQR(std::fabs(E - 1)));
  float u = float((20 - 0.75 * t) * SGN(E - 1) * t + 20);  // degrees
  double su = sind(u);
  return {0, 20 * su * su - 20, 0};
}

double antennaGain(const AntennaPattern& a, double heightTerm) {
  return a.span == 0 ? a.base : a.c4 * 20 * (heightTerm / LN10) + a.base;
}

double antennaGain(const std::string& type, double E, double H, double FT) {
  AntennaPattern a = antennaPattern(type, E);
  return antennaGain(a, a.span == 0 ? 0 : LOG(H * FT / a.span));
}

// The pattern is remembered per path (one elevation each) and the height
// term per frequency, which both paths and every hour share.
double Engine::antennaGainAt(int end, const std::string& type, float E, float H) {
  const int typeCode = is(type, "TH") ? 1 : is(type, "DI") ? 2 : 0;
  const AntennaPattern a =
      memo.pattern[end][w.PASS == 1 ? 0 : 1].get(memoKey(typeCode, E), [&] { return antennaPattern(type, E); });
  if (a.span == 0) return antennaGain(a, 0);
  const double FT = w.FT;
  double heightTerm = memo.heightTerm[end].get(frequencySlot(FT), memoKey(H, w.FT, a.span),
                                               [&] { return LOG(double(H) * FT / a.span); });
  return antennaGain(a, heightTerm);
}

void Engine::antennaGains() {
  if (p.gainMode() == GainMode::Isotropic) {
    w.AGL = w.AGR = 0;
    return;
  }
  if (p.gainMode() == GainMode::UserTotal) {  // shared by both antennas
    w.AGL = w.AGR = float(p.userGain() / 2);
    return;
  }
  w.ELD = float(double(w.PASS == 1 ? w.AE1 : w.AE2) * kDegreesPerRadian);
  w.AGL = float(antennaGainAt(0, p.LANT, w.ELD, p.LANTHT));
  w.AGR = float(antennaGainAt(1, p.RANT, w.ELD, p.RANTHT));
}

// ---------------------------------------------------------------------------
// Noise

int16 noiseSeasonDay(int16 DOY, float LLAT) {
  if (LLAT >= 0) return DOY;
  int16 D = int16(DOY + 182);
  if (D > 365) D = int16(D - 365);
  return D;
}

float noiseLocalTime(int16 HR, int16 MN, float LLON) {
  float T = float(HR + (MN / 60.0 - LLON / 15.0));
  if (std::fabs(double(T) - 12) > 12) T = float(T - SGN(T) * 24);
  return T;
}

int noiseColumn(float T, int16 D) {
  int c = CINT(std::floor(T / 4.001) + 1 + std::floor((D + 31) / 91.3) * 6);
  if (c > 24) c -= 24;
  return c;
}

// The terms of the season and local time are remembered for the hour, those
// of the frequency and season for each frequency of the chart's day.
void Engine::noiseStep() {
  int16 D = noiseSeasonDay(p.DOY, p.LLAT);
  float T = noiseLocalTime(w.HR, w.MN, p.LLON);
  const double logF = logFT();
  const NoiseFrequency& f = memo.noiseFrequency.get(frequencySlot(w.FT), memoKey(w.FT, D), [&] {
    NoiseFrequency n;
    n.LF = float(logF / LN10);
    const double LF = n.LF;
    n.X = float(LF / (1.05 - 0.05 * SIN(0.0344 * D)));
    n.Q1 = float(50 * COS(1.0472 * n.X) + 50 - 33.0 * n.X);
    n.Q2 = float(0.8 * SQR(LF) * (50 - (70.0 * LF - 45.5) * (LF - 0.65)));
    n.expV = EXP((-7.0 * LF + 4.2) * (LF - 0.6));
    n.P = float(EXP((-22.0 * LF + 26.4) * (LF - 1.2)));
    return n;
  });
  const NoiseHour& h = memo.noiseHour.get(memoKey(D, T), [&] {
    NoiseHour n;
    n.column = noiseColumn(T, D);
    n.Q3 = float(EXP(-0.0005 * (D - 318.0) * (D - 318.0)));
    n.Wt = float(0.9 * EXP((-0.055 * T + 0.66) * (T - 12.0)) + 0.1 * EXP((-0.4 * T + 4.8) * (T - 12.0)));
    float G;
    if (D < 225)
      G = float(20 - 0.06 * D);
    else if (D < 325)
      G = float(0.19 * (D - 225) + 6.5);
    else
      G = float(25.5 - 0.1375 * (D - 325));
    float H;
    if (D < 45)
      H = float(11 - (11 - 12) * (D + 45) * 0.0109);
    else if (D < 136)
      H = float(12 - (12 - 10) * (D - 45) * 0.0109);
    else if (D < 227)
      H = float(10 - (10 - 17) * (D - 136) * 0.0109);
    else if (D < 318)
      H = float(17 - (17 - 11) * (D - 227) * 0.0109);
    else
      H = float(11 - (11 - 12) * (D - 318) * 0.0109);
    n.M = float(EXP((-0.045 * T + 0.54) * (T - 12.0)) * G + EXP((-0.11 * T + 2.09) * (T - 19.0)) * H);
    return n;
  });
  float A1 = float(p.NOISE[h.column] + double(p.NOISEOFS));
  const float LF = f.LF, Q1 = f.Q1, Q2 = f.Q2, Q3 = h.Q3;
  float FAM = float(Q1 * double(A1) / 100 + ((1 - A1 / 100.0) * Q2 - (1 - A1 / 100.0) * LF * Q3 * 40));
  float V = float((0.15 * A1 + 8) * f.expV);
  float U = float(double(h.Wt) * V);
  w.FC = float((double(FAM) - U) + double(h.M) * f.P);
  w.FA = float(p.MMNOISE - 27.7 * (logF / LN10));
  w.GA = float(52 - 23 * (logF / LN10));
}

// Galactic noise is screened by the F2 layer near and below its critical frequency F.
void Engine::galacticScreening(float F) {
  float K = double(F) + 0.001 < w.FT ? float(0.125 / (double(w.FT) / F - 1)) : 200;
  w.GA = float(w.GA - K);
}

// FA follows the frequency alone and FC stays for both paths of a point, so
// their power ratios are remembered; GA differs with each path's screening.
void Engine::combineNoise() {
  double fa = memo.powerFA.get(frequencySlot(w.FT), memoKey(w.FA), [&] { return EXP(0.1 * LN10 * w.FA); });
  double fc = memo.powerFC.get(memoKey(w.FC), [&] { return EXP(0.1 * LN10 * w.FC); });
  double sum = fa + fc + EXP(0.1 * LN10 * w.GA);
  if (!std::isfinite(sum)) {
    // Noise values far beyond any real site (a local noise table can hold
    // any 16-bit number) overflow the power sum: the same logarithm, taken
    // relative to the largest term, stays finite.
    const double x[] = {0.1 * LN10 * w.FA, 0.1 * LN10 * w.FC, 0.1 * LN10 * w.GA};
    const double m = std::max({x[0], x[1], x[2]});
    w.FZ = float(m + LOG(EXP(x[0] - m) + EXP(x[1] - m) + EXP(x[2] - m)));
  } else {
    w.FZ = float(LOG(sum));
  }
  double bandwidth = memo.bandwidth.get(memoKey(p.RBW), [&] { return 10 * LOG(double(p.RBW)) / LN10 - 174; });
  w.FF = float(10.0 * w.FZ / LN10 + bandwidth);
}

// ---------------------------------------------------------------------------
// Losses of one path

// The losses of the low-angle (PASS 1) or the high-angle (PASS 2) path, in
// the order they are formed. The slant distance, the hop-count curves and the
// elevation terms stay the same for every frequency of a path and are
// remembered per path.
void Engine::pathLosses(bool high) {
  overMufLoss(high);
  const Slant& slant = slantDistance(high);
  distanceLoss(high, slant);
  const ElevationTerms& elevation = absorptionLoss(high);
  reflectionLosses(high, elevation);
  auroralLoss(high);
  focusingLoss(high);
  w.LP = float(double(w.LDIST) + w.LABS + w.LOMUF + w.LREF + w.AUR[high ? 2 : 1] + w.LFOC);
}

// The loss above the path's MUF and the circuit probability. There is no
// such loss below the MUF; a path in the E mode whose MUF is not the E
// layer's has none at any frequency, and a probability of 99 %.
void Engine::overMufLoss(bool high) {
  const double MUFp = high ? w.MUF2 : w.MUF1;
  const double FT = w.FT;
  float X = float((FT - MUFp) * (FT - MUFp) / MUFp);
  w.LOMUF = float(130 * double(X) / MUFp);
  w.PP = CINT(50 * EXP(-3.0 * X));
  if (w.EMODE == 0 || (w.EMODE == 1 && w.EMUF == w.MUF)) {
    if (FT < MUFp) {
      w.LOMUF = 0;
      w.PP = int16(100 - w.PP);
    }
  } else {
    w.PP = 99;
    w.LOMUF = 0;
  }
}

// Length of the ray over all NN hops, up to the reflection height and down
// again on each, km. Intermediate values are held as singles like every
// stored value; r - 1 is small, so the slant distance shows it in its last
// digits.
const Engine::Slant& Engine::slantDistance(bool high) {
  const int16 NN = w.NN;
  float h = w.EMODE == 0 ? w.HM[high ? 2 : 1] : E_HEIGHT;
  const Slant& slant = memo.slant[high].get(memoKey(h, NN, w.DIST), [&] {
    Slant sl;
    float r = float(double(h) / R_E + 1);
    float a = float(2.0 * NN * R_E);
    sl.SLANT = float(SQR(double(r) * r - 2 * COS(w.DIST / double(a)) * r + 1) * a);
    sl.S = float(sl.SLANT / 1000.0);
    sl.logS = LOG(sl.S);
    return sl;
  });
  w.SLANT = slant.SLANT;
  return slant;
}

// The distance loss over the slant distance S (thousands of km) at the
// frequency, with the fitted terms beyond the hop count's reach S0 and beyond
// 18 500 km.
void Engine::distanceLoss(bool high, const Slant& slant) {
  const int16 NN = w.NN;
  const float S = slant.S;
  const HopTerms& hops = memo.hops[high].get(memoKey(NN), [&] {
    HopTerms t;
    t.S0 = float(std::pow(double(NN), 1.2702) * 0.4896);
    t.K = float(7.5048 * LOG(double(NN)) + 0.7706);
    if (t.K < 1.5f) t.K = 1.5f;
    return t;
  });
  const float S0 = hops.S0, K = hops.K;
  float L0 = float(8.6426 * slant.logS + 58.1554 + 8.686 * logFT());
  float L1 = S > S0 ? float(-(double(S) - S0) * (double(S) - S0) / K) : 0;
  float L2 = S > 18.5f ? float(SQR(S - 18.5) * (S - 18.5) / 1.75) : 0;
  w.LDIST = float(double(L0) + L1 + L2);
}

// Absorption from the control points' indices, the gyro term of their
// geomagnetic latitudes and the elevation; returns the elevation terms, which
// the reflection losses read as well.
const Engine::ElevationTerms& Engine::absorptionLoss(bool high) {
  const int16 NN = w.NN;
  const double EL = high ? w.AE2 : w.AE1;
  const double FT = w.FT;
  double AIa = w.AI[high ? 3 : 1], AIb = w.AI[high ? 4 : 2], AIm = w.AI[5];
  w.AIM = float(longPath() ? (AIa + AIb + 4 * AIm) / 6 : (AIa + AIb + 2 * AIm) / 4);
  double sumGml = 0;  // gyro term from the geomagnetic latitudes of the path's points
  for (int k = high ? 3 : 1; k <= 5; ++k) sumGml += std::fabs(w.PTGMLD[k]);
  float FH = float(sumGml / (high ? 300 : 500) + 0.8);
  w.LABS = float(NN * 3660.0 * w.AIM);
  w.LABS = float(w.LABS / ((FH + FT) * (FH + FT)));
  w.LABS = float((p.AINDEX / 25.0 + 1) * w.LABS);
  const ElevationTerms& elevation = memo.elevation[high].get(memoKey(EL), [&] {
    double sinEL = SIN(EL);
    return ElevationTerms{EXP(2 * sinEL), std::pow(sinEL, 0.677), std::pow(EL * kDegreesPerRadian, -0.57)};
  });
  w.LABS = float(w.LABS / elevation.expTwoSin);
  return elevation;
}

// Ground reflections between the hops and the ionospheric loss of each hop;
// chordal hops, which skip the ground between reflections, have less of both.
void Engine::reflectionLosses(bool high, const ElevationTerms& elevation) {
  const int16 NN = w.NN;
  const double FT = w.FT;
  const bool chordal = chordalHop();
  float G = float(elevation.powSin * 8.476 - 0.43);
  float E1 = float(elevation.powEl * 0.068 * FT + 0.1);
  if (NN >= 3) G = float((NN - 2) * double(E1) + G);
  if (NN == 1) G = 0;
  if (high && NN > 1 && chordal) G = (NN == 2 || NN == 3) ? 0 : float(double(NN - 2) / NN * G);
  w.LION = float(w.EMODE == 1 ? NN * (25 / SQR(FT) * w.AIM + 3.2) : NN * 3.2);
  if (NN > 1 && chordal) w.LION = float(w.LION / 2.0);
  w.LREF = float(double(G) + w.LION);
}

// The auroral loss of the path from the auroral index summed along its track.
void Engine::auroralLoss(bool high) { w.AUR[high ? 2 : 1] = float(2.0 * w.NN * w.AUR[3] / 100 * 10); }

// The antipodal focusing term (negative: a gain) of paths near half the
// Earth's circumference, where the rays converge.
void Engine::focusingLoss(bool high) {
  const bool antipodal = antipodean();
  double DIST = w.DIST;
  if (!high) {
    w.LFOC = 0;
    if (DIST > FOCUSING_FROM) {
      float u = float(std::fabs(1 - 20000 / DIST));
      w.LFOC = float(u > 0.03162f ? memo.focusing.get(memoKey(u), [&] { return 20 * LOG(u) / LN10; }) : -30);
    }
    if (DIST > ANTIPODEAN_LINEAR_FROM && antipodal) w.LFOC = float(-9.542 - (DIST - ANTIPODEAN_LINEAR_FROM) / 800);
    if (!antipodal) w.LFOC = float(p.ANTIPODAL * double(w.LFOC) / 100);
  } else {
    w.LFOC = 0;
    if (DIST > FOCUSING_FROM && antipodal) {
      float x = float(DIST / 1000 - 10);
      w.LFOC = float(-double(x) * SQR(x));
      int pct = p.ANTIPODAL > 999 ? p.ANTIPODAL - 1000 : p.ANTIPODAL;
      w.LFOC = float(pct * double(w.LFOC) / 100);
    }
  }
}

// ---------------------------------------------------------------------------
// Signal, SNR and the two-path step

namespace {
double fieldStrengthOfLog(double logPOWER, double AGR, double LP) { return 10 * logPOWER / LN10 + 104.8 + AGR - LP; }
double receivedSignalOfLog(double FS, double logFT, double AGL) { return FS - 77.213 - 20 * logFT / LN10 + AGL; }
}  // namespace

// LOG(FT) enters the distance loss, the received signal and the noise of both
// paths: once per frequency of the chart's day.
double Engine::logFT() {
  return memo.logFT.get(frequencySlot(w.FT), memoKey(w.FT), [&] { return LOG(double(w.FT)); });
}

double Engine::logPOWER() {
  return memo.logPower.get(memoKey(p.POWER), [&] { return LOG(double(p.POWER)); });
}

void Engine::lowAnglePath() {
  pathLosses(false);
  antennaGains();
  w.FS = float(fieldStrengthOfLog(logPOWER(), w.AGR, w.LP));
  w.SS = float(receivedSignalOfLog(w.FS, logFT(), w.AGL));
  noiseStep();
  galacticScreening(w.FOF[1]);
  combineNoise();
  w.SN = float(double(w.SS) - w.FF);
  w.SS1 = w.SS;
  w.FS1 = w.FS;
  w.SN1 = w.SN;
  w.PP1 = w.PP;
}

// Relies on the low-angle evaluation just before: its noise levels, and the
// galactic level its screening already reduced.
void Engine::highAnglePath() {
  pathLosses(true);
  antennaGains();
  w.FS = float(fieldStrengthOfLog(logPOWER(), w.AGR, w.LP));
  w.SS = float(receivedSignalOfLog(w.FS, logFT(), w.AGL));
  galacticScreening(w.FOF[2]);
  combineNoise();
  w.SN = float(double(w.SS) - w.FF);
  w.SS2 = w.SS;
  w.FS2 = w.FS;
  w.SN2 = w.SN;
  w.PP2 = w.PP;
}

void Engine::twoPathStep(SymbolRule symbol) {
  lowAnglePath();
  if (w.PASS == 1) {
    ++w.NN;
    w.PASS = 2;
  }
  // NN is the high-angle count here, so the factor is one hop more than it.
  bool high = double(w.SKIPKM) * (w.NN + 1) / w.DIST < 1;
  if (high) {
    highAnglePath();
  } else {
    w.FS2 = w.SS2 = w.SN2 = kNotEvaluated;
  }
  w.FS = w.FS1 > w.FS2 ? w.FS1 : w.FS2;
  w.SN = w.SN1 > w.SN2 ? w.SN1 : w.SN2;
  w.SS = w.SS1 > w.SS2 ? w.SS1 : w.SS2;
  w.PP = high ? (w.PP1 > w.PP2 ? w.PP1 : w.PP2) : w.PP1;
  const PointSymbol rated = symbol(w, p);
  w.SR = rated.SR;
  w.DX = rated.DX;
  if (w.PASS == 2) {
    --w.NN;
    w.PASS = 1;
  }
}

}  // namespace orba
