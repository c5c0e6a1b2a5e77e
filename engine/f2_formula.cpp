// The F2-layer critical frequency of one control point: a sum of 26 diurnal
// terms (cosine of a phase, times a latitude envelope, times an amplitude of
// season and sunspot number), and a short formula for the polar cap. The
// amplitudes and envelopes are formed apart from the phases, as they stay the
// same for a point through the day.
#include <cmath>

#include "engine/constants.h"
#include "engine/engine.h"

namespace orba {

namespace {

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

// A(j) * COS(H) * L(j) with the phase H limited to +-limit degrees.
double term(double H, double limit, const F2Terms& t, int j) {
  double c = std::fabs(H) > limit ? cosdOfLimit(limit) : cosd(H);
  return t.A[j] * c * t.L[j];
}

// Latitude envelope: COS(x)^n, x in degrees.
double env(double x, int n) { return std::pow(cosd(x), n); }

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

void f2Envelopes(F2Terms& t, double lm, double S, double W, double R) {
  double* L = t.L;
  L[1] = std::sqrt(cosd(lm - 5 * S + 5 * W));
  L[2] = env(lm - 4 + 4 * S - W - R * W / 30, 24);
  L[3] = env(lm - 15 + 3 * W - (S / 12 + W / 150) * R, 48);
  L[4] = env(lm - 3 - 10 * S - (1 - 6 * S / 5) / (5 * W + 15) * R, 48);
  L[5] = env(lm - 3 - 4 * S - W - R / (75 - 50 * S - 15 * W), 64);
  L[6] = env(lm - 8 + 6 * S - 2 * W - (1 - 2 * S) / (75 - 65 * W) * R, 16);
  L[7] = std::pow(sind(lm + 13 + 2 * S - 2 * W), 64);
  L[8] = env(lm - 25 - R / 15, 24);
  L[9] = env(lm - 18, 48);
  L[10] = env(lm, 64);
  L[11] = env(lm - 52, 16);
  L[12] = env(lm - 20 - 2 * W + (1 - 33 * W / 13) * R / 20, 48);
  L[13] = env(lm - 47 - R / 40, 48);
  L[14] = env(lm - 27 + 7 * W + (1 - 11 * W / 6) * R / 25, 48);
  L[15] = env(lm - 45 + 3 * W, 48);
  L[16] = env(lm - 6 + R / 17, 64);
  L[17] = env(lm - 15 - 5 * W + R / (25 - 10 * W), 64);
  L[18] = env(lm - 70 + 5 * W, 64);
  L[19] = env(lm - 32 - 6 * S - R * S / 15, 48);
  L[20] = env(lm - 55 - R / 75, 48);
  if (W != 0) {  // winter terms
    L[21] = env(lm - 60 + R / 30, 64);
    L[22] = env(lm - 68, 64);
    L[23] = env(lm - 27 - R / 50, 64);
    L[24] = env(lm - 70, 64);
    L[25] = env(lm - 52 + R / 15, 24);
    L[26] = env(lm - 57 + R / 15, 48);
  }
}

// The sum of the terms: their phases at local time T.
double f2Diurnal(const F2Terms& t, double T, double S, double W, double R, double E) {
  double T1 = T < 5 ? T + 24 : T;
  double T2 = T < S - 3 * W + 15 ? T + 24 : T;

  double G1 = 0;
  G1 += term((T1 - 14 - 2 * S + 2 * W - R / (200 - 50 * S - 50 * W)) * (7 - 3 * S + 4 * W - R / (150 - 75 * W)), 60, t,
             1);
  G1 += term((T1 - 8.5 - R * S / 125) * (30 - R * S / 30), 89, t, 2);
  G1 += term((8 * S - W - (1 - 4 * W) / (150 - 138 * S) * R + 18) *
                 (T1 - 14.5 + 1.3 * S + 0.2 * W + R / (25 * S + 75 + 100 * W)),
             89, t, 3);
  G1 += term((8 * S - W - R / (50 - 35 * S + 100 * W) + 18) *
                 (T1 - 19 + 2.2 * S + 0.2 * W - (1 - 5 * S / 3) / (10 * W + 100) * R),
             89, t, 4);
  G1 += term(
      (10 * W - R / (75 - 35 * S - 57 * W) + 26) * (T1 - 24 + 0.3 * S - 0.2 * W - (1 - 2 * S) / (200 - 100 * W) * R),
      89, t, 5);
  G1 += term((T2 - 28.9 + 0.2 * S + 0.2 * W - R * (1 - 7 * S / 3 - 2 * W) / 600) * (9 * W + 36 + R * S / 25), 89, t, 6);
  G1 += term((7 - 0.5 * S - 2 * W + (1 - S) / (10 * W + 50) * R) * (T2 - 26.5 - 1.5 * S + 3.5 * W - R * W / 75), 89, t,
             7);
  G1 += term(13 * T1 - 156, 89, t, 8);
  G1 += term((T2 - 23 - R / 100) * (R / 75 + 20), 89, t, 9);
  G1 += term(36 * T2 - 936, 89, t, 10);
  G1 += term((T1 - 13 + R / 300) * (R / 75 + 15), 89, t, 11);

  double G2 = 0;
  G2 += term((60 - 24 * W - R / (20 * W + 10)) * (T1 - 10.5 + 1.5 * W + (1 - 2 * W) * R / 300), 89, t, 12);
  G2 += term((T1 - 15) * (18 - R / 75), 89, t, 13);
  G2 += term((T1 - 18.5 - 0.5 * W - R * W / 150) * (15 * W + 30), 89, t, 14);
  G2 += term((T1 - 20 + W - (1 - 2 * W) * R / 100) * (45 - (1 - W) * R / 15), 89, t, 15);
  G2 += term(22 * T1 - 451, 89, t, 16);
  G2 += term((T1 - 22 - W + R / 150) * (45 - 27 * W + R * W / 10), 89, t, 17);
  G2 += term((T1 - 22 - 2 * W - (1 - W) * R / 75) * ((1 - W) * R / 30 + 20), 89, t, 18);
  G2 += term((30 - 8 * S - (7 * S / 5 + 1) * R / 30) * (T2 - 24 - 1.5 * S - (1 - 2 * S) * R / 75), 89, t, 19);
  G2 += term((T2 - 26.5 + R / 150) * (R / 15 + 22), 89, t, 20);

  double G3 = 0;
  if (W != 0) {  // winter terms
    G3 += term(45 * T1 - 382.5, 89, t, 21);
    G3 += term((T1 - 9.5) * (R / 15 + 20), 89, t, 22);
    G3 += term((T1 - 15 - R / 35) * (22 - R / 50), 89, t, 23);
    G3 += term((T1 - 17.5 - R / 100) * 45, 89, t, 24);
    G3 += term((T1 - 19 - R / 75) * (R / 75 + 20), 89, t, 25);
    G3 += term(45 * T2 - 1305, 89, t, 26);
  }
  return (G1 + G2 + W * G3) * E;
}

}  // namespace orba
