// Program constants of the propagation engine, each defined once. They are
// single-precision values, as the formulas were fitted and checked with them.
#pragma once

#include <numbers>

namespace orba {

// The engine's pi: 3.141593 rounded to seven digits and stored as a single,
// one unit in the last place above the single nearest to pi. It is rounded on
// purpose: the formulas were fitted and checked with this value, and every
// angle the engine forms and lists (the exactness guard holds them bit for
// bit) follows from it. Code that draws rather than predicts (maps,
// pictures) has no need of it.
inline constexpr float kEnginePi = 3.141593f;
// Half and twice the engine's pi, exact in single precision (a power-of-two
// scaling).
inline constexpr float kEngineHalfPi = kEnginePi / 2;
inline constexpr float kEngineTwoPi = 2 * kEnginePi;
// Angle conversions from the engine's pi, formed once and stored as singles:
// multiply degrees by kRadiansPerDegree for radians, radians by
// kDegreesPerRadian for degrees.
inline constexpr float kRadiansPerDegree = float(double(kEnginePi) / 180);
inline constexpr float kDegreesPerRadian = float(180 / double(kEnginePi));
// Natural logarithm of 10 for the decibel conversions (10*LOG(x)/LN10).
inline constexpr float LN10 = float(std::numbers::ln10);
// Mean Earth radius, km: the radius the hop geometry and the loss fits assume.
inline constexpr float EARTH_RADIUS = 6371.0f;
// Arc clamp: arguments of the arccosine are held inside +-0.999999 so that
// rounding just past 1 never leaves its domain.
inline constexpr float ARC_CLAMP = 0.999999f;

// Thresholds of the path and layer models, each named once.
// Paths shorter than this (km) take E hops and may propagate in the E mode by day.
inline constexpr float E_PATH_LIMIT = 4500;
// Reflection height of the E layer, km.
inline constexpr float E_HEIGHT = 110;
// Modified latitude (degrees) from which the F2 critical frequency takes its polar-cap form.
inline constexpr double POLAR_CAP_LATITUDE = 77.5;
// Zenith angle (radians) below which both control-point pairs count as day for the E mode.
inline constexpr float DAY_ZENITH = 1.6f;
// Zenith angle (radians) above which a control point has only the floor absorption index.
inline constexpr float ABSORPTION_NIGHT_ZENITH = 1.7825f;
// Least absorption index of a sunlit control point; at the mid point it also voids FECO.
inline constexpr float ABSORPTION_FLOOR = 0.1f;
// Hop length (km) at which the skip-distance curve changes from its power to its logarithmic form.
inline constexpr float SKIP_HOP_BREAK = 1127;
// Path length (km) beyond which the antipodal focusing term enters the losses.
inline constexpr double FOCUSING_FROM = 10000;
// Path length (km) beyond which an antipodean low-angle path takes the linear focusing loss.
inline constexpr double ANTIPODEAN_LINEAR_FROM = 30000;

// A decimal coefficient of the path and layer models as the single-precision
// value the models were fitted with, widened to double so that the formula
// around it is still evaluated in double: 0.3798_sp is double(0.3798f). (Going
// through long double cannot round differently for literals of seven digits.)
constexpr double operator""_sp(long double v) { return double(float(v)); }
constexpr double operator""_sp(unsigned long long v) { return double(float(v)); }

}  // namespace orba
