// A printed line as the printer lays it out: text items and TAB stops with
// the wrap past column 80. The hard copy, the print-outs the command line
// writes and the printer itself share it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orba {

// One printed statement composed before it is sent, so that a failing
// printer fails once per statement: items, TAB n (the screen's rule) and the
// wrap past column 80. The items are laid out from the column the printer
// stands at when the statement is sent, so a statement may continue a line
// that earlier output left open.
class PrintLine {
 public:
  PrintLine& print(std::string_view text);
  PrintLine& tab(int n);
  PrintLine& number(double v);
  // The printed text of the statement started at column 1.
  std::string text() const;
  // The printed text of the statement started at column col; col is left
  // where the output ends (81 when the line is full).
  std::string layOut(int& col) const;

 private:
  struct Item {
    int tab = 0;  // TAB column, or 0 for text
    std::string text;
  };
  std::vector<Item> items_;
};

}  // namespace orba
