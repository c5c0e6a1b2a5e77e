// The JSON writer gives the serializer's bytes: the same values written
// straight as text read exactly as dump(2) and dump() print them.
#include "cli/json_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>
#include <random>
#include <string>

#include "cli/json_output.h"

namespace orba::cli {
namespace {

using Json = nlohmann::ordered_json;

// Writes j value by value, as a hand-written writer would.
void write(JsonText& w, const Json& j) {
  if (j.is_object()) {
    w.beginObject();
    for (const auto& [k, v] : j.items()) {
      w.anyKey(k);
      write(w, v);
    }
    w.endObject();
  } else if (j.is_array()) {
    w.beginArray();
    for (const Json& v : j) write(w, v);
    w.endArray();
  } else if (j.is_null()) {
    w.null();
  } else if (j.is_boolean()) {
    w.value(j.get<bool>());
  } else if (j.is_number_integer()) {
    w.value(j.get<std::int64_t>());
  } else if (j.is_number_float()) {
    w.value(j.get<double>());
  } else {
    w.value(j.get<std::string>());
  }
}

std::string text(const Json& j, int indent, int depth = 0) {
  std::string out;
  JsonText w(out, indent, depth);
  write(w, j);
  return out;
}

// The old way to a single-precision value's double: its shortest text read back by strtod.
double viaStrtod(float v) {
  char buf[32];
  *std::to_chars(buf, buf + sizeof buf - 1, v).ptr = '\0';
  return std::strtod(buf, nullptr);
}

TEST(JsonText, GivesTheSerializersBytes) {
  const std::string controls = std::string("nul\0 bel\a bs\b tab\t nl\n vt\v ff\f cr\r esc\x1b del\x7f", 40);
  const Json cases[] = {
      Json::parse(R"({"format":3,"inputs":{"date":"2024-06-15","bands":[{"band":"40m","freq_mhz":7.15}]}})"),
      Json::object(),
      Json::array(),
      Json{{"empty_list", Json::array()}, {"empty_object", Json::object()}, {"nested", Json::array({Json::array()})}},
      Json::array({1, -2, 0, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()}),
      Json::array({0.0, -0.0, 14.0, 1e21, 1e-7, 123456789012345680.0, 0.1, 1.0 / 3, -273.15, 5e-324,
                   std::numeric_limits<double>::max(), std::nan(""), INFINITY}),
      Json::array({real(14.2f), real(-0.5f), real(3.4e38f), real(1e-40f), real(100.0f), real(7.0001f)}),
      Json{{"t", true}, {"f", false}, {"n", nullptr}},
      Json{{"quote\"key", "say \"hi\""}, {"back\\slash", "C:\\path/with/slashes"}, {"controls", controls}},
      Json{{"utf8", "Åland Is. – São Tomé 日本 𝄞"}, {"ascii", "United States (W6)"}},
      Json{{"a", Json{{"b", Json{{"c", Json::array({Json{{"d", 1}}, 2, "x", nullptr})}}}}}},
  };
  for (const Json& j : cases) {
    EXPECT_EQ(text(j, 2), j.dump(2)) << j.dump();
    EXPECT_EQ(text(j, -1), j.dump()) << j.dump();
    EXPECT_EQ(text(j, 4), j.dump(4)) << j.dump();
  }
  // Written at a depth, a value is the lines of its dump indented as deep.
  const Json row = cases[3];
  std::string indented = row.dump(2), expected = "    ";
  for (char c : indented) expected += c == '\n' ? std::string("\n    ") : std::string(1, c);
  EXPECT_EQ("    " + text(row, 2, 2), expected);
}

TEST(JsonText, SinglePrecisionValuesReadAsBefore) {
  // Every kind of float: whole, tiny, huge, subnormal, negative, random bits.
  std::mt19937 gen(23);
  for (int k = 0; k < 200000; ++k) {
    const float v = std::bit_cast<float>(std::uint32_t(gen()));
    if (!std::isfinite(v)) continue;
    ASSERT_EQ(std::bit_cast<std::uint64_t>(realValue(v)), std::bit_cast<std::uint64_t>(viaStrtod(v))) << v;
    std::string out;
    JsonText(out).real(v);
    ASSERT_EQ(out, real(v).dump()) << v;
  }
  for (const float v : {0.0f, -0.0f, 14.2f, 1.0f, 1e-45f, 16777216.0f}) EXPECT_EQ(realValue(v), viaStrtod(v)) << v;
  std::string out;
  JsonText(out, -1).beginArray().real(std::nanf("")).real(-INFINITY).endArray();
  EXPECT_EQ(out, "[null,null]");
}

// The direct way to a float's text against the serializer's on the double
// its shortest text reads as: the edges of each way (a decimal near a
// midpoint of doubles, the whole floats from 2^24 up, subnormals, the
// exponent form's limits) and a large random sample. bench/json_real_check
// holds every float to it.
TEST(JsonText, FloatsWrittenDirectlyAsTheSerializerWritesThem) {
  auto serializer = [](float v) {
    char buf[64];
    return std::string(buf, nlohmann::detail::to_chars(buf, buf + sizeof buf, realValue(v)));
  };
  auto direct = [](float v) {
    char buf[32];
    return std::string(buf, realChars(buf, v));
  };
  const float edges[] = {0.0f,
                         -0.0f,
                         -52.37378f,
                         14.2f,
                         0.1f,
                         1.0f,
                         100.0f,
                         0.0001f,
                         0.00001f,
                         1e-5f,
                         9.99999e-5f,
                         1234567.0f,
                         16777215.0f,
                         16777216.0f,
                         16777217.0f,
                         33554450.0f,
                         1e15f,
                         1e16f,
                         3.4028235e38f,
                         1.17549435e-38f,
                         1e-45f,
                         1.4e-44f,
                         std::nextafter(16777216.0f, 0.0f)};
  for (const float v : edges) {
    EXPECT_EQ(direct(v), serializer(v)) << v;
    EXPECT_EQ(direct(-v), serializer(-v)) << v;
  }
  EXPECT_EQ(direct(-52.37378f), "-52.373779999999996");  // Grisu2's seventeen digits kept
  std::mt19937 gen(29);
  for (int k = 0; k < 1000000; ++k) {
    const float v = std::bit_cast<float>(std::uint32_t(gen()));
    if (!std::isfinite(v)) continue;
    ASSERT_EQ(direct(v), serializer(v)) << std::bit_cast<std::uint32_t>(v);
  }
  // The values a prediction writes: a few digits about the units.
  std::uniform_real_distribution<float> usual(-200, 200);
  for (int k = 0; k < 300000; ++k) {
    const float v = usual(gen);
    ASSERT_EQ(direct(v), serializer(v)) << std::bit_cast<std::uint32_t>(v);
  }
}

// A string that is not UTF-8 fails as the serializer fails on it.
// Bytes that are not UTF-8 are written as U+FFFD, as every document writes
// them (the serializer's own error once ended the run).
TEST(JsonText, BrokenUtf8IsReplacedAsInEveryDocument) {
  for (const std::string bad : {"\xC3", "ab\xFF", "\xE6\x97", "\xED\xA0\x80"}) {
    std::string out;
    JsonText(out).value(bad);
    EXPECT_EQ(out, jsonDump(Json(bad)));
    EXPECT_NE(out.find("\xEF\xBF\xBD"), std::string::npos) << out;
    EXPECT_EQ(Json::parse(out).get<std::string>().find('\xFF'), std::string::npos);
  }
}

}  // namespace
}  // namespace orba::cli
