// Number formats shared by every screen, the printer and every text output.
#pragma once

#include <string>

namespace orba {

// Digits of a number with "-" for a negative one and no blanks: up to 7
// significant digits in the shortest form, no trailing zeros,
// no zero before the point of a value below 1: 14.2 -> "14.2", 0.5 -> ".5".
std::string numberText(double v);

// Free format: a blank before a non-negative number, "-" before a negative
// one, and one blank after: " 14.2 ", "-3 ", " .5 ".
std::string freeNumber(double v);

// The free format without its trailing blank: " 14.2", "-3".
std::string freeNumberText(double v);

// "   ##.#": three blanks and the value rounded to one decimal, right-aligned in 4.
std::string fixed41(double v);

// How many non-finite values these formats were given on this thread. The
// free format shows them as a plain number, so the hardening tests read this
// count instead: such a value is a fault in whatever computed it.
long nonFiniteFormatted();

}  // namespace orba
