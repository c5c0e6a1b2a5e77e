// A printer that keeps what it is sent in a string, for the tests.
#pragma once

#include <string>
#include <string_view>

#include "screen/printer.h"

namespace orba::testing {

class MemorySink : public PrinterSink {
 public:
  explicit MemorySink(std::string& out) : out_(out) {}
  int write(std::string_view bytes) override {
    out_ += bytes;
    return 0;
  }

 private:
  std::string& out_;
};

}  // namespace orba::testing
