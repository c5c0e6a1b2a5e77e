// Importing the DXCC country list "cty.dat" (the country file that amateur
// logging programs share; Debian ships it in hamradio-files) as location
// records, and the importer entry point that accepts either that file or our
// own text list.
//
// cty.dat holds one entity per record: a header line of eight fields, each
// ended by ':',
//   name: CQ zone: ITU zone: continent: latitude: longitude: UTC offset: primary prefix:
// followed by indented lines of alias prefixes and calls, the record ended by
// ';'. Latitudes are north positive and longitudes WEST positive, as in the
// location file, so the coordinates are taken as they stand.
//
// Which entities become records:
// - a primary prefix of 1 to 4 letters and digits is taken as it stands;
// - a primary prefix with a leading '*' marks an entity of the WAE list only,
//   not a DXCC entity (Sicily, European Turkey, Shetland ...); its area already
//   belongs to the entity of its country, so it is left out;
// - a primary prefix "BASE/x" names a DXCC entity that has no prefix of its
//   own (FT/x Kerguelen, VP8/g South Georgia, 3Y/b Bouvet ...): it is taken
//   under BASE followed by the upper-cased letters after the '/' ("FTX",
//   "VP8G", "3YB") when that gives 1 to 4 letters and digits; otherwise it
//   is left out;
// - an entity whose prefix was already taken by an earlier entity is left out
//   (the first one wins, as in the sequential search).
// The entities left out are reported in CtyImport::skipped.
//
// Names are fitted to 24 characters with single blanks by fitName.
#pragma once

#include <string>
#include <vector>

#include "locations/qth_file.h"

namespace orba {

// One entity of the file as it stands, for the call-sign table.
struct CtyEntity {
  std::string primary;  // the primary prefix as written ("K", "3D2/c", "*TA1")
  std::string prefix;   // its location prefix; empty when the entity is left out
  int cq = 0, itu = 0;  // the entity's zones (0 when the field is not a number)
  int line = 0;         // the line of its header
  // The alias prefixes and calls, as written: "AA0(4)[7]", "=VE2FK[9]" ...
  std::vector<std::string> aliases;
};

struct CtyImport {
  std::vector<QthRecord> records;    // prefix and name unpadded, in file order
  std::vector<std::string> skipped;  // "PREFIX Name" of each entity left out
  std::vector<CtyEntity> entities;   // every entity, the ones left out included
};

// Parses the text of a cty.dat file. On a malformed entity returns false with
// "line N: reason" (N the line of the entity's header).
bool parseCtyDat(const std::string& text, CtyImport& out, std::string& error);

// Fits a name to 24 characters with single blanks between words:
// 1. runs of blanks, tabs and other control characters become one blank, and
//    characters outside printable ASCII become '?';
// 2. when it is still longer than 24, the words of a fixed table are
//    abbreviated, all at once: Islands "Is.", Island "I.", Republic "Rep.",
//    Democratic "Dem.", Saint "St.", Mount "Mt.", North "N.", South "S.",
//    East "E.", West "W.", Central "C.", Federation "Fed.", Territory "Terr.",
//    and "&";
// 3. when it is still longer, it is cut after the last whole word that ends
//    within 24 characters (a first word longer than 24 is cut at 24).
std::string fitName(const std::string& name);

// True when text looks like a cty.dat file rather than our text list: its
// first line that is neither blank nor a '#' comment holds no '|' and at
// least one ':'.
bool looksLikeCtyDat(const std::string& text);

// Reads location records from either format, told apart by looksLikeCtyDat.
// Returns false with a reason on malformed input.
bool importLocations(const std::string& text, std::vector<QthRecord>& records, std::string& error);

}  // namespace orba
