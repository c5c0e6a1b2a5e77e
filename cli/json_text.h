// JSON written as it is made, without a document in memory: the bytes
// nlohmann::ordered_json's dump gives for the same values, indented (dump(2))
// or compact (dump()), so that a hot output can skip building the objects.
#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace orba::cli {

// A single-precision value as the double its shortest decimal form reads as,
// so 14.2f is 14.2.
double realValue(float v);

// The text of a JSON document, indented by indent spaces a level (-1:
// compact). Every text in it is put as UTF-8: a byte that is not (a file name
// in Latin-1) is written as U+FFFD, where the serializer would throw.
std::string jsonDump(const nlohmann::ordered_json& j, int indent = -1);

class JsonText {
 public:
  // Appends to out. indent: the spaces of a level, or -1 for the compact form;
  // depth: the level the first value stands at (its lines' indent).
  explicit JsonText(std::string& out, int indent = 2, int depth = 0);

  JsonText& key(std::string_view name);  // the next value is this key's in the open object
  JsonText& beginObject();
  JsonText& endObject();
  JsonText& beginArray();
  JsonText& endArray();
  JsonText& null();
  JsonText& value(bool b);
  JsonText& value(std::int64_t n);
  JsonText& value(int n) { return value(std::int64_t(n)); }
  JsonText& value(double x);  // null when not finite
  JsonText& value(std::string_view s);
  JsonText& value(const char* s) { return value(std::string_view(s)); }
  JsonText& value(const std::string& s) { return value(std::string_view(s)); }
  JsonText& real(float v) { return value(realValue(v)); }

 private:
  void prefix();  // what comes before a value: a comma, a new line and the indent
  void newLine(std::size_t level);
  void quoted(std::string_view s);

  std::string& out_;
  int indent_;
  std::size_t depth_;
  std::vector<bool> filled_;  // for each open container, whether it holds a value yet
  bool afterKey_ = false;
};

}  // namespace orba::cli
