// The two numeric field editors that the entry screens and the set-up menu share.
#pragma once

#include <string>

#include "screen/screen.h"
#include "settings/params.h"
#include "text/text_helpers.h"  // leadingNumber, which the fields read typed values with

namespace orba {

// A decimal field: "#" marker at column 46, the field from column 48.
struct DecimalField {
  int row = 0;
  int maxKeys = 1;                 // keys read before the entry ends by itself
  double present = 0;              // value kept when nothing is typed
  double lowest = 0, highest = 0;  // accepted range, both ends included
  std::string rangeMessage;        // shown at (20, 15) for a value outside the range
  int echoColumn = 49;             // where the typed text is shown
  bool oneDecimal = false;         // date and time: the entry ends at the first digit after "."
  bool afterAutomaticEnd = false;  // the field before ended by itself: an Enter as the first key confirms it
};

// Reads a decimal field until a value in range is entered; returns it.
// endedByItself, when given, tells whether the accepted entry ended without an Enter.
double decimalField(Screen& s, const Params& p, const DecimalField& f, bool* endedByItself = nullptr);

// A prompt field at (row, column): digits, "-" as the first key. The caller has
// printed its prompt and checks the range. Returns the present value when
// nothing was typed.
double promptField(Screen& s, int row, int column, int maxKeys, int width, double present);

// A prompt at (row, 9) whose second line, below it, ends with the present
// value and "?", answered in a prompt field at column 61 of the second line;
// a value outside [lo, hi] sounds the bell and asks again.
double askPromptField(Screen& s, const Params& p, int row, const std::string& first, const std::string& second,
                      int keys, int width, double present, double lo, double hi);

// A line input with "? " that leaves the cursor at the end of the typed text
// instead of ending the line.
std::string lineInputOnLine(Screen& s, std::size_t maxLength);

// Prints blanks up to and including column 80 of the present row.
void fillRow(Screen& s);

}  // namespace orba
