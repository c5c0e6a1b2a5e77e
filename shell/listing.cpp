// The diagnostic variable listing called from the path set-up: the item lists,
// the value field, the change test and the screen and printer forms.
#include "shell/listing.h"

#include <algorithm>
#include <cmath>

#include "screen/format.h"
#include "screen/keys.h"
#include "shell/program.h"

namespace orba {

// Shows the engine's working values as a grid of labelled fields, on the screen or the printer,
// when an engine prepared here calls its listing hook. prepareEngine installs that hook, which
// leads to diagnosticListing; this gathers the items, turns each into a field and compares it with
// the value remembered for its position in o.listed. The first 56 items are common to both
// devices, and the 14 of the chosen tail complete the 70. On the screen a key prompt follows,
// which either lets the calculation go on or ends the program by throwing ProgramEnd.
std::array<ListingItem, kListingItems> listingItems(const Engine& e, bool printer) {
  const Work& w = e.w;
  const Params& p = e.params();
  // One source line per listing line.
  // clang-format off
  std::array<ListingItem, kListingItems> items{{
      {"FR", p.FR}, {"FT", w.FT}, {"TD", w.TD}, {"HR%", w.HR}, {"MN%", w.MN}, {"AE1", w.AE1}, {"AE2", w.AE2},
      {"AEC1", w.AEC1}, {"AEC2", w.AEC2}, {"AEF1", w.AEF1}, {"AEF2", w.AEF2}, {"AEE1", w.AEE1}, {"AEE2", w.AEE2}, {"NN%", w.NN},
      {"PASS", w.PASS}, {"AI1", w.AI[1]}, {"AI2", w.AI[2]}, {"AI3", w.AI[3]}, {"AI4", w.AI[4]}, {"AI5", w.AI[5]}, {"HA", w.HA},
      {"foF1", w.FOF[1]}, {"foF2", w.FOF[2]}, {"MUF1", w.MUF1}, {"MUF2", w.MUF2}, {"EMUF1", w.EMUF1}, {"EMUF2", w.EMUF2}, {"FECO", w.FECO},
      {"foF2", w.foF2}, {"foE", w.foE}, {"MUF", w.MUF}, {"EMUF", w.EMUF}, {"EMODE", w.EMODE}, {"CHI1", w.CHI[1]}, {"CHI2", w.CHI[2]},
      {"LPWR", e.LPWR()}, {"AGL", w.AGL}, {"AGR", w.AGR}, {"LP", w.LP}, {"LABS", w.LABS}, {"LDIST", w.LDIST}, {"LAU", w.LAU},
      {"LTER", w.LTER}, {"LREF", w.LREF}, {"LION", w.LION}, {"FS", w.FS}, {"SS", w.SS}, {"SR%", w.SR}, {"DX%", w.DX},
      {"FS1", w.FS1}, {"FS2", w.FS2}, {"SS1", w.SS1}, {"SS2", w.SS2}, {"SN1", w.SN1}, {"SN2", w.SN2}, {"XF", w.XF},
  }};
  const ListingItem printerTail[] = {
      {"RBW", p.RBW}, {"SN", w.SN}, {"FF", w.FF}, {"FA", w.FA}, {"FC", w.FC}, {"GA", w.GA}, {"FZ", w.FZ},
      {"QC", w.QC}, {"QD", w.QD}, {"QV", w.QV}, {"CHI4", w.CHI[4]}, {"CHI5", w.CHI[5]}, {" ", 0}, {"PP%", w.PP},
  };
  const ListingItem screenTail[] = {
      {"YD", w.YD}, {"XD", w.XD}, {"XM", w.XM}, {"FA", w.FA}, {"FC", w.FC}, {"GA", w.GA}, {"QA", w.QA},
      {"QB", w.QB}, {"QC", w.QC}, {"QD", w.QD}, {"QV", w.QV}, {"QR", w.QR}, {"QS", w.QS}, {"QT", w.QT},
  };
  // clang-format on
  const ListingItem* tail = printer ? printerTail : screenTail;
  // Both tails must hold exactly 14 items, as 56 + 14 fills the array to its end.
  std::copy(tail, tail + 14, items.begin() + 56);
  return items;
}

std::string listingField(float v) {
  // Rounds down for negative values too: 2.3456 becomes 2.345, but -2.3456 becomes -2.346.
  std::string t = freeNumberText(std::floor(double(v) * 1000) / 1000);
  t.resize(5, ' ');
  return t;
}

bool listingChanged(float v, float shown) {
  double a = std::fabs(double(v)), b = std::fabs(double(shown));
  if (shown == 0) return !(a < 1E-20);
  // The band is wider below than above: after 100, a value of 99.995 counts as unchanged and
  // 100.002 as changed, while -100 is unchanged. Written as a negated test so that a NaN counts as
  // changed.
  return !(0.9999 * b < a && a < 1.00001 * b);
}

namespace {

// Ends the program from the listing's prompt; the screen is left clear as the
// main menu's own exit leaves it.
[[noreturn]] void endFromListing(Orba36& o, int status) {
  o.s.color(o.p.CLR[7], o.p.CLR[0]);
  o.s.cls();
  o.s.present();
  throw ProgramEnd{status};
}

void prompt(Orba36& o) {
  Screen& s = o.s;
  const auto& C = o.p.CLR;
  for (;;) {
    s.color(C[15], C[1]);
    s.locate(25, 1);
    s.print(std::string(14, ' ') + "Press S to Stop,  <SPACE> to Continue,  E to End." + std::string(17, ' '));
    s.color(C[1], C[7]);
    switch (upperKey(s.key())) {
      // The text is stored in o before the throw, so it outlives the unwinding and main can print
      // it. No break is needed, as endFromListing never returns.
      case 'S': o.farewell = "Stopped at the variable listing.\n"; endFromListing(o, 1);
      case 'E': endFromListing(o, 0);
      case ' ':
      case 'C': s.cls(); return;
      default: s.beep();
    }
  }
}

}  // namespace

void diagnosticListing(Orba36& o, const Engine& e) {
  const Params& p = e.params();
  if (p.PVAR != 1 && p.PVAR != 2) return;
  const bool printer = p.PVAR == 2;
  const auto& C = p.CLR;
  Screen& s = o.s;
  if (printer) {
    o.printed(o.printer().newline());
  } else {
    s.cls();
    s.color(C[15], C[1]);
    s.println(std::string(80, ' '));
    // Going back to row 1 before the line feed gives the items a fixed starting row, wherever the
    // 80 blanks left the cursor.
    s.locate(1, 40);
    s.newline();
    s.color(C[1], C[7]);
  }

  const auto items = listingItems(e, printer);
  for (int i = 0; i < kListingItems; ++i) {
    const float v = items[i].value;
    const std::string field = listingField(v);
    const bool changed = listingChanged(v, o.listed[i]);
    // Stored even when the change was too small to count, so the next listing compares with this
    // one and a slow drift is not highlighted.
    o.listed[i] = v;
    if (printer) {
      PrintLine line;
      if (i % 7 == 0) line.print(" ");
      line.print(items[i].label).tab(listingColumn(i)).print(field).print("|");
      o.printed(o.printer().printPart(line));
      continue;
    }
    if (i % 7 == 0) s.print(" ");
    s.print(items[i].label);
    s.tab(listingColumn(i));
    s.color(changed ? C[4] : C[1]);
    s.print(field);
    s.color(C[1]);
    s.print("|");
    if (i % 7 == 6 && i < kListingItems - 1) s.newline();
  }
  if (!printer) prompt(o);
}

void Orba36::prepareEngine(Engine& target) {
  // The hook keeps a pointer to this object, which must therefore outlive the engine's use of it.
  // The else branch matters for an engine prepared earlier with a listing switched on.
  if (p.PVAR == 1 || p.PVAR == 2)
    target.listingHook = [this](Engine& run) { diagnosticListing(*this, run); };
  else
    target.listingHook = nullptr;
}

}  // namespace orba
