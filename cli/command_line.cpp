// orba36 --help, --version, the subcommand table and its entry: each
// subcommand's options, what it runs, and the run of the arguments.
#include "cli/command_line.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>

#include "cli/command_options.h"
#include "cli/dx_command.h"
#include "cli/json_output.h"
#include "cli/map_command.h"
#include "cli/prediction_writers.h"
#include "cli/sky_command.h"
#include "cli/sky_option.h"
#include "cli/solar_option.h"
#include "cliwords/errors.h"
#include "cliwords/usage_words.h"
#include "runners/runners.h"
#include "settings/emissions.h"

namespace orba {

namespace cli {

constexpr const char* kVersionLine = "orba36 " ORBA_VERSION;

// Runs one of calc, chart and bands into the writer the output asks for and
// writes what it made.
template <class Sink, class Run>
void produce(Sink&& sink, const Run& runInto, std::ostream& out) {
  runInto(sink);
  sink.write(out);
}

// ---------------------------------------------------------------------------
// The subcommands

// Every value the options of one run can set.
struct Request {
  Options o;
  DxOptions dx;
  MapOptions map;
  ChartPictureOptions pictures;
  SkyCommandOptions skyCommand;
  std::string fileOption;      // --qth and --settings, there for --help
  Json* inputsOnly = nullptr;  // calc: its JSON inputs into here, no prediction (the web's indices)
};

// What a subcommand runs on: the settings with --solar and the options
// applied (and the now-cast of --sky), the streams, the files.
struct Run {
  const Request& q;
  Params& p;
  const SolarUse& solar;
  const SkyUse& sky;
  std::ostream& out;
  std::ostream& err;
  FilePlaces& places;
};

// What the output of calc, chart and bands carries beside its result: the
// solar indices used and the sky (at the control points of paths; by default
// the one of the parameters), as lines in front of the text and as the last
// keys of the JSON inputs ("sky", "nowcast", "solar").
struct Beside {
  std::string lines;
  Json inputs;
};
Beside beside(const Run& r, const std::vector<SkyPath>* paths = nullptr) {
  const std::vector<SkyPath> one{{"", r.p}};
  SkyBeside sky = skyBeside(r.sky, paths ? *paths : one);
  Beside b{(r.solar.active ? r.solar.heading + "\n" : "") + sky.lines, std::move(sky.inputs)};
  if (r.solar.active) b.inputs["solar"] = solarJson(r.solar);
  return b;
}

// The inputs of the JSON with the keys beside the result at their end.
Json withBeside(Json inputs, const Beside& b) {
  for (const auto& [key, value] : b.inputs.items()) inputs[key] = value;
  return inputs;
}

// The end of a subcommand that printed into produced: the text after the
// lines beside it, or the JSON (whose inputs hold them).
int written(const Run& r, const Beside& b, const std::ostringstream& produced) {
  if (!r.q.o.json) r.out << b.lines;
  r.out << produced.str();
  return 0;
}

void calcOptions(CLI::App* c, Request& q) {
  commonOptions(c, q.o);
  skyOptions(c, q.o);
  addFlag(c, "db", q.o.dB, "Symbol in 10 dB steps instead of S-units");
}

int runCalc(const Run& r) {
  const Options& o = r.q.o;
  Params& p = r.p;
  p.setPresentation(Presentation::SingleCalculation);
  Engine e(p);
  applyNowcast(r.sky, e);
  const auto calc1 = [&](CalcSink& sink) { runSingle(p, e, sink); };
  const Beside b = beside(r);
  if (r.q.inputsOnly) {
    *r.q.inputsOnly = withBeside(inputsJson(p, siteCalls(o, r.places)), b);
    return 0;
  }
  std::ostringstream produced;
  if (o.json)
    produce(CalcJson(withBeside(inputsJson(p, siteCalls(o, r.places)), b)), calc1, produced);
  else
    produce(CalcText(p), calc1, produced);
  return written(r, b, produced);
}

void chartOptions(CLI::App* c, Request& q) {
  // The chart runs over every frequency.
  commonOptions(c, q.o, {"--freq"});
  skyOptions(c, q.o);
  addChartPictureOptions(c, q.pictures);
  addFlag(c, "db", q.o.dB, "Chart in 10 dB steps instead of S-units");
  addFlag(c, "signal", q.o.signal, "Signal-strength chart instead of signal-to-noise");
}

int runChartCommand(const Run& r) {
  const Options& o = r.q.o;
  Params& p = r.p;
  p.setPresentation(o.signal ? Presentation::SignalChart : Presentation::SignalNoiseChart);
  if (r.q.pictures.wanted()) {
    ChartPictureOptions pictures = r.q.pictures;
    if (r.solar.active) pictures.solarHeading = r.solar.heading;
    // With --json the pictures are written and the JSON printed, as the map
    // does; a "Wrote" line would spoil the JSON.
    std::ostringstream wrote;
    writeChartPictures(p, pictures, o.json ? wrote : r.out);
    if (!o.json) return 0;
  }
  Engine e(p);
  applyNowcast(r.sky, e);
  const auto chart1 = [&](ChartSink& sink) { runChart(p, e, sink); };
  const Beside b = beside(r);
  std::ostringstream produced;
  if (o.json)
    produce(ChartJson(p, withBeside(inputsJson(p, siteCalls(o, r.places)), b)), chart1, produced);
  else
    produce(ChartText(p), chart1, produced);
  return written(r, b, produced);
}

void bandsOptions(CLI::App* c, Request& q) {
  // The remote sites are the settings' 15 prefixes; the emission sets the bandwidth.
  commonOptions(c, q.o, {"--remote", "--remote-prefix", "--remote-call", "--bandwidth"});
  skyOptions(c, q.o);
  addOption(c, "emission", q.o.emission, emissionHelp(true));
}

int runBands(const Run& r) {
  const Options& o = r.q.o;
  Params& p = r.p;
  requireLocations(r.places);
  p.setPresentation(Presentation::BandOpenings);
  // The one look-up of the emission: its row goes on to the runner and the inputs.
  const EmissionRow* em = bandOpeningsEmission(emissionOrDefault(o.emission));
  if (!em) refuse("emission", o.emission, emissionCodes(true));
  p.EMCODE = em;
  Engine e(p);
  applyNowcast(r.sky, e);
  const auto bands1 = [&](BandSink& sink) { runBandOpenings(p, e, r.places.qth(), *em, sink); };
  const std::vector<SkyPath> paths = r.sky.active ? bandPaths(p, r.places.qth()) : std::vector<SkyPath>{};
  const Beside b = beside(r, &paths);
  std::ostringstream produced;
  if (o.json)
    produce(BandJson(withBeside(inputsJson(p, siteCalls(o, r.places), em), b)), bands1, produced);
  else
    produce(BandText(), bands1, produced);
  return written(r, b, produced);
}

void mapOptions(CLI::App* c, Request& q) {
  // Every point of the grid is the remote site in turn; the emission sets the bandwidth.
  commonOptions(c, q.o, {"--remote", "--remote-prefix", "--remote-call", "--bandwidth"});
  skyOptions(c, q.o);
  addMapOptions(c, q.map);
  addFlag(c, "db", q.o.dB, "SNR or signal in 10 dB steps instead of S-units");
  addOption(c, "emission", q.o.emission, emissionHelp());
}

int runMap(const Run& r) {
  const Options& o = r.q.o;
  // The map and its pictures draw the solar line in their heading; JSON
  // and CSV get it as the other outputs do, written by the map itself
  // ahead of the points it streams.
  MapOptions m = r.q.map;
  if (r.solar.active) m.solarHeading = r.solar.heading;
  if (r.solar.active && o.json) m.solarInputs = solarJson(r.solar);
  if (o.json) m.calls = siteCalls(o, r.places);
  // The sky's stations as labelled marks, and in the heading.
  if (r.sky.active) {
    m.skyHeading = skyMapHeading(r.sky, 80);
    if (r.sky.nowcast) m.f2Correction = localCorrection(r.sky.ratios);
    m.skyMarks = skyMarks(r.sky);
    if (o.json) m.skyInputs = skyMapJson(r.sky);
    if (o.json && r.sky.nowcast) m.nowcastInputs = nowcastJson(r.sky);
  }
  m.localIsPoint = !o.local.empty();
  return runMapCommand(r.p, m, o.emission, o.json, o.dB, r.out, r.err);
}

void skyCommandOptions(CLI::App* c, Request& q) { addSkyCommandOptions(c, q.o, q.skyCommand); }

int runSky(const Run& r) {
  runSkyCommand(r.q.o, r.q.skyCommand, r.p, r.sky, r.out);
  return 0;
}

void dxOptions(CLI::App* c, Request& q) {
  addDxOptions(c, q.o, q.dx);
  skyOptions(c, q.o);
}

// The list goes to the output as it is written: a day of it as JSON is tens
// of megabytes.
int runDxCommand(const Run& r) {
  runDx(r.q.o, r.q.dx, r.p, r.places, r.solar, r.out, r.err, &r.out == &std::cout && ::isatty(STDOUT_FILENO), r.sky);
  return 0;
}

// One row per subcommand, in the order --help lists them: its name, its line
// in --help, the options it takes, what it runs, whether the web API answers
// with its JSON, whether it draws pictures and whether the web computes its
// next hours ahead. A row without options reads its own arguments (serve:
// the web server, in a program of its own).
struct Subcommand {
  std::string name, description;
  void (*options)(CLI::App* c, Request& q);
  int (*run)(const Run& r);
  bool web = false, pictures = false, ahead = false;
};

const std::vector<Subcommand>& subcommandRows() {
  static const std::vector<Subcommand> rows{
      {"calc", "Single calculation at the frequency and time", calcOptions, runCalc, true},
      {"chart", "24-hour time-frequency chart", chartOptions, runChartCommand, true, true},
      {"bands", "Band openings to the 15 remote prefixes of the settings", bandsOptions, runBands, true},
      {"map", "Coverage map from the local site to a grid of points", mapOptions, runMap, true, true, true},
      {"dx", "Every DXCC entity of ORBA.QTH on every amateur band, best first", dxOptions, runDxCommand, true},
      {kSkyCommand, "Ionosonde soundings beside the model's MUF(3000), and the now-cast's check", skyCommandOptions,
       runSky, true},
      {"serve", "Propagation dashboard in the browser (HTTP, " + defaultServeAddress() + ")", nullptr, nullptr},
  };
  return rows;
}

// orba36's options and subcommands; a subcommand gets its options when
// withOptions says so.
std::unique_ptr<CLI::App> orba36App(Request& q, const std::function<bool(const char*)>& withOptions) {
  auto app =
      std::make_unique<CLI::App>("HF propagation prediction. Without arguments orba36 runs interactively.", "orba36");
  app->set_version_flag("--version", kVersionLine);
  app->require_subcommand(1);
  // Taken out of the arguments before they come here (they work with every
  // subcommand and without one); listed for --help.
  addOption(app.get(), "qth", q.fileOption,
            "Location file (default: ORBA.QTH of the current folder, else of ~/.local/share/orba)");
  addOption(app.get(), "settings", q.fileOption,
            "Settings file (default: ORBA36.INI of the current folder, else of ~/.config/orba)");
  for (const Subcommand& s : subcommandRows()) {
    CLI::App* c = app->add_subcommand(s.name, s.description);
    // serve's options are its own (orba36 serve --help).
    if (s.options && withOptions(s.name.c_str())) s.options(c, q);
  }
  return app;
}

// The settings file, --solar and the shared options, --sky, then the subcommand.
int runRow(const Subcommand& s, const Request& q, std::ostream& out, std::ostream& err, FilePlaces& places) {
  Params p;
  loadDefaults(p, places.settings(), err);
  const SolarUse solar = useSolar(q.o, p, err);
  applyOptions(q.o, p, places);
  const SkyUse sky = useSky(q.o, p, err);
  return s.run(Run{q, p, solar, sky, out, err, places});
}

// The arguments parsed and run, a picture drawn into memory when memory
// holds bytes; throws UsageError for a mistake in them.
int runArguments(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, FilePlaces& places,
                 const PictureInMemory& memory = {}, Json* inputsOnly = nullptr) {
  std::vector<std::string> argv{"orba36"};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> ptrs;
  for (auto& a : argv) ptrs.push_back(a.data());
  // First a subcommand gets its options only when the arguments name it, for
  // building them all was half of a whole chart; a mistake is then told by a
  // second round with all of them, whose words know every subcommand's options.
  std::string mistake;
  for (const bool every : {false, true}) {
    Request q;
    const auto app = orba36App(
        q, [&](const char* name) { return every || std::find(args.begin(), args.end(), name) != args.end(); });
    mistake = argumentMistake(*app, args);
    if (!mistake.empty()) continue;
    try {
      app->parse(int(ptrs.size()), ptrs.data());
    } catch (const CLI::CallForHelp& e) { return app->exit(e, out, err); } catch (const CLI::CallForAllHelp& e) {
      return app->exit(e, out, err);
    } catch (const CLI::CallForVersion& e) { return app->exit(e, out, err); } catch (const CLI::ParseError& e) {
      mistake = parseErrorText(*app, e);
      continue;
    }
    q.map.memory = memory;
    q.pictures.memory = memory;
    q.inputsOnly = inputsOnly;
    for (const Subcommand& s : subcommandRows())
      if (s.run && app->get_subcommand(s.name)->parsed()) return runRow(s, q, out, err, places);
  }
  throw UsageError{mistake};
}

}  // namespace cli

using namespace cli;

int commandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, const std::string& folder) {
  FilePlaces places = FilePlaces::inFolder(folder);
  return commandLine(args, out, err, places);
}

int commandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, FilePlaces& places,
                const ServeEntry& serve) {
  // The version on its own needs no options: building them and CLI11's
  // unwinding out of the parse were most of its start-up.
  if (args.size() == 1 && args[0] == "--version") {
    out << kVersionLine << '\n';
    return 0;
  }
  // A row that reads its own arguments: the web server, run by the entry the
  // program that carries it gives.
  for (const Subcommand& s : subcommandRows())
    if (!s.options && !args.empty() && args.front() == s.name) {
      if (serve) return serve(args, out, err, places);
      messageLine(err) << s.name << " is not built into this program\n";
      return 2;
    }
  return reportedStatus(kOrba36, err, [&] { return runArguments(args, out, err, places); });
}

int commandLine(const std::vector<std::string>& args, FilePlaces& places, const ServeEntry& serve) {
  return commandLine(args, std::cout, std::cerr, places, serve);
}

std::string defaultServeAddress() { return std::string(kServeHost) + ":" + std::to_string(kServePort); }

std::vector<SubcommandFacts> subcommands() {
  std::vector<SubcommandFacts> facts;
  for (const Subcommand& s : subcommandRows()) facts.push_back({s.name, s.description, s.web, s.pictures, s.ahead});
  return facts;
}

std::vector<std::string> subcommandOptions(const std::string& name) {
  // Built once: every row's options, as --help lists them.
  static const std::map<std::string, std::vector<std::string>> taken = [] {
    std::map<std::string, std::vector<std::string>> all;
    Request q;
    const auto app = orba36App(q, [](const char*) { return true; });
    for (const Subcommand& s : subcommandRows())
      for (const CLI::Option* o : app->get_subcommand(s.name)->get_options())
        for (const std::string& n : o->get_lnames()) all[s.name].push_back(n);
    return all;
  }();
  const auto it = taken.find(name);
  return it == taken.end() ? std::vector<std::string>{} : it->second;
}

int drawPicture(const std::vector<std::string>& args, PictureFormat format, std::string& bytes, std::ostream& out,
                std::ostream& err, FilePlaces& places) {
  return reportedStatus(kOrba36, err, [&] {
    bytes.clear();
    return runArguments(args, out, err, places, PictureInMemory{format, &bytes});
  });
}

int calcInputs(const std::vector<std::string>& args, Json& inputs, std::ostream& out, std::ostream& err,
               FilePlaces& places) {
  return reportedStatus(kOrba36, err, [&] {
    inputs = Json();
    return runArguments(args, out, err, places, {}, &inputs);
  });
}

std::vector<std::string> subcommandNames() {
  std::vector<std::string> names;
  for (const Subcommand& s : subcommandRows())
    if (s.run) names.push_back(s.name);
  return names;
}

int runSubcommand(const std::string& name, const std::vector<std::pair<std::string, std::string>>& options,
                  std::ostream& out, std::ostream& err, FilePlaces& places) {
  return reportedStatus(kOrba36, err, [&] {
    const std::vector<std::string> names = subcommandNames();
    for (const Subcommand& s : subcommandRows())
      if (!s.options && name == s.name) throw UsageError{name + " is the web server; it is not run from options"};
    if (std::find(names.begin(), names.end(), name) == names.end()) {
      Request q;
      throw UsageError{notSubcommandText(*orba36App(q, [](const char*) { return false; }), name)};
    }
    std::vector<std::string> args{name};
    for (const auto& [option, value] : options) args.push_back("--" + option + (value.empty() ? "" : "=" + value));
    return runArguments(args, out, err, places);
  });
}

}  // namespace orba
