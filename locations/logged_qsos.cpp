// The QSOs of a log: read and kept, their bands, their places.
#include "locations/logged_qsos.h"

#include <sys/stat.h>

#include <atomic>
#include <cstdint>
#include <mutex>

#include "cliwords/errors.h"
#include "files/file_io.h"
#include "locations/adif_log.h"
#include "locations/dxcc.h"
#include "text/text_helpers.h"

namespace orba {

namespace {

// A log of a lifetime of QSOs fits well within the bound; it is read a
// block at a time, so the bound is no measure of the memory it takes.
constexpr std::size_t kLogLimit = std::size_t(1) << 30;

// Atomic because readLog reads the file outside its mutex, and two threads may count at once.
std::atomic<std::size_t> logReadCount{0};

// The log at path as the reader leaves it; throws FileError when it cannot
// be read.
std::shared_ptr<const ReadLog> readLogFile(const std::string& path) {
  auto log = std::make_shared<ReadLog>();
  // Moves the value out of the record, so each name may be asked for only once per record. A
  // missing field gives an empty string.
  auto field = [](AdifRecord& r, const char* name) {
    auto it = r.fields.find(name);
    return it == r.fields.end() ? std::string() : std::move(it->second);
  };
  LogReader reader(
      {"CALL", "BAND", "FREQ", "DXCC", "COUNTRY", "STATE"},
      [&](AdifRecord&& r) {
        log->qsos.push_back(LoggedQso{r.number, field(r, "CALL"), field(r, "BAND"), field(r, "FREQ"), field(r, "DXCC"),
                                      field(r, "COUNTRY"), field(r, "STATE")});
      },
      [&](const std::string& p) { log->problems.push_back(p); });
  // Counted before the reading, so one that fails counts too.
  ++logReadCount;
  if (const FileStatus s = readFileBlocks(path, kLogLimit, [&](std::string_view b) { reader.feed(b); }); !s)
    throw FileError{"the log " + quotable(s.message, 4096)};
  reader.finish();
  log->refused = reader.refused();
  // The log may be kept as long as the process runs, so spare capacity is given back.
  log->qsos.shrink_to_fit();
  return log;
}

// The file as a reading saw it: the same identity, size and times, the same log.
struct FileIdentity {
  // Device and inode tell a file put in place of the old one, even when its size and modification
  // time are the same.
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  std::int64_t mtime = 0, ctime = 0;  // ns
  bool operator==(const FileIdentity&) const = default;
};

}  // namespace

std::shared_ptr<const ReadLog> readLog(const std::string& path) {
  static std::mutex mutex;
  static std::string keptPath;
  static FileIdentity keptAs;
  static std::shared_ptr<const ReadLog> kept;
  struct stat st {};
  // The status is taken before the reading. If the file changes meanwhile, the older identity is
  // kept with the log, the next call sees a difference and reads again. What is not a regular file
  // is never kept.
  const bool known = ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  FileIdentity now;
  if (known)
    now = FileIdentity{st.st_dev, st.st_ino, st.st_size,
                       std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                       std::int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
  {
    // Held for the comparison, not for the reading, so a long reading does not block other
    // callers. Two of them may then read the same file, and the later one to finish is kept.
    const std::lock_guard lock(mutex);
    if (known && kept && keptPath == path && keptAs == now) return kept;
  }
  std::shared_ptr<const ReadLog> log = readLogFile(path);
  if (known) {
    const std::lock_guard lock(mutex);
    keptPath = path;
    keptAs = now;
    kept = log;
  }
  return log;
}

std::size_t logReads() { return logReadCount; }

QsoBand bandOf(const LoggedQso& q, const QsoFieldWarning& warn) {
  QsoBand out;
  const AmateurBand* found = nullptr;
  if (!q.band.empty()) {
    found = findBand(q.band);
    if (!found && adifBandName(q.band)) {
      // Setting outside also keeps FREQ from being consulted below.
      out.outside += lower(q.band);
    } else if (!found) {
      warn("BAND", q.band, "not a band");
    }
  }
  if (!found && out.outside.empty() && !q.freq.empty()) {
    double mhz = 0;
    // Written as !(mhz > 0) so that a NaN is refused as well.
    if (!readNumber(q.freq, mhz) || !(mhz > 0)) {
      warn("FREQ", q.freq, "not a frequency in MHz");
    } else if (!(found = bandAt(mhz))) {
      const std::string name = adifBandAt(mhz);
      if (name.empty())
        warn("FREQ", q.freq, "in no amateur band");
      else if (!(found = findBand(name)))
        out.outside = name;
    }
  }
  out.band = found;
  return out;
}

// The table and the records are referred to, not copied, so both must outlive the placer. names_
// is filled first because byDxcc may fall back on it; of two records with one name, the earlier
// keeps it.
QsoPlacer::QsoPlacer(const CallTable* table, const std::vector<DxEntity>& records) : table_(table), records_(records) {
  for (const DxEntity& e : records) names_.emplace(upper(e.name), e.prefix);
  // The entities whose QSOs carry a U.S. state: the USA, Alaska and Hawaii.
  for (int number : {291, 6, 110})
    if (QsoPlace f; byDxcc(number, f)) stateEntities_.insert(f.entity);
}

bool QsoPlacer::place(const LoggedQso& q, QsoPlace& f) {
  const std::string call = upper(q.call);
  int number = 0;
  const bool hasDxcc = readWhole(q.dxcc, number);
  if (hasDxcc && byDxcc(number, f)) {
    // The entity stays the one the log's number gave; the call only settles the area within it.
    if (table_ && !call.empty()) f.area = callAreaIn(*table_, f.entity, call);
    return true;
  }
  // The first way that places the QSO wins, and the later ones are not tried.
  return byTable(call, f) || byName(q.country, f) || (!call.empty() && byPrefix(call, false, f));
}

bool QsoPlacer::byTable(const std::string& c, QsoPlace& f) {
  CallPlace place;
  if (!table_ || c.empty() || !resolveCall(*table_, c, place, error_)) return false;
  f = QsoPlace{place.entity, place.area};
  return true;
}

bool QsoPlacer::byName(const std::string& n, QsoPlace& f) const {
  auto it = names_.find(upper(n));
  if (it == names_.end()) return false;
  f = QsoPlace{it->second, it->second};
  return true;
}

// With exact false, "VP8ABC" takes "VP8" over "VP". Only a strictly longer prefix replaces best,
// so an empty prefix never matches.
bool QsoPlacer::byPrefix(const std::string& c, bool exact, QsoPlace& f) const {
  std::string best;
  for (const DxEntity& e : records_)
    if ((exact ? c == e.prefix : c.rfind(e.prefix, 0) == 0) && e.prefix.size() > best.size()) best = e.prefix;
  if (best.empty()) return false;
  f = QsoPlace{best, best};
  return true;
}

// The prefix must match exactly here: by beginnings, "3B6" could fall to a record "3B", another
// place.
bool QsoPlacer::byDxcc(int number, QsoPlace& f) {
  DxccEntity dxcc;
  return dxccEntity(number, dxcc) &&
         (byTable(dxcc.prefix, f) || byPrefix(dxcc.prefix, true, f) || byName(dxcc.name, f));
}

}  // namespace orba
