// The line printer: plain text lines of at most 80 columns with the TAB rule
// of the screen, and form feeds. Failures come back as the printer codes
// 24 (device timeout), 25 (device fault) and 27 (out of paper).
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "text/print_line.h"

namespace orba {

inline constexpr int kPrinterTimeout = 24;
inline constexpr int kPrinterFault = 25;
inline constexpr int kPrinterOutOfPaper = 27;

// Where printed bytes go. write returns 0 or a printer code.
class PrinterSink {
 public:
  virtual ~PrinterSink() = default;
  virtual int write(std::string_view bytes) = 0;
  virtual int close() { return 0; }
  // Where the printed bytes go ("ORBA.PRN", "|lp"), and the system's reason
  // for the last failure; empty for sinks that have neither.
  virtual std::string destination() const { return {}; }
  const std::string& failure() const { return failure_; }

 protected:
  // Records the reason of a failure and passes its printer code on.
  int failed(int code, std::string reason) {
    failure_ = std::move(reason);
    return code;
  }

 private:
  std::string failure_;
};

// The printer named by ORBA_PRINTER: a file to append to, or "|command" to
// pipe to; ORBA.PRN in the current folder when unset.
std::unique_ptr<PrinterSink> systemPrinter();

// Appends to a file, opened at the first write and closed by close().
class FilePrinterSink : public PrinterSink {
 public:
  explicit FilePrinterSink(std::string path) : path_(std::move(path)) {}
  ~FilePrinterSink() override { close(); }
  int write(std::string_view bytes) override;
  int close() override;
  std::string destination() const override { return path_; }

 private:
  std::string path_;
  std::FILE* f_ = nullptr;
};

// Pipes to a command started at the first write; close() waits for it. What
// the command writes itself (its errors, lp's "request id is ...") is kept
// aside instead of going over the full-screen display; a failure names its
// first line.
class PipePrinterSink : public PrinterSink {
 public:
  explicit PipePrinterSink(std::string command) : command_(std::move(command)) {}
  ~PipePrinterSink() override { close(); }
  int write(std::string_view bytes) override;
  int close() override;
  std::string destination() const override { return "|" + command_; }

 private:
  std::string command_;
  std::FILE* p_ = nullptr;
  std::FILE* said_ = nullptr;  // the command's own output
  int pid_ = -1;
  int finish();  // waits for the command; its wait status
  std::string saidText();
};

// Column-keeping printer on a sink. Each call returns 0 or a printer code.
class Printer {
 public:
  explicit Printer(std::unique_ptr<PrinterSink> sink) : sink_(std::move(sink)) {}

  int print(std::string_view text);      // continues the line; past column 80 it continues on the next
  int printLine(const PrintLine& line);  // the line's text, then the line end
  int printPart(const PrintLine& line);  // the line's text without a line end
  int newline();                         // ends the line
  int tab(int n);                        // the screen's TAB rule
  int number(double v);                  // free number format
  int formFeed();                        // character 12
  int close();                           // ends a print job
  int col() const { return col_; }
  PrinterSink& sink() { return *sink_; }

 private:
  int put(std::string_view bytes);
  std::unique_ptr<PrinterSink> sink_;
  int col_ = 1;
};

}  // namespace orba
