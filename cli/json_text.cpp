// JSON text as nlohmann's serializer writes it, value by value.
#include "cli/json_text.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>

namespace orba::cli {

JsonText::JsonText(std::string& out, int indent, int depth)
    : out_(out), indent_(indent), depth_(std::size_t(depth > 0 ? depth : 0)) {}

JsonText::~JsonText() { flush(); }

void JsonText::flush() {
  out_.append(stage_, used_);
  used_ = 0;
}

namespace {
// Whether s is written as it stands between the quotes: no character to escape.
bool plainText(std::string_view s) {
  for (char c : s) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u >= 0x80 || c == '"' || c == '\\') return false;
  }
  return true;
}

// A comma, a new line and a run of spaces: a line break and its indent are
// one copy from it.
constexpr std::size_t kPreparedSpaces = 256;
constexpr auto kPreparedBreak = [] {
  std::array<char, 2 + kPreparedSpaces + JsonText::kShortCopy> text{};
  text.fill(' ');
  text[0] = ',';
  text[1] = '\n';
  return text;
}();
}  // namespace

char* JsonText::room(std::size_t n) {
  if (used_ + n > kStage) flush();
  return stage_ + used_;
}

void JsonText::put(const char* text, std::size_t n) {
  if (n > kStage / 2) {
    flush();
    out_.append(text, n);
    return;
  }
  std::memcpy(room(n), text, n);
  used_ += n;
}

void JsonText::putPadded(const char* text, std::size_t n) {
  if (n > kShortCopy) {
    put(text, n);
    return;
  }
  std::memcpy(room(kShortCopy), text, kShortCopy);  // a copy of fixed size: a few moves where one of any size is a call
  used_ += n;
}

void JsonText::lineBreak(bool comma, std::size_t level) {
  const std::size_t spaces = level * std::size_t(indent_);
  if (spaces <= kPreparedSpaces) {
    // kPreparedBreak has kShortCopy characters to spare past its spaces.
    putPadded(kPreparedBreak.data() + (comma ? 0 : 1), spaces + (comma ? 2 : 1));
    return;
  }
  if (comma)
    putLiteral(",\n");
  else
    putLiteral("\n");
  for (std::size_t i = 0; i < spaces; ++i) *room(1) = ' ', ++used_;
}

void JsonText::prefix() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (filled_.empty()) return;
  const bool comma = filled_.back() != 0;
  filled_.back() = 1;
  if (indent_ >= 0)
    lineBreak(comma, depth_ + filled_.size());
  else if (comma)
    *room(1) = ',', ++used_;
}

// A value written whole at the top level goes to the output: a caller reads
// the output once a value is complete.
JsonText& JsonText::done() {
  if (filled_.empty()) flush();
  return *this;
}

JsonText& JsonText::key(const JsonKey& name) {
  prefix();
  char* const at = room(JsonKey::kRoom + 4);
  at[0] = '"';
  std::memcpy(at + 1, name.room(), JsonKey::kRoom);  // the whole room: a few moves
  std::size_t n = 1 + name.size();
  at[n++] = '"';
  at[n++] = ':';
  if (indent_ >= 0) at[n++] = ' ';
  used_ += n;
  afterKey_ = true;
  return *this;
}

JsonText& JsonText::anyKey(std::string_view name) {
  prefix();
  quoted(name);
  if (indent_ >= 0)
    putLiteral(": ");
  else
    putLiteral(":");
  afterKey_ = true;
  return *this;
}

namespace {
// The texts of the floats a thread wrote last, by a hash of their bits: a
// list writes the same values again and again (a MUF on every band of its
// hour, a band's frequency in every row).
struct RealText {
  std::uint32_t bits = 0;
  std::uint32_t size = 0;  // 0: empty
  char text[32] = {};
};
constexpr std::size_t kRealTexts = 512;
thread_local std::array<RealText, kRealTexts> realTexts;
}  // namespace

JsonText& JsonText::real(float v) {
  prefix();
  if (!std::isfinite(v)) {
    putLiteral("null");
    return done();
  }
  const auto bits = std::bit_cast<std::uint32_t>(v);
  RealText& known = realTexts[(bits * 0x9E3779B1u) >> 23];
  if (known.size == 0 || known.bits != bits) {
    char* const end = realChars(known.text, v);
    known.bits = bits;
    known.size = std::uint32_t(end - known.text);
  }
  std::memcpy(room(sizeof known.text), known.text, sizeof known.text);
  used_ += known.size;
  return done();
}

JsonText& JsonText::beginObject() {
  prefix();
  *room(1) = '{', ++used_;
  filled_.push_back(0);
  return *this;
}

JsonText& JsonText::beginArray() {
  prefix();
  *room(1) = '[', ++used_;
  filled_.push_back(0);
  return *this;
}

JsonText& JsonText::endObject() {
  const bool filled = filled_.back() != 0;
  filled_.pop_back();
  if (filled && indent_ >= 0) lineBreak(false, depth_ + filled_.size());
  *room(1) = '}', ++used_;
  return done();
}

JsonText& JsonText::endArray() {
  const bool filled = filled_.back() != 0;
  filled_.pop_back();
  if (filled && indent_ >= 0) lineBreak(false, depth_ + filled_.size());
  *room(1) = ']', ++used_;
  return done();
}

JsonText& JsonText::null() {
  prefix();
  putLiteral("null");
  return done();
}

JsonText& JsonText::value(bool b) {
  prefix();
  if (b)
    putLiteral("true");
  else
    putLiteral("false");
  return done();
}

JsonText& JsonText::value(std::int64_t n) {
  prefix();
  char* const at = room(24);
  used_ += std::size_t(std::to_chars(at, at + 24, n).ptr - at);
  return done();
}

JsonText& JsonText::value(double x) {
  prefix();
  if (!std::isfinite(x)) {
    putLiteral("null");
    return done();
  }
  // The serializer's own conversion (Grisu2, with ".0" after a whole number),
  // so that every number reads as dump writes it.
  char* const at = room(64);
  used_ += std::size_t(nlohmann::detail::to_chars(at, at + 64, x) - at);
  return done();
}

JsonText& JsonText::value(std::string_view s) {
  prefix();
  quoted(s);
  return done();
}

void JsonText::quoted(std::string_view s) {
  if (plainText(s)) {
    *room(1) = '"', ++used_;
    put(s.data(), s.size());
    *room(1) = '"', ++used_;
    return;
  }
  // Escapes and multi-byte characters as the serializer treats them.
  const std::string text = jsonDump(nlohmann::ordered_json(std::string(s)));
  put(text.data(), text.size());
}

std::string jsonDump(const nlohmann::ordered_json& j, int indent) {
  return j.dump(indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace orba::cli
