// orbaqth list, find, add, set and delete, and the importers.
#include "editor/subcommands.h"

#include <sys/stat.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <charconv>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "cliwords/errors.h"
#include "cliwords/json_format.h"
#include "cliwords/usage_words.h"
#include "files/file_io.h"
#include "locations/callsign.h"
#include "locations/cty_import.h"
#include "locations/qth_file.h"
#include "locations/qth_list.h"
#include "screen/codepage.h"
#include "settings/param_rules.h"
#include "text/text_helpers.h"

namespace orba {

namespace {

using Json = nlohmann::ordered_json;

// A prefix to look for: what the editor's search takes.
std::string searchPrefix(const std::string& text) {
  // Upper-cased before the test, so dl and DL look for the same record; the message quotes the
  // text as it was typed.
  std::string p = upper(text);
  if (!validPrefix(p)) throw UsageError{"\"" + quotable(text) + "\" is not a prefix (1 to 4 letters and digits)"};
  return p;
}

// A prefix of a new record: letters and the digits 1 to 9, not Q first.
std::string newPrefix(const std::string& text) {
  std::string p = upper(text);
  // Stricter than searchPrefix: K0 or Q1 may be looked for, corrected or deleted, but not added.
  // p[0] is read only once validPrefix has accepted p.
  if (!validPrefix(p) || p.find('0') != std::string::npos || p[0] == 'Q')
    throw UsageError{"\"" + quotable(text) +
                     "\" is not a prefix for a new record (1 to 4 letters and digits 1 to 9, not Q first)"};
  return p;
}

// A latitude or longitude by the rule the editor's fields and the coordinate
// screen share, judged as it is stored.
float degrees(const std::string& what, const std::string& text, const ParamRule& rule) {
  double v = 0;
  const bool number = readNumber(text, v);
  // The range is tested on the single that goes into the record, not on the double that was read.
  // Longitude 180.000001, for example, rounds to the single 180 and is judged as 180.
  const float stored = float(v);
  if (!number || !rule.holds(stored))
    throw UsageError{"the " + what + " \"" + quotable(text) + "\" is not accepted; expected degrees from " +
                     limitText(rule.low) + " to " + limitText(rule.high) +
                     (what == "latitude" ? " (north positive)" : " (west positive)")};
  return stored;
}

// The name as the file holds it, without the blanks that pad it.
std::string shownName(const QthRecord& r) { return trimRight(nameKey(r.name)); }

std::string recordName(const std::string& text) {
  bool printable = true;
  // Bytes from 128 up are refused whether char is signed or not: they come out either negative,
  // below 32, or above 126.
  for (char c : text) printable = printable && c >= 32 && c <= 126;
  // The empty test stands first because front() and back() need at least one character. 24 is the
  // width stored() gives the name field.
  if (text.empty() || text.size() > 24 || !printable || text.front() == ' ' || text.back() == ' ' ||
      text.find("  ") != std::string::npos)
    throw UsageError{"the name \"" + quotable(text) +
                     "\" is not accepted; expected 1 to 24 printable characters with single blanks between words"};
  return text;
}

// The whole file, record by record.
std::vector<QthRecord> readAll(const std::string& path, const std::string& missing) {
  std::vector<QthRecord> all;
  std::string message;
  if (const QthResult read = qthReadAll(path, all, &message); !read) {
    // These errno values mean the file is absent or out of reach, so the caller's own message,
    // which can name the places looked in, replaces the system's. kFileNotFound without an errno
    // is reported as a file without records.
    const int e = read.systemError;
    if (e == ENOENT || e == EACCES || e == EPERM || e == ENOTDIR || e == ELOOP) throw FileError{missing};
    throw FileError{read.error == kFileNotFound && e == 0 ? path + " holds no records" : message};
  }
  return all;
}

void writeAll(const std::string& path, const std::vector<QthRecord>& all) {
  // The message can promise an unchanged file because the new one is written beside the old and
  // takes its name only at the end.
  if (const FileStatus written = qthWriteAll(path, all); !written)
    throw FileError{written.message + "; the file is unchanged"};
}

bool special(const QthRecord& r) {
  // Deleted records and the end marker occupy places in the file but are not locations, so list
  // leaves them out.
  const std::string p = prefixKey(r.prefix);
  return p == kDeletedPrefix || p == kEndPrefix;
}

// Index of the first record of the prefix, as the sequential search finds it
// (it stops at the end marker); -1 when there is none.
int find(const std::vector<QthRecord>& all, const std::string& prefix) {
  // The marker is tested before the match, so a record behind it is not found. Of two records with
  // the same prefix the first one counts. The index starts at 0, while the record numbers shown to
  // the user are this plus 1.
  for (std::size_t i = 0; i < all.size(); ++i) {
    const std::string p = prefixKey(all[i].prefix);
    if (p == kEndPrefix) break;
    if (p == prefix) return int(i);
  }
  return -1;
}

int existing(const std::vector<QthRecord>& all, const std::string& prefix, const std::string& path) {
  // Find, set and delete all come through here, so the index they get back is never negative and
  // can be cast to size_t.
  const int i = find(all, prefix);
  if (i < 0) throw FileError{prefix + " is not in " + path};
  return i;
}

QthRecord stored(const std::string& prefix, float lat, float lon, const std::string& name) {
  QthRecord r;
  // The file's fields have fixed widths, 4 for the prefix and 24 for the name; newPrefix,
  // searchPrefix and recordName have already refused anything longer.
  r.prefix = fixedWidth(prefix, 4);
  r.lat = lat;
  r.lon = lon;
  r.name = fixedWidth(name, 24);
  return r;
}

Json recordJson(const QthRecord& r, int number) {
  // Widening a single directly would print 51.2 as 51.20000076293945. to_chars gives the shortest
  // text that reads back as the same single, and that text read as a double prints as 51.2.
  auto real = [](float v) {
    char buf[32];
    auto* end = std::to_chars(buf, buf + sizeof buf, v).ptr;
    // to_chars writes no terminating zero, so the string is built from the two ends before strtod
    // reads it.
    return std::strtod(std::string(buf, end).c_str(), nullptr);
  };
  // The name is converted because JSON text is UTF-8 and dump() throws on bytes that are not. The
  // ordered Json type keeps the keys in the order given here.
  return Json{{"record", number},
              {"prefix", prefixKey(r.prefix)},
              {"lat", real(r.lat)},
              {"lon", real(r.lon)},
              {"name", codePageTextUtf8(shownName(r))}};
}

std::string recordLine(const QthRecord& r) {
  // With values that fit their columns and a full 24-character name the line takes
  // 4+1+8+1+8+2+24+1 = 49 characters. The callers leave out or refuse damaged records before they
  // get here.
  char buf[96];
  std::snprintf(buf, sizeof buf, "%-4s %8.2f %8.2f  %s\n", prefixKey(r.prefix).c_str(), double(r.lat), double(r.lon),
                shownName(r).c_str());
  return buf;
}

// A list to import: a country list or a location list, some hundred kB.
constexpr std::size_t kImportLimit = 16u << 20;

std::string readText(const std::string& path) {
  std::string text;
  // The limit is 16 << 20 = 16777216 bytes. A folder, another non-regular file or a file that is
  // too large keeps its specific message; other failures become a plain "cannot read".
  if (const FileStatus read = readFile(path, kImportLimit, text); !read) {
    const int e = read.systemError;
    if (e == kNotRegularFile || e == kFileTooLarge || e == EISDIR) throw FileError{read.message};
    throw FileError{"cannot read " + path};
  }
  return text;
}

void importList(const std::string& source, const std::string& target, bool force) {
  std::vector<QthRecord> records;
  std::string error;
  // The source is read and understood before any folder is made, so a bad list leaves nothing
  // behind at the target.
  if (!importLocations(readText(source), records, error)) throw FileError{source + ": " + error};
  makeParentFolders(target);
  if (!writeQthFile(target, records, force, error)) throw FileError{error};
}

// The call-sign table from a cty.dat country list, pointing at the records of
// a location list (either format).
void importCalls(const std::string& source, const std::string& list, const std::string& target, bool force) {
  CtyImport imported;
  std::vector<QthRecord> records;
  std::string error;
  // Both lists are parsed before the target is looked at, so a mistake in either is reported first
  // and the target is not touched.
  if (!parseCtyDat(readText(source), imported, error)) throw FileError{source + ": " + error};
  if (!importLocations(readText(list), records, error)) throw FileError{list + ": " + error};
  struct stat st {};
  // writeFile is not told about force, so an existing target is refused here; importList instead
  // hands force on to writeQthFile.
  if (!force && ::stat(target.c_str(), &st) == 0)
    throw FileError{target + " already exists (use --force to replace it)"};
  makeParentFolders(target);
  if (const FileStatus written = writeFile(target, callTableText(makeCallTable(imported, records))); !written)
    throw FileError{written.message};
}

// What orbaqth's command line says: the options and the one subcommand given.
struct QthCommand {
  // The parser keeps references to these members, so the object must stay in place until parsing
  // is over. Subcommands share prefix, latText, lonText and name, which works because at most one
  // subcommand is accepted. Coordinates stay text so that degrees() can judge them and word the
  // error.
  std::string source, calls, list, target, prefix, latText, lonText, name;
  bool force = false, json = false;
  CLI::App *listCmd = nullptr, *findCmd = nullptr, *addCmd = nullptr, *setCmd = nullptr, *deleteCmd = nullptr;
  // Kept to tell whether set was given the option at all, which the value alone cannot show.
  CLI::Option *setLat = nullptr, *setLon = nullptr, *setName = nullptr;
};

void addImportOptions(CLI::App& app, QthCommand& c) {
  app.add_option("--import", c.source, "Write a fresh location file from a text list or a cty.dat country list")
      ->type_name("FILE");
  app.add_option("--import-calls", c.calls, "Write the call-sign table ORBA.PFX from a cty.dat country list")
      ->type_name("CTY");
  app.add_option("--locations", c.list, "The location list the call-sign table points at (with --import-calls)")
      ->type_name("LIST");
  app.add_option("--output", c.target,
                 "File to write with --import (default: the location file, as --qth) or --import-calls (ORBA.PFX "
                 "beside it)")
      ->type_name("FILE");
  app.add_flag("--force", c.force, "Replace an existing file when importing");
}

void addSubcommands(CLI::App& app, QthCommand& c) {
  c.listCmd = app.add_subcommand("list", "Print every record (deleted ones and the end marker left out)");
  c.listCmd->add_flag("--json", c.json, "Machine-readable output");
  c.findCmd = app.add_subcommand("find", "Print the record of a prefix");
  c.findCmd->add_option("PREFIX", c.prefix, "Prefix to look for")->required();
  c.findCmd->add_flag("--json", c.json, "Machine-readable output");
  c.addCmd = app.add_subcommand("add", "Add a record, in the place of the first deleted one if any");
  c.addCmd->add_option("PREFIX", c.prefix, "1 to 4 letters and digits 1 to 9, not Q first")->required();
  // The help takes its limits from the same rules that degrees() tests with, so the two cannot
  // drift apart.
  const std::string latRange = limitText(kLatitudeRule.low) + " to " + limitText(kLatitudeRule.high) + " degrees";
  const std::string lonRange = limitText(kLongitudeRule.low) + " to " + limitText(kLongitudeRule.high) + " degrees";
  c.addCmd->add_option("LAT", c.latText, "Latitude, " + latRange + ", north positive")->required();
  c.addCmd->add_option("LON", c.lonText, "Longitude, " + lonRange + ", west positive")->required();
  c.addCmd->add_option("NAME", c.name, "Up to 24 characters, single blanks")->required();
  c.setCmd = app.add_subcommand("set", "Correct the latitude, longitude or name of a record");
  c.setCmd->add_option("PREFIX", c.prefix, "Prefix of the record")->required();
  c.setLat = c.setCmd->add_option("--lat", c.latText, "New latitude, " + latRange)->type_name("DEG");
  c.setLon = c.setCmd->add_option("--lon", c.lonText, "New longitude, " + lonRange)->type_name("DEG");
  c.setName = c.setCmd->add_option("--name", c.name, "New name, up to 24 characters")->type_name("NAME");
  c.deleteCmd = app.add_subcommand("delete", "Delete the record of a prefix (its place is reused)");
  c.deleteCmd->add_option("PREFIX", c.prefix, "Prefix of the record")->required();
}

// The location file a subcommand works on, and the message when it is missing.
struct QthTarget {
  std::string path, missing;
};

// A record no path can be computed to is named on err and left out; set or
// delete mends it.
void listRecords(const QthCommand& c, const QthTarget& file, std::ostream& out, std::ostream& err) {
  const std::vector<QthRecord> all = readAll(file.path, file.missing);
  // Warnings go to err, ahead of the list, so that out holds nothing but records and can be read
  // by a program.
  for (const std::string& line : skippedRecordLines(file.path, all)) warningLine(err, kOrbaqth) << line << "\n";
  Json records = Json::array();
  for (std::size_t i = 0; i < all.size(); ++i) {
    // The number passed on is the place in the file, counted from 1 with skipped records included:
    // if record 2 is deleted, the list shows 1 and 3.
    if (special(all[i]) || !recordDamage(all[i], int(i) + 1).empty()) continue;
    if (c.json)
      records.push_back(recordJson(all[i], int(i) + 1));
    else
      out << recordLine(all[i]);
  }
  // Written in one piece after the loop; with no record to show, "records" is still an empty
  // array.
  if (c.json) out << Json{{"format", kJsonFormat}, {"records", records}}.dump(2) << "\n";
}

void findRecord(const QthCommand& c, const QthTarget& file, std::ostream& out) {
  // Checked before the file is read, so a malformed prefix is reported as bad input even when the
  // file is missing.
  const std::string p = searchPrefix(c.prefix);
  const std::vector<QthRecord> all = readAll(file.path, file.missing);
  const int i = existing(all, p, file.path);
  // Where list warns and goes on, find fails: the one record asked for is the damaged one.
  if (const std::string damage = recordDamage(all[std::size_t(i)], i + 1); !damage.empty())
    throw FileError{qthDamageText(file.path, damage)};
  if (c.json)
    out << Json{{"format", kJsonFormat}, {"record", recordJson(all[std::size_t(i)], i + 1)}}.dump(2) << "\n";
  else
    out << recordLine(all[std::size_t(i)]);
}

void addRecord(const QthCommand& c, const QthTarget& file) {
  const std::string p = newPrefix(c.prefix);
  // Everything typed is judged before the lock is taken. The order in which C++ evaluates these
  // arguments is not fixed, so with several bad values it is open which one is named.
  const QthRecord r = stored(p, degrees("latitude", c.latText, kLatitudeRule),
                             degrees("longitude", c.lonText, kLongitudeRule), recordName(c.name));
  const FileLock lock(file.path);  // from the read to the rename: no other writer's change is lost
  std::vector<QthRecord> all = readAll(file.path, file.missing);
  if (find(all, p) >= 0) throw UsageError{p + " is already in " + file.path + "; correct it with orbaqth set"};
  // With DL, a deleted record, OK and the end marker, r goes to index 1. With DL, OK and the end
  // marker it goes to index 2, and a new end marker follows at 3.
  all[makeNewPlace(all)] = r;
  writeAll(file.path, all);
}

void setRecord(const QthCommand& c, const QthTarget& file) {
  // searchPrefix rather than newPrefix, so that existing records such as Q, or those with a 0, can
  // be corrected.
  const std::string p = searchPrefix(c.prefix);
  // Dereferencing an option asks whether it was given, not what it holds, so --lat 0 counts as a
  // change.
  if (!*c.setLat && !*c.setLon && !*c.setName) throw UsageError{"set needs --lat, --lon or --name"};
  float lat = 0, lon = 0;
  if (*c.setLat) lat = degrees("latitude", c.latText, kLatitudeRule);
  if (*c.setLon) lon = degrees("longitude", c.lonText, kLongitudeRule);
  // Called only for its check; the result is dropped, and a bad name throws before the lock is
  // taken.
  if (*c.setName) recordName(c.name);
  const FileLock lock(file.path);
  std::vector<QthRecord> all = readAll(file.path, file.missing);
  // A reference into all, so the changes below reach writeAll; all must not grow while r is in
  // use.
  QthRecord& r = all[std::size_t(existing(all, p, file.path))];
  if (*c.setLat) r.lat = lat;
  if (*c.setLon) r.lon = lon;
  // stored() is used only to bring the name to its field width; the prefix and the two zeros
  // passed along are discarded.
  if (*c.setName) r.name = stored(p, 0, 0, c.name).name;
  writeAll(file.path, all);
}

void deleteRecord(const QthCommand& c, const QthTarget& file) {
  const std::string p = searchPrefix(c.prefix);
  // Without the Q record orba36 cannot take typed coordinates, and add
  // cannot bring it back.
  if (p == kCoordinatesPrefix)
    throw UsageError{
        "Q is the record orba36 places typed coordinates by and is not deleted; orbaqth set Q "
        "--name NAME renames it"};
  const FileLock lock(file.path);
  std::vector<QthRecord> all = readAll(file.path, file.missing);
  // Overwritten, not erased, so the records behind it keep their numbers. Where a prefix occurs
  // twice only the first goes, and the second is then the one found.
  all[std::size_t(existing(all, p, file.path))] = deletedRecord();
  writeAll(file.path, all);
}

// Runs what the command line asks for: an import, a subcommand, or (neither
// given) the interactive editor.
int runParsed(const CLI::App& app, const QthCommand& c, std::ostream& out, std::ostream& err, FilePlaces& places) {
  // The imports come before the subcommands and return at once, so the first one given decides the
  // run. Without --output they write to qthToWrite(), the place for a new file, whereas
  // subcommands use qth().
  if (!c.source.empty()) {
    importList(c.source, c.target.empty() ? places.qthToWrite() : c.target, c.force);
    return 0;
  }
  if (!c.calls.empty()) {
    if (c.list.empty()) throw UsageError{"--import-calls needs --locations LIST"};
    importCalls(c.calls, c.list, c.target.empty() ? besideFile(places.qthToWrite(), kCallTableFileName) : c.target,
                c.force);
    return 0;
  }
  // Returned before places.qth() is called here; runEditor asks for the file itself.
  if (app.get_subcommands().empty()) return kRunEditor;
  QthTarget file;
  file.path = places.qth();
  file.missing = places.qthFromFolderOnly()
                     ? file.path + " is missing from the current folder or cannot be read"
                     : "the location file ORBA.QTH is missing or cannot be read; looked in " + places.qthLookedInText();
  if (c.listCmd->parsed()) {
    listRecords(c, file, out, err);
  } else if (c.findCmd->parsed()) {
    findRecord(c, file, out);
  } else if (c.addCmd->parsed()) {
    addRecord(c, file);
  } else if (c.setCmd->parsed()) {
    setRecord(c, file);
  } else if (c.deleteCmd->parsed()) {
    deleteRecord(c, file);
  } else {
    return kRunEditor;
  }
  return 0;
}

}  // namespace

namespace {

// The arguments parsed and run; throws UsageError or FileError.
int qthCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, FilePlaces& places) {
  CLI::App app{"Location file editor. Without arguments orbaqth edits ORBA.QTH interactively.", "orbaqth"};
  app.set_version_flag("--version", std::string("orbaqth ") + ORBA_VERSION);
  // None or one: without a subcommand the run goes on to an import or the editor.
  app.require_subcommand(0, 1);
  QthCommand c;
  addImportOptions(app, c);
  std::string fileOption;  // taken out of the arguments before; listed for --help
  app.add_option("--qth", fileOption,
                 "Location file (default: ORBA.QTH of the current folder, else of ~/.local/share/orba)")
      ->type_name("FILE");
  addSubcommands(app, c);

  std::vector<std::string> argv{"orbaqth"};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> ptrs;
  // The pointers lead into the strings of argv, so argv must not be changed from here until the
  // parse is over.
  for (auto& a : argv) ptrs.push_back(a.data());
  if (const std::string mistake = argumentMistake(app, args); !mistake.empty()) throw UsageError{mistake};
  try {
    // --help and --version also arrive as exceptions, of type Success. Success derives from
    // ParseError, so it must be caught first, or a request for help would end as a usage error.
    app.parse(int(ptrs.size()), ptrs.data());
  } catch (const CLI::Success& e) { return app.exit(e, out, err); } catch (const CLI::ParseError& e) {
    throw UsageError{parseErrorText(app, e)};
  }

  return runParsed(app, c, out, err, places);
}

}  // namespace

int runQthCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, FilePlaces& places) {
  // The functions above report failure by throwing; here that becomes a line on err and a status,
  // 2 for bad input and 1 for a file or record problem. kRunEditor passes through to main.
  return reportedStatus(kOrbaqth, err, [&] { return qthCommand(args, out, err, places); });
}

}  // namespace orba
