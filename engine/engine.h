// The propagation engine: one set of working values and the steps that fill
// them. The steps take no arguments; each reads the prediction parameters and
// the values earlier steps left, and writes its own results, which keep their
// content until a step overwrites them. No I/O: the diagnostic listing is a
// hook that the interactive program installs (tui/).
//
// Legend: angles in radians unless a name ends in D; distances in km;
// frequencies in MHz; levels in dB (dBm for powers, dB above 1 uV/m for the
// field strength, dB above kT0b for noise). Control points k = 1..5 (1, 2 the
// low-angle path, 3, 4 the high-angle path, 5 the mid point) and track points
// k = 6..104 are counted from the remote end.
//
// Time and frequency being evaluated (FT, TD, HR, MN), the hop count NN and
// PASS live here, not in the parameters: the runners set them. HR and MN are
// working copies of the parameters' hour and minute, which the chart runner
// steps through the day while the parameters stay as the user left them.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/memo.h"
#include "engine/vector_trig.h"
#include "settings/params.h"

namespace orba {

// FS2, SS2 and SN2 of a point whose high-angle path was not evaluated (inside
// the skip zone).
inline constexpr float kNotEvaluated = -32000;

struct Work {
  // Time and frequency being evaluated (set by the runners)
  float FT = 0;     // frequency, MHz
  float TD = 0;     // time, hours GMT with fraction
  int16 HR = 0;     // hour GMT 0..23 read by the solar and noise steps
  int16 MN = 0;     // minute 0..59 read by the solar and noise steps
  int16 PASS = 1;   // 1 low-angle path, 2 high-angle path
  float CMUF = 0;   // MUF1 saved by the single calculation for the skip step, MHz
  float CFOF2 = 0;  // FOF(1) saved with CMUF, MHz

  // Path geometry
  float LLATR = 0, LLONR = 0, RLATR = 0, RLONR = 0;  // site coordinates, radians
  float LGML = 0;                                    // geomagnetic latitude of the local site, degrees
  float RGML = 0;                                    // geomagnetic latitude of the remote site, degrees
  float XD = 0;                                      // half difference of the latitudes (Napier's analogies)
  float XM = 0;                                      // half sum of the latitudes
  float YD = 0;                                      // half difference of the longitudes
  float QA = 0;                                      // half sum of the two site angles of the spherical triangle
  float QB = 0;                                      // half difference of those angles
  float GCA = 0;                                     // short-path central angle
  float GCAP = 0;                                    // central angle of the path in use (short or long)
  int16 LAZ = 0;                                     // azimuth at the local site toward the remote site, whole degrees
  int16 RAZ = 0;                                     // azimuth at the remote site toward the local site, whole degrees
  float DIST = 0;                                    // length of the path in use, km
  float AEE1 = 0;                                    // E-layer elevation for the E hop count
  float AEE2 = 0;                                    // E-layer elevation for one E hop more
  float HA = 0;                                      // F-layer reference height, km
  float HOPMAX = 0;                                  // longest F hop, km
  int16 NN = 0;                  // hop count of the path being evaluated (low-angle count between points)
  float AEF1 = 0;                // F-layer elevation for NN hops (low-angle path)
  float AEF2 = 0;                // F-layer elevation for NN + 1 hops (high-angle path)
  float AEC1 = 0, AEC2 = 0;      // hop-count work values (AEF1/AEF2 or AEE1/AEE2 on exit)
  float QC = 0, QD = 0;          // work values of QV
  float QV = 0;                  // azimuth at the remote site toward the local site, 0..2 pi
  float QR = 0, QS = 0, QT = 0;  // work values of the last path point computed
  float PTLAT[6] = {};           // latitude of control point k = 1..5
  float PTLON[105] = {};         // longitude of path point k = 1..104
  float PTGML[105] = {};         // geomagnetic latitude of path point k = 1..104
  float PTLATD[6] = {}, PTLOND[6] = {}, PTGMLD[6] = {};  // degree copies, k = 1..5

  // Sun and absorption (solar step)
  float DECL = 0;     // solar declination
  float GHA = 0;      // Greenwich hour angle of the sun (west longitude of the sub-solar point)
  float CHI[6] = {};  // zenith angle of point k; CHI(1), CHI(2) the larger of each pair on exit
  float AI[6] = {};   // absorption index of control point k
  float AUR[4] = {};  // AUR(1), AUR(2) auroral loss of the low/high path, dB; AUR(3) auroral index

  // F2 and E layers, MUF and mode
  float MUF1 = 0, MUF2 = 0;    // F2 MUF of the low-angle and of the high-angle path, MHz
  float FOF[3] = {};           // foF2 of the control point that gave MUF1 / MUF2, MHz
  float HM[3] = {};            // reflection height of that point, km
  float XFP[3] = {};           // solar zenith angle of that point, degrees
  float EMUF1 = 0, EMUF2 = 0;  // E-layer MUF of the low-angle and of the high-angle path, MHz
  float foE = 0;               // path E critical frequency, MHz
  float EMUF = 0;              // path E-layer MUF, MHz
  float FECO = 0;              // E-layer cut-off frequency for F-layer rays, MHz
  float foF2 = 0;              // path F2 critical frequency, MHz
  float MUF = 0;               // path MUF, MHz
  float XF = 0;                // zenith angle belonging to the path MUF, degrees
  int16 EMODE = 0;             // 1 E-layer mode, 0 F-layer mode
  float AE1 = 0, AE2 = 0;      // elevation of the chosen mode, low-angle and high-angle path
  int16 EBLOCK = 0;            // 1 when F mode is in use and FT is below FECO
  int16 SKIPKM = 0;            // skip distance, km

  // Antennas
  float ELD = 0;  // elevation of the path being evaluated, degrees
  float AGL = 0;  // local (receiving) antenna gain, dBi
  float AGR = 0;  // remote (transmitting) antenna gain, dBi

  // Noise at the local site
  float FC = 0;  // atmospheric noise, dB above kT0b
  float FA = 0;  // man-made noise, dB above kT0b
  float GA = 0;  // galactic noise (after screening), dB above kT0b
  float FZ = 0;  // natural logarithm of the summed noise power ratios
  float FF = 0;  // total noise power in the receiver bandwidth, dBm

  // Losses of the path last evaluated
  float LOMUF = 0;  // over-MUF loss, dB
  float SLANT = 0;  // slant (ray) distance, km
  float LDIST = 0;  // distance loss, dB
  float AIM = 0;    // mean absorption index
  float LABS = 0;   // absorption loss, dB
  float LION = 0;   // per-hop ionospheric loss, dB
  float LREF = 0;   // reflection loss (ground reflections plus LION), dB
  float LFOC = 0;   // antipodal focusing term, dB (0 or negative)
  float LP = 0;     // total path loss, dB
  float LAU = 0;    // listed only; no step sets it
  float LTER = 0;   // listed only; always 0

  // Signal, SNR and rating
  float FS = 0, SS = 0, SN = 0;     // field strength dBuV/m, signal dBm, SNR dB
  float FS1 = 0, SS1 = 0, SN1 = 0;  // the same for the low-angle path
  float FS2 = 0, SS2 = 0, SN2 = 0;  // the same for the high-angle path; kNotEvaluated when not evaluated
  int16 PP = 0, PP1 = 0, PP2 = 0;   // circuit probability, per cent: last formed, low, high
  int16 SR = 0;                     // rating in display units (6 dB per S-unit or 10 dB)
  int16 DX = 0;                     // chart character code, plus 100 for a multipath point
};

// Amplitude A(j) and latitude envelope L(j) of the 26 diurnal terms of the F2
// critical-frequency formula: they depend on the point's modified latitude,
// season and sunspot number, not on the local time.
struct F2Terms {
  double A[27] = {};
  double L[27] = {};
};

// Elevation part of an antenna's gain, formed once for each elevation.
struct AntennaPattern {
  double c4 = 0;    // weight of the height term (COS(E)^4)
  double base = 0;  // gain without the height term, dBi
  double span = 0;  // feet times MHz at which the height term is 0 dB; 0 when there is none
};

// One F2 point model run: the layer values at one control point.
struct F2Point {
  float foF2 = 0;    // critical frequency after the storm factor, MHz
  float hm = 0;      // reflection height, km
  float zenith = 0;  // solar zenith angle, degrees
  float MUF = 0;     // MHz
};

// Which MUF and foF2 the skip step forms the skip distance from.
enum class SkipFrom : std::uint8_t {
  PathMuf,      // the path's, as the E step left them
  LowAngleMuf,  // CMUF and CFOF2: the low-angle path's, as the single calculation saved them
};

// The rating SR (in display units) and character code DX of a point, as a
// presentation rates it from the point's working values. The two-path step is
// handed the rule; the engine itself forms no symbol.
struct PointSymbol {
  int16 SR = 0;
  int16 DX = ' ';
};
using SymbolRule = PointSymbol (*)(const Work& w, const Params& p);

class Engine {
 public:
  explicit Engine(const Params& params) : p(params) {}

  const Params& params() const { return p; }

  Work w;
  // Whether the track points' sines, cosines and arctangents come from the
  // vector functions (where their results are certain to give the same
  // singles) or all from the scalar ones; the results are the same either
  // way. The first batches of a process, and every batch without libmvec,
  // take the scalar ones (vectorTrigWorthwhile).
  bool vectorTrig = true;
  // Track points formed on the vector path, and those of them formed again
  // from the scalar functions (path set-up and auroral index alike).
  struct TrigCounts {
    std::uint64_t points = 0, fallbacks = 0;
  } trigCounts;
  // Called by the path set-up after the five control points and before the
  // track points; the diagnostic listing plugs in here.
  std::function<void(Engine&)> listingHook;
  // A factor on the F2 critical frequency (and so the MUF) of control point
  // k = 1..4, which a now-cast fills from measured soundings. Empty, as in
  // every prediction without one, it is never called.
  std::function<double(const Engine&, int k)> f2Correction;

  // Steps, in the order the runners call them.
  void shortPathSetup();
  void longPathSetup();
  void pathSetup();  // long path when SPMODES characters 5-6 are "XL", else short
  void solarStep();
  void f2MufStep();
  void eStep();
  void noiseStep();
  void skipStep(SkipFrom from);
  void lowAnglePath();   // PASS 1, NN the low-angle hop count
  void highAnglePath();  // PASS 2, NN one higher
  // Both paths of a point, the better of each value, and SR and DX as the
  // rule rates them.
  void twoPathStep(SymbolRule symbol);

  // Parts of the steps, open for the tests.
  void ePoint(int k, float& chi, float aE, float aF);
  void absorptionIndex(int k);
  void pathLosses(bool highAngle);
  void antennaGains();
  void galacticScreening(float F);
  void combineNoise();

  // Transmitter power in dBm, formed from POWER whenever it is shown.
  float LPWR() const;

  bool longPath() const;  // the parameters' special modes
  bool chordalHop() const;
  bool antipodean() const;

  // The sines and cosines of a path that every point of it reads.
  struct PathTerms {
    double cosQVcosRLAT = 0;  // COS(QV) * COS(RLATR)
    double sinRLAT = 0, cosRLAT = 0, sinQV = 0;
  };

 private:
  const Params& p;

  void hopCount(float K, bool limitHopLength);
  void pathPoint(int k, double fraction, bool longPath, const PathTerms& t);
  void storePathPoint(int k, float lat, float lon, float gml);
  void pathPoints(bool longPath);                             // control points, listing hook, track points
  void trackPointsVector(bool longPath, const PathTerms& t);  // the track points, k = 6..104
  void fLayerHops(bool longPath);                             // F hops, remote bearing and path points of a set-up
  F2Point f2Point(int k, float elevation, double R) const;
  void correctF2(F2Point& f, int k) const;  // by f2Correction
  void auroralIndex();

  double logFT();                                                            // LOG(FT) of the frequency as it stands
  double logPOWER();                                                         // LOG(POWER)
  double antennaGainAt(int end, const std::string& type, float E, float H);  // end 0 local, 1 remote

  // Sub-results the steps form again and again with the same inputs (the
  // same hour for every frequency of a chart row, the same frequency in every
  // hour, the same elevation on every frequency). Each is keyed on the bits of
  // every input its formula reads (memo.h), so a step still reads the
  // parameters and working values as they stand; the memos only save time.
  struct ELayers {
    float lowFoE = 0, highFoE = 0, EMUF1 = 0, EMUF2 = 0, FECO1 = 0, FECO = 0;
  };
  struct F2Site {  // the hour-independent part of the F2 point model
    float lm = 0, E = 0, S = 0, W = 0, q = 0;
    double sunSin = 0, sunCos = 0;  // SIN(phi)*SIN(delta), COS(phi)*COS(delta)
    F2Terms terms;
  };
  struct F2Season {  // the part of every F2 site that follows the date, sunspots and A index alone
    float M = 0, E = 0;
    double sinDelta = 0, cosDelta = 0;  // SIN, COS of the solar declination
    double storm = 0;                   // 1 - EXP(-A/400)
    float S[2] = {}, W[2] = {};         // the season's weights, north and south
    F2Terms amplitudes[2];              // the terms' amplitudes A of each (their L unset)
  };
  struct Slant {
    float SLANT = 0, S = 0;
    double logS = 0;
  };
  struct HopTerms {
    float S0 = 0, K = 0;
  };
  struct ElevationTerms {
    double expTwoSin = 0, powSin = 0, powEl = 0;
  };
  struct SolarTime {
    float DECL = 0, GHA = 0;
  };
  struct NoiseHour {
    int column = 1;
    float Q3 = 0, Wt = 0, M = 0;
  };
  struct NoiseFrequency {
    float LF = 0, X = 0, Q1 = 0, Q2 = 0, P = 0;
    double expV = 0;
  };
  struct Memos {
    MemoTable<4, SolarTime> solarTime;  // by hour
    Memo<2, float> localGml;            // LGML
    Memo<12, ELayers> eLayers;          // the E step's layer values of the four points
    Memo<7, F2Site> f2Site[6];          // by control point
    Memo<4, F2Season> f2Season;
    Memo<3, Slant> slant[2];  // low, high path
    Memo<1, HopTerms> hops[2];
    Memo<1, ElevationTerms> elevation[2];
    Memo<1, double> focusing;               // 20*LOG10 of the antipodal distance term
    Memo<1, float> skipHop;                 // skip-distance curve of the hop length
    Memo<2, AntennaPattern> pattern[2][2];  // by end and path
    MemoTable<3, double> heightTerm[2];     // LOG(H * FT / span) by end, per frequency
    MemoTable<1, double> logFT;
    Memo<1, double> logPower;
    Memo<2, NoiseHour> noiseHour;
    MemoTable<2, NoiseFrequency> noiseFrequency;
    MemoTable<1, double> powerFA;  // noise power ratios EXP(0.1*LN10*x) of FA and FC
    Memo<1, double> powerFC;
    Memo<1, double> bandwidth;  // 10*LOG10(RBW) - 174
  };
  mutable Memos memo;  // mutable: f2Point is a const part of a step
  F2Site f2SiteOf(int k, double R) const;
  F2Season f2SeasonOf(double R) const;
  ELayers eLayersOf();

  // The losses of one path (pathLosses), in the order they are formed; high
  // is the high-angle path.
  void overMufLoss(bool high);                                        // LOMUF and the probability PP
  const Slant& slantDistance(bool high);                              // SLANT
  void distanceLoss(bool high, const Slant& slant);                   // LDIST
  const ElevationTerms& absorptionLoss(bool high);                    // AIM and LABS
  void reflectionLosses(bool high, const ElevationTerms& elevation);  // LION and LREF
  void auroralLoss(bool high);                                        // AUR1 or AUR2
  void focusingLoss(bool high);                                       // LFOC
};

// Helpers named as the formulas use them.
float FNACS(double arg);                                // clamped arccosine, 0..pi
float FNSSN(double F);                                  // sunspot number from the 10.7 cm flux, rounded half to even
double SGN(double x);                                   // -1, 0 or +1
double geomagneticLatitude(double phi, double lambda);  // radians
// The two in parts, around the C library's function each reads: FNACS(x) is
// arccosineOf(ATN(arccosineTangent(x))), geomagneticLatitude(phi, lambda) is
// geomagneticOf(phi, SIN(geomagneticArgument(lambda))), and geomagneticOf is
// foldedLatitude(geomagneticUnfolded(...)).
double arccosineTangent(double arg);
float arccosineOf(double atnOfTangent);
double geomagneticArgument(double lambda);
float geomagneticOf(double phi, double sinArgument);
float geomagneticUnfolded(double phi, double sinArgument);
float foldedLatitude(float g);
double f2CriticalFrequency(double lm, double phi, double T, double S, double W, double R, double E);
// The same in two parts, for lm below the polar cap: the terms of the point
// and season, then their diurnal sum at local time T.
F2Terms f2Terms(double lm, double S, double W, double R);
// The same in two parts, the amplitudes A (which do not read lm) and the
// latitude envelopes L, each written into t.
void f2Amplitudes(F2Terms& t, double S, double W, double R);
void f2Envelopes(F2Terms& t, double lm, double S, double W, double R);
double f2Diurnal(const F2Terms& terms, double T, double S, double W, double R, double E);
double antennaGain(const std::string& type, double E, double H, double FT);  // E in degrees
// The same in two parts: the elevation part, then the gain with the height
// term LOG(H * FT / span).
AntennaPattern antennaPattern(const std::string& type, double E);
double antennaGain(const AntennaPattern& a, double heightTerm);
int16 noiseSeasonDay(int16 DOY, float LLAT);           // day of the local season (south: half a year on)
float noiseLocalTime(int16 HR, int16 MN, float LLON);  // local time 0..24 h at the local site
int noiseColumn(float T, int16 D);                     // noise table column 1..24: season and 4-hour block

}  // namespace orba
