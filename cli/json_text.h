// JSON written as it is made, without a document in memory: the bytes
// nlohmann::ordered_json's dump gives for the same values, indented (dump(2))
// or compact (dump()), so that a hot output can skip building the objects.
#pragma once

#include <cstdint>
#include <cstring>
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

// The serializer's text of realValue(v) for a finite v, written from the
// float's own shortest digits (no double between): the same bytes for every
// float (the tool json_real_check holds all 2^32 of them to that). Returns
// the end; first has room for 32 characters.
char* realChars(char* first, float v);

// A key the program spells out, checked as it is compiled to need no
// escape and held in a room of fixed size, so the writer copies it as it
// stands in a few moves.
class JsonKey {
 public:
  static constexpr std::size_t kRoom = 32;
  template <std::size_t N>
  consteval JsonKey(const char (&name)[N]) : size_(N - 1) {  // NOLINT(google-explicit-constructor)
    static_assert(N - 1 <= kRoom, "a key longer than a JsonKey's room: write it with anyKey");
    for (std::size_t i = 0; i + 1 < N; ++i) {
      const char c = name[i];
      if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x80 || c == '"' || c == '\\')
        throw "a key to escape: write it with anyKey";
      room_[i] = c;
    }
  }
  const char* room() const { return room_; }
  std::size_t size() const { return size_; }
  std::string_view name() const { return {room_, size_}; }

 private:
  char room_[kRoom] = {};
  std::size_t size_;
};

class JsonText {
 public:
  // Appends to out. indent: the spaces of a level, or -1 for the compact form;
  // depth: the level the first value stands at (its lines' indent). The text
  // is gathered in the writer and goes to out whenever a value at the top
  // level is complete (and at the end of the writer's life): read out then.
  explicit JsonText(std::string& out, int indent = 2, int depth = 0);
  ~JsonText();
  JsonText(const JsonText&) = delete;
  JsonText& operator=(const JsonText&) = delete;

  JsonText& key(const JsonKey& name);       // the next value is this key's in the open object
  JsonText& anyKey(std::string_view name);  // the same for a key made as the program runs, escaped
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
  JsonText& real(float v);  // realValue(v), null when not finite

  // Characters a short copy moves whatever it needs (its source has as many).
  static constexpr std::size_t kShortCopy = 32;

 private:
  static constexpr std::size_t kStage = 4096;
  void prefix();                                  // what comes before a value: a comma, a new line and the indent
  void lineBreak(bool comma, std::size_t level);  // a comma when asked, a new line and the indent
  char* room(std::size_t n);                      // where the next n characters go
  void put(const char* text, std::size_t n);
  void putPadded(const char* text, std::size_t n);  // text has kShortCopy characters at least, past n too
  template <std::size_t N>
  void putLiteral(const char (&text)[N]) {
    std::memcpy(room(N - 1), text, N - 1);
    used_ += N - 1;
  }
  void flush();
  JsonText& done();  // a value written: to the output when it stands at the top level
  void quoted(std::string_view s);

  std::string& out_;
  int indent_;
  std::size_t depth_;
  std::vector<unsigned char> filled_;  // for each open container, whether it holds a value yet
  bool afterKey_ = false;
  std::size_t used_ = 0;  // characters gathered in stage_
  char stage_[kStage];
};

}  // namespace orba::cli
