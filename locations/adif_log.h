// An ADIF log, the amateur log exchange format: "<CALL:5>G3ABC <BAND:3>20m
// ... <EOR>", after an optional header ended by <EOH>; or ADX, its XML form,
// told by its content. Field names are read in upper case; a field's length
// counts the bytes of its value, and the blanks and control characters
// around a value are not part of it.
//
// A log is read as a stream, a block at a time: what is held is the record
// being read, never the file, so a log of any size is read in the memory of
// the fields the caller keeps.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace orba {

struct AdifRecord {
  int number = 0;                             // 1 for the first QSO of the log
  std::map<std::string, std::string> fields;  // "CALL" -> "G3ABC"
};

// Reads a log given a block at a time. Each record with a call goes to
// record as soon as it is whole, with the fields named in keep (every field
// when keep is empty); each damaged record is one line to problem ("record 3,
// field CALL: its length 9 runs past the end of the log"), left out while the
// rest is read; a field without a length after the last record is an end
// marker (LoTW's <APP_LoTW_EOF>) and ends the log without a word. Text of the
// log a problem quotes is made quotable.
class LogReader {
 public:
  using RecordSink = std::function<void(AdifRecord&&)>;
  using ProblemSink = std::function<void(const std::string&)>;
  LogReader(std::set<std::string> keep, RecordSink record, ProblemSink problem);
  ~LogReader();
  LogReader(const LogReader&) = delete;
  LogReader& operator=(const LogReader&) = delete;

  void feed(std::string_view bytes);
  void finish();  // the end of the log: a record left open is told and kept

  // Once finished: why the log as a whole cannot be read (UTF-16 that is no
  // ADX, ADX without the XML library); empty when it was read.
  const std::string& refused() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

struct AdifLog {
  std::vector<AdifRecord> records;
  std::vector<std::string> problems;  // as LogReader tells them
  std::string refused;                // as LogReader::refused says it
};

// A whole log in memory, every field kept.
AdifLog readAdif(const std::string& text);

// Whether a BAND value is a band name of the log format ("20m", "160M",
// "70cm"): the format's own list, the bands this program does not rate
// included.
bool adifBandName(const std::string& name);

// The band name of the log format a frequency in MHz lies in ("2m" for
// 145.5; the edges inside), or empty for none.
std::string adifBandAt(double mhz);

}  // namespace orba
