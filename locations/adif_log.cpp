// The ADIF reader.
#include "locations/adif_log.h"

#include <cctype>
#include <charconv>

namespace orba {

namespace {
std::string upper(std::string s) {
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Position of the next "<EOR>" (any case) at or after from, or npos.
std::size_t findTag(const std::string& text, const std::string& tag, std::size_t from) {
  for (std::size_t i = text.find('<', from); i != std::string::npos; i = text.find('<', i + 1))
    if (upper(text.substr(i, tag.size())) == tag) return i;
  return std::string::npos;
}
}  // namespace

AdifLog readAdif(const std::string& text) {
  AdifLog log;
  std::size_t at = 0;
  // A header is there when the log does not open with a field.
  if (text.empty() || text[0] != '<') {
    const std::size_t eoh = findTag(text, "<EOH>", 0);
    at = eoh == std::string::npos ? 0 : eoh + 5;
  }
  AdifRecord rec;
  rec.number = 1;
  auto damaged = [&](const std::string& field, const std::string& what) {
    log.problems.push_back("record " + std::to_string(rec.number) + ", field " + field + ": " + what);
    const std::size_t eor = findTag(text, "<EOR>", at);
    at = eor == std::string::npos ? text.size() : eor + 5;
    rec.fields.clear();
    ++rec.number;
  };
  while (true) {
    const std::size_t open = text.find('<', at);
    if (open == std::string::npos) break;
    const std::size_t close = text.find('>', open);
    if (close == std::string::npos) {
      at = text.size();
      if (!rec.fields.empty()) damaged(upper(text.substr(open + 1, 16)), "the tag is cut short");
      break;
    }
    const std::string tag = text.substr(open + 1, close - open - 1);
    at = close + 1;
    const std::string name = upper(tag.substr(0, tag.find(':')));
    if (name == "EOR") {
      if (!rec.fields.empty()) log.records.push_back(rec);
      rec.fields.clear();
      ++rec.number;
      continue;
    }
    if (name == "EOH") continue;
    const std::size_t colon = tag.find(':');
    if (colon == std::string::npos) {
      damaged(name, "it has no length");
      continue;
    }
    const std::string lengthText = tag.substr(colon + 1, tag.find(':', colon + 1) - colon - 1);
    std::size_t length = 0;
    auto [end, ec] = std::from_chars(lengthText.data(), lengthText.data() + lengthText.size(), length);
    if (ec != std::errc() || end != lengthText.data() + lengthText.size()) {
      damaged(name, "its length \"" + lengthText + "\" is not a number");
      continue;
    }
    if (at + length > text.size()) {
      damaged(name, "its length " + lengthText + " runs past the end of the log");
      continue;
    }
    rec.fields[name] = text.substr(at, length);
    at += length;
  }
  if (!rec.fields.empty()) {
    log.problems.push_back("record " + std::to_string(rec.number) + ": no <EOR> at the end; read as it stands");
    log.records.push_back(rec);
  }
  return log;
}

}  // namespace orba
