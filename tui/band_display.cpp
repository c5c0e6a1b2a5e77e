// The band-openings display: one line per remote prefix, and its printed form.
#include <string>

#include "locations/qth_file.h"
#include "report/printed_text.h"
#include "report/result_text.h"
#include "runners/runners.h"
#include "settings/colours.h"
#include "tui/program.h"

namespace orba {

namespace {

class BandScreen : public BandSink {
 public:
  explicit BandScreen(Orba36& o) : o_(o), s_(o.s), p_(o.p), C(o.p.CLR) {}

  // The header shows the bandwidth of the emission, so it waits for the
  // runner's emission settings.
  void started(const Params&) override {
    o_.presentationHeader(HeaderPath{});
    s_.newline();
    s_.print("   #  Prefix    Remote Location");
    s_.tab(49);
    s_.print("Bearing              Status");
    s_.newline();
    s_.print("   ----------------------------------------");
    s_.tab(44);
    s_.print("--------------------------------");
    s_.newline();
  }

  void entry(const BandEntry& b, Engine&) override {
    s_.print("  ");
    s_.number(b.r);
    if (!b.found) {
      s_.tab(17);
      s_.color(C[Role::Value]);
      s_.print("Incorrect prefix");
    } else if (b.status.closed) {
      s_.color(C[Role::Label]);
      s_.tab(8);
      s_.print(b.prefix);
      s_.tab(17);
      s_.print(b.name);
      s_.tab(70);
      s_.print("Closed");
    } else {
      const EntryColours colours = bandEntryColours(C, b.status, b.multipath);
      s_.tab(8);
      s_.color(colours.rating);
      s_.print(b.prefix);
      s_.tab(17);
      s_.color(C[Role::Highlight]);
      s_.print(b.name);
      s_.tab(44);
      s_.print("Beam ");
      s_.number(b.LAZ);
      s_.tab(56);
      s_.print("degrees");
      s_.tab(71);
      s_.color(colours.statusFg, colours.statusBg);
      s_.print(statusText(b.status));
    }
    s_.color(C[Role::Label], C[Role::Page]);
    s_.newline();
    if (p_.HARDCOPY == HardCopy::On) o_.lprint(printedBandEntry(b));
  }

  void finished(const Params&) override {
    if (p_.HARDCOPY != HardCopy::On) return;
    for (const PrintLine& l : printedBandFooter()) o_.lprint(l);
    if (p_.FORMFEED == 1) o_.printed(o_.printer().formFeed());
  }

 private:
  Orba36& o_;
  Screen& s_;
  Params& p_;
  const ColourTable& C;
};

}  // namespace

void Orba36::bandOpeningsDisplay() {
  prepareEngine(engine);
  BandScreen bands(*this);
  // Band openings hold an emission wherever they are chosen (the emission
  // screen, the settings file's default, the command line).
  runBandOpenings(p, engine, qthPath(), p.EMCODE ? *p.EMCODE : *bandOpeningsEmission(kDefaultEmission), bands);
  s.locate(25, 1);
  s.color(p.CLR[Role::BarText], p.CLR[Role::Bar]);
  s.print(std::string(28, ' ') + "Press SPACE to continue" + std::string(29, ' '));
  s.color(p.CLR[Role::Label], p.CLR[Role::Page]);
  while (s.key() != ' ') {}
}

}  // namespace orba
