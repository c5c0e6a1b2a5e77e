// The time-frequency chart display: two pages of 12 hours, and its printed form.
#include <cmath>
#include <string>

#include "report/printed_text.h"
#include "report/result_text.h"
#include "runners/runners.h"
#include "screen/keys.h"
#include "settings/colours.h"
#include "tui/program.h"

namespace orba {

namespace {

// Drawn from column 11 on, so that the last digit of each label stands over its own frequency:
// drawRow puts a cell at column mhz + 11, which gives 5 MHz column 16 and 50 MHz column 61. The
// "!" marks of kAxis fall on the same columns, so the three must move together.
const std::string kScale = "0    5   10   15   20   25   30   35   40   45   50";
const std::string kAxis = "    ----  !----!----!----!----!----!----!----!----!----!----!";

class ChartScreen : public ChartSink {
 public:
  explicit ChartScreen(Orba36& o) : o_(o), s_(o.s), p_(o.p), C(o.p.CLR) {}

  void pathReady(Engine& e) override {
    // The path is copied here, before the first row, because row() draws the second heading from
    // path_ and longPath_ after the run has moved on.
    path_ = headerPath(e.w);
    longPath_ = e.longPath();
    drawHeading();
    if (p_.HARDCOPY != HardCopy::Off) printHeading();
  }

  bool row(const ChartRow& r, Engine&) override {
    drawRow(r);
    if (p_.HARDCOPY != HardCopy::Off) printRow(r);
    // Hour 11 ends the first page, so the run is held here until a key is pressed. Space lets the
    // chart go on, Enter ends it by returning false to the runner, and other keys only beep. The
    // row itself is already drawn and printed by then.
    if (r.hour != 11) return true;
    drawFooter();
    for (;;) {
      int k = upperKey(s_.key());
      if (k == kKeyEnter) {
        endedHalfWay = true;
        return false;
      }
      if (k == ' ') break;
      s_.beep();
    }
    // The multipath legend belongs to one page: without this reset, a cell of hours 0 to 11 would
    // also put the legend under the second page.
    multipath_ = false;
    secondPage_ = true;
    drawHeading();
    return true;
  }

  // Rows 22 to 24 of the last page, with the printed footer.
  void finish() {
    drawFooter();
    if (p_.HARDCOPY != HardCopy::Off) printFooter();
  }

  bool endedHalfWay = false;

 private:
  void drawHeading() {
    o_.presentationHeader(path_, !secondPage_);
    s_.color(C[Role::Caption]);
    s_.print("    GMT");
    s_.color(C[Role::Label]);
    if (longPath_) {
      s_.tab(16);
      s_.color(C[Role::Special], C[Role::Contrast]);
      s_.print(" Long Path Great Circle Distance");
      s_.number(std::floor(path_.DIST));
      s_.print(" Km. ");
      s_.color(C[Role::Label], C[Role::Page]);
    } else {
      s_.tab(18);
      s_.print("--- Great Circle Distance");
      s_.number(std::floor(path_.DIST));
      s_.print(" Km.  ---");
    }
    s_.tab(69);
    s_.color(C[Role::Caption]);
    s_.print("MHz");
    s_.newline();

    s_.color(C[Role::Caption]);
    s_.print("    TIME  ");
    s_.color(C[Role::Highlight]);
    s_.print(kScale);
    s_.tab(65);
    s_.color(C[Role::Caption]);
    s_.print(secondPage_ ? "LUF    MUF  " : "LUF    MUF");
    s_.newline();
    drawAxis();
  }

  void drawAxis() {
    s_.color(C[Role::Label]);
    s_.print(kAxis);
    s_.tab(65);
    s_.print("----------- ");
    s_.newline();
  }

  void drawRow(const ChartRow& r) {
    s_.tab(5);
    s_.color(C[Role::Value]);
    if (r.hour == p_.HR)
      s_.print(p_.TIMETEXT);
    else
      s_.number(r.hour);
    s_.tab(11);
    s_.color(C[Role::Label]);
    s_.print("|");
    for (const ChartCell& cell : r.cells) {
      s_.tab(cell.mhz + 11);
      int bg = C[Role::Page];
      // The optimum colour is set after the multipath colour and covers it, but multipath_ stays
      // set, so the legend can appear although the optimum hides the mark. An optimum cell with a
      // blank shade keeps the background it had.
      if (cell.multipath) {
        bg = C[Role::Multipath];
        multipath_ = true;
      }
      if (cell.optimum && cell.shade != ' ') bg = C[Role::Optimum];
      int fg = cell.ch == '|' ? C[Role::Optimum] : chartShadeColour(C, cell.shade);
      s_.color(fg, bg);
      s_.putChar(std::uint8_t(cell.ch));
      // The columns between cells belong to the page, so the colours go back before the next tab.
      s_.color(C[Role::Label], C[Role::Page]);
    }
    if (const ELayer layer = eLayer(r.eModeCells, r.shownCells); layer != ELayer::None) {
      s_.tab(63);
      s_.color(C[Role::Highlight]);
      s_.print(eModeMark(layer));
    }
    s_.tab(64);
    s_.color(C[Role::Value]);
    s_.print(lufText(r.LUF, r.MUF));
    s_.tab(68);
    s_.fixed41(r.MUF);
    s_.newline();
    s_.color(C[Role::Label]);
  }

  // Rows 22 to 24; row 24 is not ended, as ending it would scroll the page.
  void drawFooter() {
    drawAxis();
    if (multipath_) {
      s_.tab(5);
      s_.color(C[Role::BarText], C[Role::Multipath]);
      s_.print("multi");
      // Only the background changes; the foreground stays as it was for the text that follows.
      s_.color(s_.fg(), C[Role::Page]);
    }
    s_.tab(11);
    s_.color(C[Role::Highlight]);
    s_.print(kScale);
    s_.tab(65);
    s_.color(C[Role::Caption]);
    s_.print("Press SPACE");
    s_.newline();
    if (multipath_) {
      s_.tab(5);
      s_.color(C[Role::BarText], C[Role::Multipath]);
      s_.print("-path");
      s_.color(s_.fg(), C[Role::Page]);
    }
    s_.tab(11);
    s_.color(C[Role::BarText], C[Role::Bar]);
    s_.tab(30);
    s_.print("FREQUENCY MHz                   ");
    s_.color(C[Role::Caption], C[Role::Page]);
    s_.tab(65);
    s_.print("to continue  ");
  }

  void printHeading() {
    for (const PrintLine& l : printedChartHeading()) o_.lprint(l);
  }

  void printRow(const ChartRow& r) { o_.lprint(printedChartRow(r)); }

  void printFooter() {
    for (const PrintLine& l : printedChartFooter()) o_.lprint(l);
    if (p_.FORMFEED == 1) o_.printed(o_.printer().formFeed());
  }

  Orba36& o_;
  Screen& s_;
  Params& p_;
  const ColourTable& C;
  HeaderPath path_;
  bool longPath_ = false;
  bool multipath_ = false;
  bool secondPage_ = false;
};

}  // namespace

void Orba36::chartDisplay() {
  prepareEngine(engine);
  ChartScreen chart(*this);
  runChart(p, engine, chart);
  // The footer belongs to a full chart, so a run ended at hour 11 skips finish(). The printed part
  // is closed off by a form feed or, with FORMFEED other than 1, by two empty lines.
  if (chart.endedHalfWay) {
    if (p.HARDCOPY != HardCopy::Off) {
      if (p.FORMFEED == 1)
        printed(printer().formFeed());
      else
        for (int i = 0; i < 2; ++i) lprint(PrintLine());
    }
    return;
  }
  chart.finish();
  for (;;) {
    int k = s.key();
    // Unlike the stop at half-way, Space and Enter do the same here, as there is no further page
    // to choose.
    if (k == ' ' || k == kKeyEnter) return;
    s.beep();
  }
}

}  // namespace orba
