// Call signs: the table that places a whole call by the country list, and
// the resolver that finds the location record of a call.
//
// The table is made by orbaqth's importer from the cty.dat country list and
// the location list, and is delivered beside the location file as ORBA.PFX.
// Every alias prefix and exact call of a DXCC entity points at the location
// record of its entity (by prefix, so the coordinates and the name always
// come from ORBA.QTH as it stands), with the entity's zones or the entry's
// own zone overrides. Entities marked '*' (not DXCC entities) and entities
// the location list does not hold are left out.
//
// Call areas: a location record whose prefix is a prefix (or the letters of
// a prefix) of an entity followed by a digit, and which is not an entity of
// its own (W6, VE3, VO1, JA1, UA0, TA1 ...), is a call area of that entity.
// A call of the entity goes to the area of its own digit when the location
// file holds one.
//
// Text form, one entry a line ('#' lines are comments):
//   PREFIX|RECORD|CQ|ITU      an alias prefix
//   =CALL|RECORD|CQ|ITU       an exact call
//   @RECORD|AREA AREA ...     the call areas of an entity record
#pragma once

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "locations/cty_import.h"
#include "locations/qth_file.h"

namespace orba {

inline constexpr const char* kCallTableFileName = "ORBA.PFX";

struct CallEntry {
  std::string record;   // location prefix of the entity
  int cq = 0, itu = 0;  // CQ and ITU zone of the entry
};

struct CallTable {
  std::unordered_map<std::string, CallEntry> prefixes;    // alias prefix -> entry
  std::unordered_map<std::string, CallEntry> calls;       // exact call -> entry
  std::map<std::string, std::vector<std::string>> areas;  // entity record -> its call-area records
};

// Makes the table from an imported country list and the records of the
// location list. *leftOut, when given, receives "PRIMARY reason" for every
// entity whose entries were left out.
CallTable makeCallTable(const CtyImport& cty, const std::vector<QthRecord>& locations,
                        std::vector<std::string>* leftOut = nullptr);

// The table's text form (sorted, so the same table always gives the same
// text), and reading it back; parseCallTable fails with "line N: reason".
std::string callTableText(const CallTable& table);
bool parseCallTable(const std::string& text, CallTable& table, std::string& error);

// Reads the table file at path; false with a reason (missing flags that the
// file does not exist or cannot be opened).
bool loadCallTable(const std::string& path, CallTable& table, std::string& error, bool* missing = nullptr);

// Where a call belongs.
struct CallPlace {
  std::string call;     // the call as resolved: upper case, blanks removed
  std::string matched;  // the entry that decided: "=VE2FK", "AA0", "DL" ...
  std::string entity;   // location prefix of the entity
  std::string area;     // location prefix of its call area; empty when none
  int cq = 0, itu = 0;  // zones, with the entry's overrides applied
};

// Resolves a call sign: an exact call of the list first, then the longest
// matching prefix. Portable forms: "PREFIX/CALL" and "CALL/PREFIX" are placed
// by the shorter part (DL/G3ABC is Germany, G3ABC/EA8 the Canaries),
// "CALL/DIGIT" moves to that call area (W1AW/6 is in W6), and the suffixes P,
// M, QRP, QRPP, A, LH, J, R, B and BCN, and of two or more digits (ON4CB/70),
// are ignored. Maritime and aeronautical
// mobile calls (/MM, /AM) have no place. False with a reason in our words.
bool resolveCall(const CallTable& table, const std::string& text, CallPlace& place, std::string& error);

// The call area of the entity (its location prefix) that a call's digit
// names, as resolveCall finds the area of a call it places there: a call
// whose log says its entity is placed in that entity's areas by its own
// digit (KG4NXT, of the USA, in W4). Empty for none.
std::string callAreaIn(const CallTable& table, const std::string& entity, const std::string& text);

// The location record of a resolved call: its call area's record when the
// file holds a usable one, else its entity's. The search result tells a file
// error; matched is false when the file holds neither.
QthSearch locateCall(const CallPlace& place, const std::string& qthPath);

}  // namespace orba
