// The writers of calc, chart and bands: each result as readable text or as
// JSON, sinks of the runners; each writes what it gathered with write(out).
#pragma once

#include <iosfwd>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command_options.h"
#include "cli/json_output.h"
#include "files/file_places.h"
#include "report/printed_text.h"
#include "runners/runners.h"
#include "settings/params.h"

namespace orba::cli {

// calc's readable summary: the path, then one line a pass.
class CalcText : public CalcSink {
 public:
  explicit CalcText(const Params& p) : p_(p) {}
  void prepared(Engine& e, const std::string& skipText) override;
  bool pass(int PASS, Engine& e) override;
  void write(std::ostream& out) const;

 private:
  const Params& p_;
  std::string skip_;
  std::ostringstream text_;
};

// calc's JSON: the inputs, the summary's values and every working value of each pass.
class CalcJson : public CalcSink {
 public:
  explicit CalcJson(Json inputs);
  void prepared(Engine& e, const std::string& skipText) override;
  bool pass(int PASS, Engine& e) override;
  void write(std::ostream& out) const;

 private:
  std::string skip_;
  bool aboveMuf_ = false;
  Json out_ = Json::object();
};

// The chart as printed: the heading, a line an hour, the footer.
class ChartText : public ChartSink {
 public:
  explicit ChartText(const Params& p) : p_(p) {}
  void pathReady(Engine& e) override;
  bool row(const ChartRow& r, Engine&) override;
  void write(std::ostream& out);

 private:
  const Params& p_;
  std::vector<PrintLine> lines_;
};

// The chart's JSON: the inputs, the units, the 24 hours and the path.
class ChartJson : public ChartSink {
 public:
  ChartJson(const Params& p, Json inputs) : p_(p), inputs_(std::move(inputs)) {}
  void pathReady(Engine& e) override;
  bool row(const ChartRow& r, Engine&) override;
  void write(std::ostream& out);

 private:
  const Params& p_;
  Json inputs_;
  HeaderPath path_;
  Json hours_ = Json::array();
};

// Band openings as printed: the heading, a line an entry, the footer.
class BandText : public BandSink {
 public:
  void started(const Params& p) override;
  void entry(const BandEntry& b, Engine&) override;
  void finished(const Params&) override;
  void write(std::ostream& out) const;

 private:
  std::vector<PrintLine> lines_;
};

// Band openings' JSON: the inputs and the 15 entries.
class BandJson : public BandSink {
 public:
  explicit BandJson(Json inputs);
  void entry(const BandEntry& b, Engine&) override;
  void write(std::ostream& out) const;

 private:
  Json out_ = Json::object();
};

// The calls the sites were placed by, for the inputs.
SiteCalls siteCalls(const Options& o, FilePlaces& places);

}  // namespace orba::cli
