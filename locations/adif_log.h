// An ADIF log, the amateur log exchange format: "<CALL:5>G3ABC <BAND:3>20m
// ... <EOR>", after an optional header ended by <EOH>. Field names are read
// in upper case; a field's length counts the bytes of its value.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace orba {

struct AdifRecord {
  int number = 0;                             // 1 for the first QSO of the log
  std::map<std::string, std::string> fields;  // "CALL" -> "G3ABC"
};

struct AdifLog {
  std::vector<AdifRecord> records;
  // One line per damaged record ("record 3, field CALL: its length 9 runs
  // past the end of the log"); such a record is left out, the rest is read.
  std::vector<std::string> problems;
};

AdifLog readAdif(const std::string& text);

// Whether a BAND value is a band name of the log format ("20m", "160M",
// "70cm"): the format's own list, the bands this program does not rate
// included.
bool adifBandName(const std::string& name);

}  // namespace orba
