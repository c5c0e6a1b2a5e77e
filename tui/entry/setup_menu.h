// The set-up menu (main-menu option E): stored defaults, default presentation,
// saving, standard colours, operating options, local noise values, the
// band-openings remote list, the background text and the country list.
#pragma once

#include <functional>
#include <string>

#include "screen/screen.h"
#include "settings/params.h"
#include "tui/state.h"

namespace orba {

// What the set-up menu needs from the layers above it.
struct SetupLinks {
  // The country list; 0 asks for the first character of the prefix first.
  std::function<void(int firstChar)> countryList;
};

// Runs the set-up menu once; sets m.SETUPKEY to the key chosen. Every path
// through the save prompt ends with a settings load from settingsFile (which empties
// SETUPKEY). Returns to the caller, which goes on at its loop top.
void setupMenu(Screen& s, Params& p, MainState& m, const std::string& settingsFile, const SetupLinks& links);

// The six pages of background text; returns after the last page's key.
void backgroundText(Screen& s, const Params& p);

}  // namespace orba
