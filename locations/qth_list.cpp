// Text list parsing and whole-file writing for the location file.
#include "locations/qth_list.h"

#include <sys/stat.h>

#include <sstream>

#include "files/file_io.h"
#include "text/text_helpers.h"

namespace orba {

namespace {
// The blanks around a line and its fields; any other byte is the field's.
constexpr std::string_view kBlanks = " \t\r";
}  // namespace

bool readDegrees(const std::string& field, double limit, float& out) {
  double v = 0;
  // The range test is negated so that a NaN, for which both comparisons are false, is refused too;
  // out keeps its old value on failure.
  if (!readNumber(field, v) || !(v >= -limit && v <= limit)) return false;
  out = float(v);
  return true;
}

bool validPrefix(const std::string& p) {
  if (p.empty() || p.size() > 4) return false;
  for (char c : p)
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'))) return false;
  return true;
}

// Records are appended to out as their lines pass, so after a failure out still holds those of the
// lines before the bad one.
bool parseQthList(const std::string& text, std::vector<QthRecord>& out, std::string& error) {
  std::istringstream in(text);
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    // Skipped lines count too, so the number in an error matches the text.
    ++n;
    std::string t = trim(line, kBlanks);
    if (t.empty() || t[0] == '#') continue;
    std::vector<std::string> f;
    std::size_t pos = 0;
    // Only the first three bars split: "W1|42|71|A|B" gives the name "A|B", while a line with
    // fewer bars ends with fewer than four fields.
    for (int i = 0; i < 3; ++i) {
      auto bar = t.find('|', pos);
      if (bar == std::string::npos) break;
      f.push_back(trim(std::string_view(t).substr(pos, bar - pos), kBlanks));
      pos = bar + 1;
    }
    f.push_back(trim(std::string_view(t).substr(pos), kBlanks));
    auto fail = [&](const std::string& why) {
      error = "line " + std::to_string(n) + ": " + why;
      return false;
    };
    if (f.size() != 4) return fail("expected PREFIX|LATITUDE|LONGITUDE|NAME");
    QthRecord r;
    if (!validPrefix(f[0])) return fail("prefix must be 1 to 4 letters and digits: " + f[0]);
    if (!readDegrees(f[1], 90, r.lat)) return fail("latitude must be -90 to 90: " + f[1]);
    if (!readDegrees(f[2], 180, r.lon)) return fail("longitude must be -180 to 180: " + f[2]);
    if (f[3].size() > 24) return fail("name longer than 24 characters: " + f[3]);
    // nameKey cuts a name at its first pair of blanks, so whatever followed one would be lost in
    // comparisons.
    if (f[3].find("  ") != std::string::npos) return fail("name holds a double blank: " + f[3]);
    for (char c : f[3])
      if (c < 32 || c > 126) return fail("name must be printable ASCII: " + f[3]);
    r.prefix = f[0];
    r.name = f[3];
    out.push_back(r);
  }
  return true;
}

bool writeQthFile(const std::string& path, const std::vector<QthRecord>& records, bool overwrite, std::string& error) {
  struct stat st {};
  if (!overwrite && ::stat(path.c_str(), &st) == 0) {
    error = path + " already exists (use --force to replace it)";
    return false;
  }
  bool hasQ = false;
  std::vector<QthRecord> all = records;
  // Matches the unpadded prefix, as parseQthList stores it.
  for (const auto& r : records) hasQ = hasQ || r.prefix == "Q";
  if (!hasQ) all.push_back(QthRecord{"Q", 0, 0, "Coordinates"});
  // The marker must come last, where makeNewPlace looks for it. Both added records count towards
  // kQthMaxRecords: a list without Q can hold 9998 at most.
  all.push_back(QthRecord{"....", 0, 0, ""});
  WriteOptions options;
  options.createOnly = !overwrite;
  const FileStatus written = qthWriteAll(path, all, options);
  if (!written) error = written.message;
  return bool(written);
}

}  // namespace orba
