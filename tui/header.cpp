// The title band: fixed colours 15 and 11 on blue, whatever the colour table holds.
#include "tui/header.h"

#include <string>

#include "settings/colours.h"
#include "settings/settings_file.h"

namespace orba {

void showHeader(Screen& s, const Params& p) {
  s.cls();
  s.color(defaultColour(Role::BarText), defaultColour(Role::Bar));
  s.tab(80);
  s.println(" ");
  s.tab(23);
  s.color(defaultColour(Role::Title));
  s.print(" O R B A ");
  s.color(defaultColour(Role::BarText));
  s.tab(80);
  s.println(" ");
  const std::string name = kProgramName;
  s.tab(9);
  s.print("QUORVANE  (V." + name.substr(name.size() - 2) + ")");
  s.tab(80);
  s.println(" ");
  s.tab(80);
  s.println(" ");
  s.color(p.CLR[Role::Label], p.CLR[Role::Page]);
}

}  // namespace orba
