// Every option of orba36, one row each: its name, the name of its value in
// --help (none for a flag), the rule that bounds it where one does, whether a
// web request may give it, and the tighter bound a web request is held to.
// The subcommands register their options through the table (addOption,
// addFlag), so that no option exists outside it; the web API reads the web
// column as its allow-list and its limits from here.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "settings/param_rules.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace orba::cli {

// The bounds a web request is held to, tighter than the command line's: the
// finest map grid and the largest picture a request may ask for.
inline constexpr ParamRule kWebGridStepRule{"grid", 1, kGridStepRule.high, Number::Decimal, ""};
inline constexpr ParamRule kWebPictureSideRule{"size", kPictureSideRule.low, 2400, Number::Whole, ""};

struct OptionRow {
  const char* name;                    // without the dashes: "freq"
  const char* value;                   // its value in --help ("MHZ"); null for a flag
  bool web;                            // a web request may give it (else the server's own command line sets it)
  const ParamRule* rule = nullptr;     // the bounds of its value, where one rule gives them
  const ParamRule* webRule = nullptr;  // the tighter bounds of a web request, where there are
};

// The options that give the local site, by their rows' names, in the order a
// typed text is tried: coordinates or a locator, a prefix of the location
// file, a call sign.
inline constexpr const char* kLocalSiteOptions[] = {"local", "local-prefix", "local-call"};
// The station's own options beside the site (the power, the antennas at both
// ends and the long path), each with the key of a prediction's JSON inputs
// that holds its value (null for none).
struct StationOption {
  const char* name;
  const char* inputsKey;
};
inline constexpr StationOption kStationOptions[] = {{"power", "power_w"},
                                                    {"local-antenna", "local_antenna"},
                                                    {"remote-antenna", "remote_antenna"},
                                                    {"long-path", nullptr}};

// Every row, in the order of the subcommands' --help.
const std::vector<OptionRow>& optionTable();

// The row of an option by its name without the dashes; null for a name that
// is no option of orba36.
const OptionRow* optionRow(std::string_view name);

// Registers the option of row name on c ("--" and the name, its value's name
// from the row) with its help line; throws std::logic_error when the table
// has no such row, or the row is a flag (addOption) or takes a value (addFlag).
CLI::Option* addOption(CLI::App* c, const char* name, std::string& value, const std::string& help);
CLI::Option* addFlag(CLI::App* c, const char* name, bool& value, const std::string& help);

}  // namespace orba::cli
