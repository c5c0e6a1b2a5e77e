// Printer sinks (file, pipe) and the column rules of printed lines.
#include "screen/printer.h"

#include <cerrno>
#include <cstdlib>

#include "screen/format.h"

namespace orba {

namespace {
// A full disk is the nearest thing to a printer out of paper; any other write
// failure is a device fault.
int writeError(int err) { return (err == ENOSPC || err == EDQUOT || err == EFBIG) ? kPrinterOutOfPaper : kPrinterFault; }
}  // namespace

std::unique_ptr<PrinterSink> systemPrinter() {
  const char* env = std::getenv("ORBA_PRINTER");
  std::string target = env && *env ? env : "ORBA.PRN";
  if (target[0] == '|') return std::make_unique<PipePrinterSink>(target.substr(1));
  return std::make_unique<FilePrinterSink>(target);
}

int FilePrinterSink::write(std::string_view bytes) {
  if (!f_) {
    f_ = std::fopen(path_.c_str(), "ab");
    if (!f_) return kPrinterTimeout;  // the printer cannot be reached at all
  }
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), f_) != bytes.size() || std::fflush(f_) != 0) {
    int code = writeError(errno);
    std::fclose(f_);
    f_ = nullptr;
    return code;
  }
  return 0;
}

int FilePrinterSink::close() {
  if (!f_) return 0;
  int rc = std::fclose(f_) == 0 ? 0 : writeError(errno);
  f_ = nullptr;
  return rc;
}

int PipePrinterSink::write(std::string_view bytes) {
  if (!p_) {
    p_ = ::popen(command_.c_str(), "w");
    if (!p_) return kPrinterTimeout;
  }
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), p_) != bytes.size() || std::fflush(p_) != 0) {
    ::pclose(p_);
    p_ = nullptr;
    return kPrinterFault;
  }
  return 0;
}

int PipePrinterSink::close() {
  if (!p_) return 0;
  int status = ::pclose(p_);
  p_ = nullptr;
  return status == 0 ? 0 : kPrinterFault;
}

PrintLine& PrintLine::print(std::string_view text) {
  for (char c : text) {
    if (col_ > 80) {
      text_ += "\n";
      col_ = 1;
    }
    text_.push_back(c);
    ++col_;
  }
  return *this;
}

PrintLine& PrintLine::tab(int n) {
  if (n < 1) n = 1;
  if (n > 80) n = 80;
  if (col_ > n) {
    text_ += "\n";
    col_ = 1;
  }
  text_.append(std::size_t(n - col_), ' ');
  col_ = n;
  return *this;
}

PrintLine& PrintLine::number(double v) { return print(freeNumber(v)); }

int Printer::printLine(const PrintLine& line) {
  col_ = 1;
  return put(line.text() + "\n");
}

int Printer::put(std::string_view bytes) { return sink_->write(bytes); }

int Printer::print(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (col_ > 80) {
      out += "\n";
      col_ = 1;
    }
    out.push_back(c);
    ++col_;
  }
  return out.empty() ? 0 : put(out);
}

int Printer::newline() {
  col_ = 1;
  return put("\n");
}

int Printer::tab(int n) {
  if (n < 1) n = 1;
  if (n > 80) n = 80;
  std::string out;
  if (col_ > n) {
    out += "\n";
    col_ = 1;
  }
  out.append(std::size_t(n - col_), ' ');
  col_ = n;
  return out.empty() ? 0 : put(out);
}

int Printer::number(double v) { return print(freeNumber(v)); }

int Printer::formFeed() {
  col_ = 1;
  return put("\f");
}

int Printer::close() { return sink_->close(); }

}  // namespace orba
