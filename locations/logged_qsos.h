// The QSOs of an ADIF or ADX log as the dx list marks them: the log read and
// kept while its file stays as it was, each QSO's band, and the record of
// the location file each QSO is placed at.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "locations/callsign.h"
#include "locations/dx_entity.h"
#include "settings/amateur_bands.h"

namespace orba {

// What a QSO of the log is placed and marked by: all that is kept of it.
struct LoggedQso {
  int number = 0;  // its record's number in the log
  std::string call, band, freq, dxcc, country, state;
};

struct ReadLog {
  std::vector<LoggedQso> qsos;
  std::vector<std::string> problems;  // the reader's, each told as a warning
  std::string refused;                // why the file is no log the reader reads
};

// The log read last, kept while its file stays as it was: orba36 serve marks
// every dx list from one reading of its --needed log, and reads it again only
// once the file changes. Throws FileError ("the log ...") when it cannot be
// read.
std::shared_ptr<const ReadLog> readLog(const std::string& path);

// How many times a log has been read in this process (for the tests).
std::size_t logReads();

// Where a QSO's band puts it: on a band of the predictions, on a band of the
// log format the predictions do not cover (its name), or nowhere.
struct QsoBand {
  const AmateurBand* band = nullptr;
  std::string outside;  // "2m", "160m"
};

// The field (BAND or FREQ) of a QSO that does not read, its value, and what
// it is ("not a band").
using QsoFieldWarning = std::function<void(const char* name, const std::string& value, const std::string& what)>;

// A QSO's band, from BAND (a band of the log format's list), else from FREQ
// (inside a band of that list: one of the predictions' bands by name).
// A BAND or FREQ that does not read is told to warn; the QSO still counts
// for its entity.
QsoBand bandOf(const LoggedQso& q, const QsoFieldWarning& warn);

// The records a call, prefix or name places (the entity's, then its area's).
struct QsoPlace {
  std::string entity, area;
};

// Places a QSO at a record of the location file: by the log's DXCC entity
// where it gives one the location file holds (with the call's own area of
// that entity, by the call-sign table), as the award services confirm it;
// else its call by the call-sign table (its entity and call area); else its
// COUNTRY field matched against the names of the location file; else the
// longest prefix of the location file that begins the call.
class QsoPlacer {
 public:
  QsoPlacer(const CallTable* table, const std::vector<DxEntity>& records);

  bool place(const LoggedQso& q, QsoPlace& f);

  // Whether the entity's QSOs carry a U.S. state.
  bool carriesState(const std::string& entity) const { return stateEntities_.count(entity) > 0; }

 private:
  bool byTable(const std::string& c, QsoPlace& f);
  bool byName(const std::string& n, QsoPlace& f) const;
  bool byPrefix(const std::string& c, bool exact, QsoPlace& f) const;
  bool byDxcc(int number, QsoPlace& f);

  const CallTable* table_;
  const std::vector<DxEntity>& records_;
  std::map<std::string, std::string> names_;  // the location file's names, in capitals, to their prefixes
  std::set<std::string> stateEntities_;
  std::string error_;  // why the table placed no call; the log's warning says it its own way
};

}  // namespace orba
