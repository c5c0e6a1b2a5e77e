// The F2-layer critical frequency of one control point: a sum of 26 diurnal
// terms (cosine of a phase, times a latitude envelope, times an amplitude of
// season and sunspot number), and a short formula for the polar cap. The
// amplitudes and envelopes are formed apart from the phases, as they stay the
// same for a point through the day.
#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/constants.h"
#include "engine/engine.h"
#include "engine/vector_trig.h"

namespace orba {

namespace {

// The power of each envelope (L(1) is a root, L(7) a power of a sine).
constexpr int kEnvelopePower[27] = {0,  0,  24, 48, 48, 64, 16, 64, 24, 48, 64, 16, 48, 48,
                                    48, 48, 64, 64, 64, 48, 48, 64, 64, 64, 64, 24, 48};

double cosd(double x) { return std::cos(x * kRadiansPerDegree); }
double sind(double x) { return std::sin(x * kRadiansPerDegree); }

// The cosines of the two phase limits, formed once: most phases of the day
// stand at their limit.
double cosdOfLimit(double limit) {
  static const double at60 = cosd(60), at89 = cosd(89);
  if (limit == 60) return at60;
  if (limit == 89) return at89;
  return cosd(limit);
}

// A(j) * COS(H) with the phase H limited to +-limit degrees.
double term(double H, double limit, const F2Terms& t, int j) {
  double c = std::fabs(H) > limit ? cosdOfLimit(limit) : cosd(H);
  return t.A[j] * c;
}

// The sum of the terms A(j) * COS(H) * L(j), p the first two factors, in the
// formula's groups and order.
double f2Sum(const double* p, const double* L, double W, double E) {
  double G1 = 0;
  for (int j = 1; j <= 11; ++j) G1 += p[j] * L[j];
  double G2 = 0;
  for (int j = 12; j <= 20; ++j) G2 += p[j] * L[j];
  double G3 = 0;
  if (W != 0)  // winter terms
    for (int j = 21; j <= 26; ++j) G3 += p[j] * L[j];
  return (G1 + G2 + W * G3) * E;
}

}  // namespace

// lm modified latitude (degrees, >= 0), phi latitude (degrees), T local time
// (hours 0..24), S and W summer and winter weights, R sunspot number, E annual
// factor. Result foF2 in MHz before the storm factor.
double f2CriticalFrequency(double lm, double phi, double T, double S, double W, double R, double E) {
  if (lm >= POLAR_CAP_LATITUDE) {  // polar cap
    double aphi = std::fabs(phi);
    double P1 = (1.1 * S - 0.3 * W + 3) * (1 + R / (230 * S - 5 * W + 150));
    double P2 = (3.1 * (1 - S) + 1.7 * W) * (1 - R / (40 * W + 210)) / (95 - aphi) - S / ((95 - aphi) * 100) * R;
    double P3 = (0.04 - 0.02 * S + 0.01 * W) * (1 + R / (1185 * S - 100 * W + 315)) * (90 - aphi) *
                sind(15 * (T - 7.5 + (0.5 * S - 0.5 * W) - (1 - W) / (50 * S + 100) * R));
    double P4 = (0.005 * S + 0.02 * W * (1 + R / 150)) * (90 - aphi) * sind(30 * (T - 8 - 2 * W + R / 150));
    return (P1 + P2 + P3 + P4) * E;
  }
  return f2Diurnal(f2Terms(lm, S, W, R), T, S, W, R, E);
}

// Amplitudes and envelopes of the terms, numbered in the order of the sum.
F2Terms f2Terms(double lm, double S, double W, double R) {
  F2Terms t;
  f2Amplitudes(t, S, W, R);
  f2Envelopes(t, lm, S, W, R);
  return t;
}

void f2Amplitudes(F2Terms& t, double S, double W, double R) {
  double* A = t.A;
  A[1] = (6.5 - 0.5 * W) * (1 + R / (200 * S + 170 + 15 * W));
  A[2] = (2.3 - 1.1 * S + 0.2 * W) * (1 + R / (400 - 320 * S - 225 * W));
  A[3] = (4.6 - 2.6 * S - 1.3 * W) * (1 - (1 - S - 7 * W / 5) * R / 600);
  A[4] = (3.3 - 0.2 * S + 0.8 * W) * (1 + R / (290 - 15 * S - 130 * W));
  A[5] = (2.6 - 4.7 * S - 1.6 * W) * (1 + (1 - 17 * S / 5) / (180 - 130 * W) * R);
  A[6] = -(1.1 * S + 1.3 + 0.2 * W) * (1 - R / (130 * S + 170 + 1490 * W));
  A[7] = (0.1 * S - 0.1 * W + 1.3) * (1 + (1 - 4 * S / 3) / (170 - 85 * W) * R);
  A[8] = (1 - S - W) * (1 + R / 70) * 0.8;
  A[9] = (1 - S - W) * R / 60;
  A[10] = -S * (1 - R / 150) * 1.3;
  A[11] = R * W / 33;
  A[12] = -R * (1 - S) / 150 + (R / 175 + 1) * W * 0.8;
  A[13] = -S * (1 - R / 600) * 0.8;
  A[14] = (R / 300 + 1) * S * 0.5 + W * R / 250;
  A[15] = -R * (1 - S - 2 * W) / 160;
  A[16] = -R * (1 - S - W) / 150;
  A[17] = (1 - S + W / 4) * (1 - R / (48 - 18 * W)) * (-0.4);
  A[18] = -0.6 * S + W * R / 100;
  A[19] = (1 - 13 * S / 3 - W) * ((1 - 8 * S / 5) * R / 150 + 1) * 0.3;
  A[20] = (1 - S - W) * (1 - R / 65) * (-0.5);
  if (W != 0) {  // winter terms
    A[21] = -0.4 * R / 250 - 0.4;
    A[22] = -0.5 * R / 150 - 0.5;
    A[23] = 0.6 * R / 175 + 0.6;
    A[24] = 0.2 * R / 75 + 0.2;
    A[25] = -0.7 * R / 450 - 0.7;
    A[26] = -0.6 * R / 300 - 0.6;
  }
}

// The arguments of the latitude envelopes, degrees: L(1) = SQR(COS(x1)),
// L(7) = SIN(x7)^64, every other L(j) = COS(xj)^kEnvelopePower[j]; the
// winter terms (21 to 26) only when W is not 0.
void envelopeArguments(double* x, double lm, double S, double W, double R) {
  x[1] = lm - 5 * S + 5 * W;
  x[2] = lm - 4 + 4 * S - W - R * W / 30;
  x[3] = lm - 15 + 3 * W - (S / 12 + W / 150) * R;
  x[4] = lm - 3 - 10 * S - (1 - 6 * S / 5) / (5 * W + 15) * R;
  x[5] = lm - 3 - 4 * S - W - R / (75 - 50 * S - 15 * W);
  x[6] = lm - 8 + 6 * S - 2 * W - (1 - 2 * S) / (75 - 65 * W) * R;
  x[7] = lm + 13 + 2 * S - 2 * W;
  x[8] = lm - 25 - R / 15;
  x[9] = lm - 18;
  x[10] = lm;
  x[11] = lm - 52;
  x[12] = lm - 20 - 2 * W + (1 - 33 * W / 13) * R / 20;
  x[13] = lm - 47 - R / 40;
  x[14] = lm - 27 + 7 * W + (1 - 11 * W / 6) * R / 25;
  x[15] = lm - 45 + 3 * W;
  x[16] = lm - 6 + R / 17;
  x[17] = lm - 15 - 5 * W + R / (25 - 10 * W);
  x[18] = lm - 70 + 5 * W;
  x[19] = lm - 32 - 6 * S - R * S / 15;
  x[20] = lm - 55 - R / 75;
  if (W != 0) {
    x[21] = lm - 60 + R / 30;
    x[22] = lm - 68;
    x[23] = lm - 27 - R / 50;
    x[24] = lm - 70;
    x[25] = lm - 52 + R / 15;
    x[26] = lm - 57 + R / 15;
  }
}

void f2Envelopes(F2Terms& t, double lm, double S, double W, double R) {
  double x[27] = {};
  envelopeArguments(x, lm, S, W, R);
  t.L[1] = std::sqrt(cosd(x[1]));
  t.L[7] = std::pow(sind(x[7]), kEnvelopePower[7]);
  for (int j = 2; j <= (W != 0 ? 26 : 20); ++j)
    if (j != 7) t.L[j] = std::pow(cosd(x[j]), kEnvelopePower[j]);
  t.bounded = false;
}

namespace {

// x^n for the envelopes' powers, by squaring: within n units of 2^-53 of x^n
// (each product within one, and a squaring doubles what its factor carried).
double wholePower(double x, int n) {
  const double x2 = x * x, x4 = x2 * x2, x8 = x4 * x4, x16 = x8 * x8;
  switch (n) {
    case 16: return x16;
    case 24: return x16 * x8;
    case 48: return (x16 * x16) * x16;
    default:  // 64
      return (x16 * x16) * (x16 * x16);
  }
}

}  // namespace

// The envelopes from the vector functions, each as the least and greatest
// value the scalar formula can give: the scalar COS or SIN lies within
// kVectorTrigSlack of the vector result (vector_trig.h), pow and SQR within
// one unit in the last place of the true power and root, the power by
// squaring within 64 units of 2^-53; 2^-44 of the value on either side holds
// all of them. False (t as it was) where a cosine is too near 0, or its
// interval holds 0, for the bounds to hold.
bool f2EnvelopeBounds(F2Terms& t, double lm, double S, double W, double R) {
  double x[27] = {};
  envelopeArguments(x, lm, S, W, R);
  constexpr int kLanes = 28;  // the 26 envelopes, a multiple of 4
  alignas(32) double arg[kLanes], value[kLanes], sine[4], sineArg[4];
  for (int i = 0; i < kLanes; ++i) arg[i] = (i < 26 ? x[i + 1] : x[1]) * kRadiansPerDegree;
  for (double& a : sineArg) a = x[7] * kRadiansPerDegree;
  vectorCos(arg, value, kLanes);
  vectorSin(sineArg, sine, 4);
  value[6] = sine[0];
  double lo[27] = {}, hi[27] = {};
  const int last = W != 0 ? 26 : 20;
  for (int j = 1; j <= last; ++j) {
    const double v = value[j - 1], m = std::fabs(v);
    if (!(m > 0x1p-14 && m < 2)) return false;
    const double a = m - m * kVectorTrigSlack, b = m + m * kVectorTrigSlack;  // |COS| or |SIN| lies between
    if (j == 1) {
      if (v < 0) return false;
      lo[j] = std::sqrt(a) * (1 - 0x1p-44);
      hi[j] = std::sqrt(b) * (1 + 0x1p-44);
    } else {
      lo[j] = wholePower(a, kEnvelopePower[j]) * (1 - 0x1p-44);
      hi[j] = wholePower(b, kEnvelopePower[j]) * (1 + 0x1p-44);
      if (!(lo[j] > 0x1p-900)) return false;
    }
  }
  for (int j = 1; j <= 26; ++j) {
    t.L[j] = lo[j];
    t.Lhi[j] = hi[j];
  }
  t.bounded = true;
  return true;
}

// The products A(j) * COS(H) of the terms at local time T (the winter terms
// only when W is not 0).
static void f2Products(double* p, const F2Terms& t, double T, double S, double W, double R) {
  double T1 = T < 5 ? T + 24 : T;
  double T2 = T < S - 3 * W + 15 ? T + 24 : T;

  p[1] = term((T1 - 14 - 2 * S + 2 * W - R / (200 - 50 * S - 50 * W)) * (7 - 3 * S + 4 * W - R / (150 - 75 * W)), 60, t,
              1);
  p[2] = term((T1 - 8.5 - R * S / 125) * (30 - R * S / 30), 89, t, 2);
  p[3] = term((8 * S - W - (1 - 4 * W) / (150 - 138 * S) * R + 18) *
                  (T1 - 14.5 + 1.3 * S + 0.2 * W + R / (25 * S + 75 + 100 * W)),
              89, t, 3);
  p[4] = term((8 * S - W - R / (50 - 35 * S + 100 * W) + 18) *
                  (T1 - 19 + 2.2 * S + 0.2 * W - (1 - 5 * S / 3) / (10 * W + 100) * R),
              89, t, 4);
  p[5] = term(
      (10 * W - R / (75 - 35 * S - 57 * W) + 26) * (T1 - 24 + 0.3 * S - 0.2 * W - (1 - 2 * S) / (200 - 100 * W) * R),
      89, t, 5);
  p[6] =
      term((T2 - 28.9 + 0.2 * S + 0.2 * W - R * (1 - 7 * S / 3 - 2 * W) / 600) * (9 * W + 36 + R * S / 25), 89, t, 6);
  p[7] = term((7 - 0.5 * S - 2 * W + (1 - S) / (10 * W + 50) * R) * (T2 - 26.5 - 1.5 * S + 3.5 * W - R * W / 75), 89, t,
              7);
  p[8] = term(13 * T1 - 156, 89, t, 8);
  p[9] = term((T2 - 23 - R / 100) * (R / 75 + 20), 89, t, 9);
  p[10] = term(36 * T2 - 936, 89, t, 10);
  p[11] = term((T1 - 13 + R / 300) * (R / 75 + 15), 89, t, 11);

  p[12] = term((60 - 24 * W - R / (20 * W + 10)) * (T1 - 10.5 + 1.5 * W + (1 - 2 * W) * R / 300), 89, t, 12);
  p[13] = term((T1 - 15) * (18 - R / 75), 89, t, 13);
  p[14] = term((T1 - 18.5 - 0.5 * W - R * W / 150) * (15 * W + 30), 89, t, 14);
  p[15] = term((T1 - 20 + W - (1 - 2 * W) * R / 100) * (45 - (1 - W) * R / 15), 89, t, 15);
  p[16] = term(22 * T1 - 451, 89, t, 16);
  p[17] = term((T1 - 22 - W + R / 150) * (45 - 27 * W + R * W / 10), 89, t, 17);
  p[18] = term((T1 - 22 - 2 * W - (1 - W) * R / 75) * ((1 - W) * R / 30 + 20), 89, t, 18);
  p[19] = term((30 - 8 * S - (7 * S / 5 + 1) * R / 30) * (T2 - 24 - 1.5 * S - (1 - 2 * S) * R / 75), 89, t, 19);
  p[20] = term((T2 - 26.5 + R / 150) * (R / 15 + 22), 89, t, 20);

  if (W != 0) {  // winter terms
    p[21] = term(45 * T1 - 382.5, 89, t, 21);
    p[22] = term((T1 - 9.5) * (R / 15 + 20), 89, t, 22);
    p[23] = term((T1 - 15 - R / 35) * (22 - R / 50), 89, t, 23);
    p[24] = term((T1 - 17.5 - R / 100) * 45, 89, t, 24);
    p[25] = term((T1 - 19 - R / 75) * (R / 75 + 20), 89, t, 25);
    p[26] = term(45 * T2 - 1305, 89, t, 26);
  }
}

double f2Diurnal(const F2Terms& t, double T, double S, double W, double R, double E) {
  double p[27] = {};
  f2Products(p, t, T, S, W, R);
  return f2Sum(p, t.L, W, E);
}

bool f2DiurnalSettled(const F2Terms& t, double T, double S, double W, double R, double E, float& fo) {
  double p[27] = {};
  f2Products(p, t, T, S, W, R);
  // Each product of the sum rounds monotonically in its envelope, rising
  // where A(j) * COS(H) is positive, and each sum in its terms (W and E are
  // not negative): the least envelopes where it rises give the least sum.
  double least[27] = {}, most[27] = {};
  for (int j = 1; j <= 26; ++j) {
    least[j] = p[j] >= 0 ? t.L[j] : t.Lhi[j];
    most[j] = p[j] >= 0 ? t.Lhi[j] : t.L[j];
  }
  const float a = float(f2Sum(p, least, W, E)), b = float(f2Sum(p, most, W, E));
  if (std::bit_cast<std::uint32_t>(a) != std::bit_cast<std::uint32_t>(b)) return false;
  fo = a;
  return true;
}

}  // namespace orba
