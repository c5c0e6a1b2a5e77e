// The layout of a printed line: TAB stops and the wrap past column 80.
#include "text/print_line.h"

#include "text/number_format.h"

namespace orba {

PrintLine& PrintLine::print(std::string_view text) {
  items_.push_back({0, std::string(text)});
  return *this;
}

PrintLine& PrintLine::tab(int n) {
  // The clamp to 1..80 also keeps every stop above 0, the value that marks a text item in layOut.
  items_.push_back({n < 1 ? 1 : n > 80 ? 80 : n, {}});
  return *this;
}

PrintLine& PrintLine::number(double v) { return print(freeNumber(v)); }

std::string PrintLine::layOut(int& col) const {
  std::string out;
  for (const Item& item : items_) {
    if (item.tab > 0) {
      // A stop already passed is taken on the next line: TAB 10 at column 15 gives a line break
      // and nine blanks. At the stop itself nothing is added.
      if (col > item.tab) {
        out += "\n";
        col = 1;
      }
      out.append(std::size_t(item.tab - col), ' ');
      col = item.tab;
      continue;
    }
    for (char c : item.text) {
      // Breaking before the next character leaves a full line open at column 81.
      if (col > 80) {
        out += "\n";
        col = 1;
      }
      out.push_back(c);
      ++col;
    }
  }
  return out;
}

std::string PrintLine::text() const {
  int col = 1;
  return layOut(col);
}

}  // namespace orba
