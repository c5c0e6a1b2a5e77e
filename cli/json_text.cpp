// JSON text as nlohmann's serializer writes it, value by value.
#include "cli/json_text.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

namespace orba::cli {

double realValue(float v) {
  if (!std::isfinite(v)) return double(v);
  char buf[32];
  auto* const end = std::to_chars(buf, buf + sizeof buf, v).ptr;
  double d = 0;
  std::from_chars(buf, end, d);
  return d;
}

JsonText::JsonText(std::string& out, int indent, int depth)
    : out_(out), indent_(indent), depth_(std::size_t(depth > 0 ? depth : 0)) {}

void JsonText::newLine(std::size_t level) {
  out_ += '\n';
  out_.append(level * std::size_t(indent_), ' ');
}

void JsonText::prefix() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (filled_.empty()) return;
  if (filled_.back()) out_ += ',';
  filled_.back() = true;
  if (indent_ >= 0) newLine(depth_ + filled_.size());
}

JsonText& JsonText::key(std::string_view name) {
  prefix();
  quoted(name);
  out_ += indent_ >= 0 ? ": " : ":";
  afterKey_ = true;
  return *this;
}

JsonText& JsonText::beginObject() {
  prefix();
  out_ += '{';
  filled_.push_back(false);
  return *this;
}

JsonText& JsonText::beginArray() {
  prefix();
  out_ += '[';
  filled_.push_back(false);
  return *this;
}

JsonText& JsonText::endObject() {
  const bool filled = filled_.back();
  filled_.pop_back();
  if (filled && indent_ >= 0) newLine(depth_ + filled_.size());
  out_ += '}';
  return *this;
}

JsonText& JsonText::endArray() {
  const bool filled = filled_.back();
  filled_.pop_back();
  if (filled && indent_ >= 0) newLine(depth_ + filled_.size());
  out_ += ']';
  return *this;
}

JsonText& JsonText::null() {
  prefix();
  out_ += "null";
  return *this;
}

JsonText& JsonText::value(bool b) {
  prefix();
  out_ += b ? "true" : "false";
  return *this;
}

JsonText& JsonText::value(std::int64_t n) {
  prefix();
  char buf[24];
  out_.append(buf, std::to_chars(buf, buf + sizeof buf, n).ptr);
  return *this;
}

JsonText& JsonText::value(double x) {
  prefix();
  if (!std::isfinite(x)) {
    out_ += "null";
    return *this;
  }
  // The serializer's own conversion (Grisu2, with ".0" after a whole number),
  // so that every number reads as dump writes it.
  char buf[64];
  out_.append(buf, nlohmann::detail::to_chars(buf, buf + sizeof buf, x));
  return *this;
}

JsonText& JsonText::value(std::string_view s) {
  prefix();
  quoted(s);
  return *this;
}

void JsonText::quoted(std::string_view s) {
  bool plain = true;
  for (char c : s) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u >= 0x80 || c == '"' || c == '\\') {
      plain = false;
      break;
    }
  }
  if (plain) {
    out_ += '"';
    out_ += s;
    out_ += '"';
    return;
  }
  // Escapes and multi-byte characters as the serializer treats them.
  out_ += jsonDump(nlohmann::ordered_json(std::string(s)));
}

std::string jsonDump(const nlohmann::ordered_json& j, int indent) {
  return j.dump(indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace orba::cli
