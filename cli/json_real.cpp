// The shortest decimal text of a float, as the serializer writes the double
// it reads as: the digits found from the float itself, without a double between.
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>

#include "cli/json_text.h"

namespace orba::cli {

double realValue(float v) {
  if (!std::isfinite(v)) return double(v);
  char buf[32];
  auto* const end = std::to_chars(buf, buf + sizeof buf, v).ptr;
  double d = 0;
  std::from_chars(buf, end, d);
  return d;
}

namespace {

// 10^e for e = -53..38 as a pair of doubles, hi the nearest to it and lo the
// nearest to what is left (together within 2^-106 of it): a float's
// shortest digits are at most nine, times a power in this range.
struct Ten {
  double hi, lo;
};
constexpr int kLeastTen = -53;
constexpr Ten kTens[] = {
    {0x1.ea6608e29b24dp-177, -0x1.10156113305a6p-231},  // 1e-53
    {0x1.327fc58da0f70p-173, -0x1.506ae55ff1c40p-230},  // 1e-52
    {0x1.7f1fb6f10934cp-170, -0x1.a4859eb7ee351p-227},  // 1e-51
    {0x1.dee7a4ad4b81fp-167, -0x1.06d38332f4e12p-223},  // 1e-50
    {0x1.2b50c6ec4f313p-163, 0x1.56eef38009bcdp-217},   // 1e-49
    {0x1.7624f8a762fd8p-160, 0x1.595560c018581p-215},   // 1e-48
    {0x1.d3ae36d13bbcep-157, 0x1.afaab8f01e6e1p-212},   // 1e-47
    {0x1.244ce242c5561p-153, -0x1.e46a98d3d9f67p-209},  // 1e-46
    {0x1.6d601ad376ab9p-150, 0x1.a27ac0f72f8c0p-206},   // 1e-45
    {0x1.c8b8218854567p-147, 0x1.82c65c4d3edbcp-201},   // 1e-44
    {0x1.1d7314f534b61p-143, -0x1.8e44064fb8b6bp-197},  // 1e-43
    {0x1.64cfda3281e39p-140, -0x1.e3aa0fc74dc8ap-195},  // 1e-42
    {0x1.be03d0bf225c7p-137, -0x1.72524ee484eb4p-194},  // 1e-41
    {0x1.16c262777579cp-133, 0x1.631191d6259dap-187},   // 1e-40
    {0x1.5c72fb1552d83p-130, 0x1.bbd5f64baf050p-184},   // 1e-39
    {0x1.b38fb9daa78e4p-127, 0x1.2acb73de9ac65p-181},   // 1e-38
    {0x1.1039d428a8b8fp-123, -0x1.4540d794df441p-177},  // 1e-37
    {0x1.54484932d2e72p-120, 0x1.696ef285e8eafp-174},   // 1e-36
    {0x1.a95a5b7f87a0fp-117, -0x1.e1aa86c4e6d2fp-174},  // 1e-35
    {0x1.09d8792fb4c49p-113, 0x1.5a5ead789df78p-167},   // 1e-34
    {0x1.4c4e977ba1f5cp-110, -0x1.4f09a7293a8aap-164},  // 1e-33
    {0x1.9f623d5a8a733p-107, -0x1.a2cc10f3892d4p-161},  // 1e-32
    {0x1.039d665896880p-103, -0x1.85bf8a9835bc4p-157},  // 1e-31
    {0x1.4484bfeebc2a0p-100, -0x1.e72f6d3e432b6p-154},  // 1e-30
    {0x1.95a5efea6b347p-97, 0x1.9f04b7722c09dp-151},    // 1e-29
    {0x1.fb0f6be506019p-94, 0x1.06c5e54eb70c4p-148},    // 1e-28
    {0x1.3ce9a36f23c10p-90, -0x1.b788a15d9b30bp-145},   // 1e-27
    {0x1.8c240c4aecb14p-87, -0x1.12b564da80fe7p-141},   // 1e-26
    {0x1.ef2d0f5da7dd9p-84, -0x1.5762be11213e0p-138},   // 1e-25
    {0x1.357c299a88ea7p-80, 0x1.a96249354b394p-134},    // 1e-24
    {0x1.82db34012b251p-77, 0x1.13badb829e079p-131},    // 1e-23
    {0x1.e392010175ee6p-74, -0x1.a7566d9cba769p-128},   // 1e-22
    {0x1.2e3b40a0e9b4fp-70, 0x1.f769fb7e0b75ep-124},    // 1e-21
    {0x1.79ca10c924223p-67, 0x1.75447a5d8e536p-121},    // 1e-20
    {0x1.d83c94fb6d2acp-64, 0x1.a52b31e9e3d07p-119},    // 1e-19
    {0x1.2725dd1d243acp-60, -0x1.7c628066e8ceep-114},   // 1e-18
    {0x1.70ef54646d497p-57, -0x1.db7b2080a3029p-111},   // 1e-17
    {0x1.cd2b297d889bcp-54, 0x1.5b4c2ebe68799p-109},    // 1e-16
    {0x1.203af9ee75616p-50, -0x1.937831647f5a0p-104},   // 1e-15
    {0x1.6849b86a12b9bp-47, 0x1.ea70909833de7p-107},    // 1e-14
    {0x1.c25c268497682p-44, -0x1.ecd79a5a0df95p-99},    // 1e-13
    {0x1.19799812dea11p-40, 0x1.97f27f0f6e886p-96},     // 1e-12
    {0x1.5fd7fe1796495p-37, 0x1.7f7bc7b4d28aap-91},     // 1e-11
    {0x1.b7cdfd9d7bdbbp-34, -0x1.20a5465df8d2cp-88},    // 1e-10
    {0x1.12e0be826d695p-30, -0x1.34674bfabb83bp-84},    // 1e-9
    {0x1.5798ee2308c3ap-27, -0x1.03023df2d4c94p-82},    // 1e-8
    {0x1.ad7f29abcaf48p-24, 0x1.5e1e99483b023p-78},     // 1e-7
    {0x1.0c6f7a0b5ed8dp-20, 0x1.b5a63f9a49c2cp-75},     // 1e-6
    {0x1.4f8b588e368f1p-17, -0x1.ee78183f91e64p-71},    // 1e-5
    {0x1.a36e2eb1c432dp-14, -0x1.6a161e4f765fep-68},    // 1e-4
    {0x1.0624dd2f1a9fcp-10, -0x1.89374bc6a7efap-66},    // 1e-3
    {0x1.47ae147ae147bp-7, -0x1.eb851eb851eb8p-63},     // 1e-2
    {0x1.999999999999ap-4, -0x1.999999999999ap-58},     // 1e-1
    {0x1.0000000000000p+0, 0x0.0p+0},                   // 1e0
    {0x1.4000000000000p+3, 0x0.0p+0},                   // 1e1
    {0x1.9000000000000p+6, 0x0.0p+0},                   // 1e2
    {0x1.f400000000000p+9, 0x0.0p+0},                   // 1e3
    {0x1.3880000000000p+13, 0x0.0p+0},                  // 1e4
    {0x1.86a0000000000p+16, 0x0.0p+0},                  // 1e5
    {0x1.e848000000000p+19, 0x0.0p+0},                  // 1e6
    {0x1.312d000000000p+23, 0x0.0p+0},                  // 1e7
    {0x1.7d78400000000p+26, 0x0.0p+0},                  // 1e8
    {0x1.dcd6500000000p+29, 0x0.0p+0},                  // 1e9
    {0x1.2a05f20000000p+33, 0x0.0p+0},                  // 1e10
    {0x1.74876e8000000p+36, 0x0.0p+0},                  // 1e11
    {0x1.d1a94a2000000p+39, 0x0.0p+0},                  // 1e12
    {0x1.2309ce5400000p+43, 0x0.0p+0},                  // 1e13
    {0x1.6bcc41e900000p+46, 0x0.0p+0},                  // 1e14
    {0x1.c6bf526340000p+49, 0x0.0p+0},                  // 1e15
    {0x1.1c37937e08000p+53, 0x0.0p+0},                  // 1e16
    {0x1.6345785d8a000p+56, 0x0.0p+0},                  // 1e17
    {0x1.bc16d674ec800p+59, 0x0.0p+0},                  // 1e18
    {0x1.158e460913d00p+63, 0x0.0p+0},                  // 1e19
    {0x1.5af1d78b58c40p+66, 0x0.0p+0},                  // 1e20
    {0x1.b1ae4d6e2ef50p+69, 0x0.0p+0},                  // 1e21
    {0x1.0f0cf064dd592p+73, 0x0.0p+0},                  // 1e22
    {0x1.52d02c7e14af6p+76, 0x1.0000000000000p+23},     // 1e23
    {0x1.a784379d99db4p+79, 0x1.0000000000000p+24},     // 1e24
    {0x1.08b2a2c280291p+83, -0x1.b000000000000p+29},    // 1e25
    {0x1.4adf4b7320335p+86, -0x1.1c00000000000p+32},    // 1e26
    {0x1.9d971e4fe8402p+89, -0x1.8c00000000000p+33},    // 1e27
    {0x1.027e72f1f1281p+93, 0x1.8440000000000p+38},     // 1e28
    {0x1.431e0fae6d721p+96, 0x1.f2a8000000000p+42},     // 1e29
    {0x1.93e5939a08ceap+99, -0x1.215c000000000p+44},    // 1e30
    {0x1.f8def8808b024p+102, 0x1.4b26800000000p+48},    // 1e31
    {0x1.3b8b5b5056e17p+106, -0x1.3107f00000000p+52},   // 1e32
    {0x1.8a6e32246c99cp+109, 0x1.82b6140000000p+55},    // 1e33
    {0x1.ed09bead87c03p+112, 0x1.e363990000000p+58},    // 1e34
    {0x1.3426172c74d82p+116, 0x1.5c3c7f4000000p+61},    // 1e35
    {0x1.812f9cf7920e3p+119, -0x1.265a307800000p+65},   // 1e36
    {0x1.e17b84357691bp+122, 0x1.900f436a00000p+68},    // 1e37
    {0x1.2ced32a16a1b1p+126, 0x1.e826288900000p+70},    // 1e38
};
static_assert(std::size(kTens) == 38 - kLeastTen + 1);

// a * b as hi + lo exactly (Dekker's product, without a fused multiply-add).
Ten exactProduct(double a, double b) {
  auto split = [](double x, double& high, double& low) {
    const double c = 134217729.0 * x;  // 2^27 + 1
    high = c - (c - x);
    low = x - high;
  };
  double ah = 0, al = 0, bh = 0, bl = 0;
  split(a, ah, al);
  split(b, bh, bl);
  const double p = a * b;
  return {p, ((ah * bh - p) + ah * bl + al * bh) + al * bl};
}

// Whether the decimal m * 10^e lies well inside the interval of the double
// nearest it, away from the midpoints to its neighbours. Grisu2 narrows that
// interval by a few units of 2^-64 of the value before it seeks the shortest
// digits within: for a decimal near a midpoint it can miss the digits and
// write seventeen (-52.37378f as -52.373779999999996). m * 10^e is formed
// as a sum of doubles within 2^-100 of it, its distance from the nearest
// double within 2^-45 of the double's unit; the margin asked here, 2^-6 of
// the unit, is far wider.
bool wellInside(std::uint32_t m, int e) {
  const Ten& ten = kTens[e - kLeastTen];
  const Ten p = exactProduct(double(m), ten.hi);
  const double rest = p.lo + double(m) * ten.lo;      // m * 10^e = p.hi + rest, nearly
  const double d = p.hi + rest;                       // the double nearest it, but near a midpoint
  const double off = (p.hi - d) + rest;               // m * 10^e - d; p.hi - d is exact
  const auto bits = std::bit_cast<std::uint64_t>(d);  // d is positive and normal
  const double neighbour = std::bit_cast<double>(off > 0 ? bits + 1 : bits - 1);
  return std::fabs(off) < std::fabs(neighbour - d) / 2 * (1 - 0x1p-5);
}

// The shortest decimal digits of v (a float from 2^-20 to below 2^24) as
// m * 10^e, the same the library's shortest conversion gives: the fewest
// digits that read back as v, and of those the nearest to v. Each candidate
// is v times a power of ten rounded to a whole number, in double: the
// product is within 2^-19 of its exact value, so a candidate is taken only
// where it is certain (its rounding and its place against the ends of v's
// interval clear by 2^-16); false where one is not, and for v out of range.
bool shortestDigits(float v, std::uint32_t& m, int& e) {
  const auto bits = std::bit_cast<std::uint32_t>(v);
  const int binary = int(bits >> 23) - 127;  // v in [2^binary, 2^(binary + 1))
  if (binary < -20 || binary >= 24) return false;
  static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  const bool evenMantissa = (bits & 1) == 0;  // the ends of the interval read back as v
  const double ulp = std::bit_cast<double>(std::uint64_t(binary - 23 + 1023) << 52);
  const double above = ulp / 2, below = (bits & 0x7FFFFF) == 0 ? ulp / 4 : ulp / 2;
  // Whether v * 10^q rounds to a whole number that reads back as v: 1 yes,
  // 0 no, -1 not certain. More digits never read back worse, so the fewest
  // are found by halving.
  std::uint32_t found = 0;
  auto reads = [&](int q) {
    const double scale = kPowers[q < 0 ? -q : q];
    const double x = q < 0 ? double(v) / scale : double(v) * scale;  // v * 10^q, one rounding
    const double c = (x + 0x1p52) - 0x1p52;                          // nearest whole number, ties to even
    const double reach = c > x ? above : below;
    const double gap = q < 0 ? reach / scale : reach * scale;  // that end of the interval, scaled
    const double off = std::fabs(c - x);
    if (std::fabs(off - 0.5) < 0x1p-16 || std::fabs(off - gap) < 0x1p-16) return -1;
    if (c == 0 || !(off < gap || (evenMantissa && off == gap))) return 0;
    found = std::uint32_t(c);
    return 1;
  };
  // q = lo gives one digit or none (v / 10^(E + 1), E the decimal exponent
  // or one less), q = hi nine or ten, which always read back.
  int lo = -(binary < 0 ? (binary * 30103 - 99999) / 100000 : (binary * 30103) / 100000) - 2, hi = lo + 10;
  if (lo < -15 || hi > 15) return false;
  const int top = reads(hi);
  if (top != 1) return false;
  std::uint32_t best = found;
  while (hi - lo > 1) {
    const int mid = (lo + hi) / 2;
    const int r = reads(mid);
    if (r < 0) return false;
    if (r == 1) {
      hi = mid;
      best = found;
    } else {
      lo = mid;
    }
  }
  if (best >= 1000000000) return false;
  m = best;
  e = -hi;
  return true;
}

}  // namespace

char* realChars(char* first, float v) {
  // The serializer's form of a double (nlohmann's to_chars and its
  // format_buffer, with the exponents it allows a double): a sign, "0.0" for
  // zero, else the digits with the point placed. The digits are the float's
  // shortest, which are those Grisu2 finds for the double they read as
  // wherever they lie well inside its interval; elsewhere (about one float
  // in 30) the double itself goes to the serializer's conversion.
  if (std::signbit(v)) {
    *first++ = '-';
    v = -v;
  }
  if (v == 0) {
    first[0] = '0';
    first[1] = '.';
    first[2] = '0';
    return first + 3;
  }
  // From 2^24 up, where every float is whole, the shortest text may be the
  // whole number in full (33554448 where the shortest digits say 3.355445e7):
  // those go the long way.
  if (v >= 0x1p24f) return nlohmann::detail::to_chars(first, first + 31, realValue(v));
  std::uint32_t m = 0;
  int e = 0;  // v's shortest text is m * 10^e
  if (!shortestDigits(v, m, e)) {
    char sci[32];  // d.ddde+XX
    const char* const end = std::to_chars(sci, sci + sizeof sci, v, std::chars_format::scientific).ptr;
    const char* c = sci;
    int len = 0;
    for (; *c != 'e'; ++c) {
      if (*c == '.') continue;
      m = m * 10 + std::uint32_t(*c - '0');
      ++len;
    }
    int exponent = 0;
    for (const char* x = c + 2; x != end; ++x) exponent = exponent * 10 + (*x - '0');
    if (c[1] == '-') exponent = -exponent;
    e = exponent + 1 - len;
  }
  if (!wellInside(m, e)) return nlohmann::detail::to_chars(first, first + 31, realValue(v));
  char digits[32] = {};
  const int len = int(std::to_chars(digits, digits + 16, m).ptr - digits);
  const int exponent = e + len - 1;
  // format_buffer's cases, n the place of the point after the first digit.
  const int n = exponent + 1;
  char* p = first;
  auto put = [&](int from, int to) {  // a copy of fixed size, a few moves: first has the room
    std::memcpy(p, digits + from, 16);
    p += to - from;
  };
  if (len <= n && n <= 15) {  // digits[000].0
    put(0, len);
    for (int i = len; i < n; ++i) *p++ = '0';
    *p++ = '.';
    *p++ = '0';
  } else if (0 < n && n <= 15) {  // dig.its
    put(0, n);
    *p++ = '.';
    put(n, len);
  } else if (-4 < n && n <= 0) {  // 0.[000]digits
    *p++ = '0';
    *p++ = '.';
    for (int i = n; i < 0; ++i) *p++ = '0';
    put(0, len);
  } else {  // d.igitse+XX, the exponent in two digits at least
    *p++ = digits[0];
    if (len > 1) {
      *p++ = '.';
      put(1, len);
    }
    *p++ = 'e';
    return nlohmann::detail::dtoa_impl::append_exponent(p, n - 1);
  }
  return p;
}

}  // namespace orba::cli
