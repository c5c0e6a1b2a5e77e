// Text list parsing and whole-file writing for the location file.
#include "locations/qth_list.h"

#include <sys/stat.h>

#include <cerrno>
#include <sstream>

#include "files/file_io.h"

namespace orba {

namespace {
std::string trim(const std::string& s) {
  auto b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  auto e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

bool parseNumber(const std::string& s, double lo, double hi, float& out) {
  char* end = nullptr;
  errno = 0;
  double v = std::strtod(s.c_str(), &end);
  if (s.empty() || *end != '\0' || errno != 0 || !(v >= lo && v <= hi)) return false;
  out = float(v);
  return true;
}
}  // namespace

bool validPrefix(const std::string& p) {
  if (p.empty() || p.size() > 4) return false;
  for (char c : p)
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'))) return false;
  return true;
}

bool parseQthList(const std::string& text, std::vector<QthRecord>& out, std::string& error) {
  std::istringstream in(text);
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    ++n;
    std::string t = trim(line);
    if (t.empty() || t[0] == '#') continue;
    std::vector<std::string> f;
    std::size_t pos = 0;
    for (int i = 0; i < 3; ++i) {
      auto bar = t.find('|', pos);
      if (bar == std::string::npos) break;
      f.push_back(trim(t.substr(pos, bar - pos)));
      pos = bar + 1;
    }
    f.push_back(trim(t.substr(pos)));
    auto fail = [&](const std::string& why) {
      error = "line " + std::to_string(n) + ": " + why;
      return false;
    };
    if (f.size() != 4) return fail("expected PREFIX|LATITUDE|LONGITUDE|NAME");
    QthRecord r;
    if (!validPrefix(f[0])) return fail("prefix must be 1 to 4 letters and digits: " + f[0]);
    if (!parseNumber(f[1], -90, 90, r.lat)) return fail("latitude must be -90 to 90: " + f[1]);
    if (!parseNumber(f[2], -180, 180, r.lon)) return fail("longitude must be -180 to 180: " + f[2]);
    if (f[3].size() > 24) return fail("name longer than 24 characters: " + f[3]);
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
  for (const auto& r : records) hasQ = hasQ || r.prefix == "Q";
  if (!hasQ) all.push_back(QthRecord{"Q", 0, 0, "Coordinates"});
  all.push_back(QthRecord{"....", 0, 0, ""});
  WriteOptions options;
  options.createOnly = !overwrite;
  const FileStatus written = qthWriteAll(path, all, options);
  if (!written) error = written.message;
  return bool(written);
}

}  // namespace orba
