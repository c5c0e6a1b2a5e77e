// The table of orba36's options.
#include "cli/option_table.h"

#include <CLI/CLI.hpp>
#include <stdexcept>

namespace orba::cli {

// The rows are built on the first call and live as long as the program, so references and the
// pointers optionRow returns into them stay valid. A row is filled by position: name, value name,
// web, rule, web rule. A null value name makes it a flag, and rules left out are null. The grid
// row has both rules, for example: its web rule starts at a step of 1, whatever the command line's
// own rule allows.
const std::vector<OptionRow>& optionTable() {
  // clang-format off
  static const std::vector<OptionRow> rows{
      // orba36 itself: taken out of the arguments before the subcommands, and CLI11's own.
      {"qth", "FILE", false},
      {"settings", "FILE", false},
      {"help", nullptr, false},
      {"version", nullptr, false},
      // The sites, the date and time, the activity, the receiver, the antennas and the path.
      {"local", "LAT,LON|LOCATOR", true, &kLatitudeRule},
      {"remote", "LAT,LON|LOCATOR", true, &kLatitudeRule},
      {"local-prefix", "PREFIX", true},
      {"remote-prefix", "PREFIX", true},
      {"local-call", "CALL", true},
      {"remote-call", "CALL", true},
      {"date", "YYYY-MM-DD", true, &kYearRule},
      {"time", "HH:MM", true, &kHourRule},
      {"flux", "N", true, &kFluxRule},
      {"ssn", "N", true, &kSsnRule},
      {"a-index", "N", true, &kAIndexRule},
      {"k-index", "N", true, &kKIndexRule},
      {"freq", "MHZ", true, &kFrequencyRule},
      {"power", "W", true, &kPowerRule},
      {"bandwidth", "HZ", true, &kBandwidthRule},
      {"noise", "CODE", true},
      {"zone", "CODE", true},
      {"local-antenna", "ANTENNA", true, &kAntennaHeightRule},
      {"remote-antenna", "ANTENNA", true, &kAntennaHeightRule},
      {"gain", "GAIN", true},
      {"takeoff", "DEG", true, &kTakeoffRule},
      {"antipodal", "PCT", true, &kAntipodalRule},
      {"long-path", nullptr, true},
      {"chordal", nullptr, true},
      {"antipodean", nullptr, true},
      {"solar", "FILE|URL", false},
      {"json", nullptr, false},
      // The soundings beside a prediction.
      {"sky", "FILE|URL", false},
      {"sky-age", "H", true, &kSkyAgeRule},
      {"sky-confidence", "N", true, &kSkyConfidenceRule},
      {"nowcast", nullptr, true},
      // calc, chart, bands and map.
      {"db", nullptr, true},
      {"signal", nullptr, true},
      {"emission", "CODE", true},
      // The pictures of the chart and the map.
      {"png", "FILE", false},
      {"svg", "FILE", false},
      {"size", "WxH", true, &kPictureSideRule, &kWebPictureSideRule},
      {"style", "STYLE", true},
      // The map.
      {"grid", "DEG", true, &kGridStepRule, &kWebGridStepRule},
      {"region", "S,N,W,E", true},
      {"value", "VALUE", true},
      {"band", "BAND", true},
      {"projection", "NAME", true},
      {"csv", nullptr, false},
      {"threads", "N", false, &kThreadsRule},
      {"no-greyline", nullptr, true},
      {"mark", "FILE", false},
      {"no-color", nullptr, false},
      // dx.
      {"bands", "LIST", true},
      {"by", "entity|area|state", true},
      {"min", "RATING", true},
      {"prefix", "LIST", true},
      {"call", "LIST", true},
      {"hours", "H1-H2", true, &kHourRule},
      {"next", "N", true, &kHoursAheadRule},
      {"needed", "LOG.adi", false},
      {"only-needed", nullptr, true},
      // sky.
      {"check", nullptr, true},
  };
  // clang-format on
  return rows;
}

// Compares the whole name, case included, and the first match wins, so a second row of the same
// name would never be reached. The name comes without dashes: "freq" finds its row, "--freq" gives
// null.
const OptionRow* optionRow(std::string_view name) {
  for (const OptionRow& r : optionTable())
    if (name == r.name) return &r;
  return nullptr;
}

namespace {

// The check addOption and addFlag share; flag says which of the two is asking. A mismatch is a
// mistake in the program, not in what the user typed, hence logic_error.
const OptionRow& registered(const char* name, bool flag) {
  const OptionRow* row = optionRow(name);
  // Has to come before the next test, which reads through row.
  if (!row) throw std::logic_error(std::string("--") + name + " has no row in the option table");
  // A null value name marks a flag row. Asking for "csv" through addOption compares true with
  // false and throws "--csv is a flag in the option table"; asking for "freq" through addFlag
  // throws that it takes a value.
  if ((row->value == nullptr) != flag)
    throw std::logic_error(std::string("--") + name + (flag ? " takes a value" : " is a flag") +
                           " in the option table");
  return *row;
}

}  // namespace

// CLI11 keeps a reference to value and fills it while parsing, so the string must outlive the
// parse. The row's rule is not applied here.
CLI::Option* addOption(CLI::App* c, const char* name, std::string& value, const std::string& help) {
  const OptionRow& row = registered(name, false);
  // registered has already refused flag rows, so row.value is not null when type_name makes a
  // string of it.
  return c->add_option(std::string("--") + name, value, help)->type_name(row.value);
}

// The call to registered is made for its check alone; a flag has no value name to show, so the row
// it returns is not used. As with addOption, value must outlive the parse.
CLI::Option* addFlag(CLI::App* c, const char* name, bool& value, const std::string& help) {
  registered(name, true);
  return c->add_flag(std::string("--") + name, value, help);
}

}  // namespace orba::cli
