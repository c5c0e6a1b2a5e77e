// Printer sinks (file, pipe) and the column rules of printed lines.
#include "screen/printer.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "text/number_format.h"

namespace orba {

namespace {
// A full disk is the nearest thing to a printer out of paper; any other write
// failure is a device fault.
int writeError(int err) {
  return (err == ENOSPC || err == EDQUOT || err == EFBIG) ? kPrinterOutOfPaper : kPrinterFault;
}

// Zero means that the failed call left no errno, which the writers make detectable by clearing it
// first.
std::string systemText(int err) { return err != 0 ? std::strerror(err) : "the write failed"; }

// How a printer command ended, from its wait status.
std::string commandEnd(int status) {
  if (status == -1) return systemText(errno);
  if (WIFSIGNALED(status)) return "the command was ended by signal " + std::to_string(WTERMSIG(status));
  return "the command exited with status " + std::to_string(WEXITSTATUS(status));
}
}  // namespace

std::unique_ptr<PrinterSink> systemPrinter() {
  const char* env = std::getenv("ORBA_PRINTER");
  // An empty variable counts as unset, so target has a first character to look at.
  std::string target = env && *env ? env : "ORBA.PRN";
  if (target[0] == '|') return std::make_unique<PipePrinterSink>(target.substr(1));
  return std::make_unique<FilePrinterSink>(target);
}

int FilePrinterSink::write(std::string_view bytes) {
  if (!f_) {
    f_ = std::fopen(path_.c_str(), "ab");
    if (!f_) return failed(kPrinterTimeout, systemText(errno));  // the printer cannot be reached at all
  }
  // Cleared so that a reason left over from an earlier call is not reported for this write.
  errno = 0;
  // Flushing on every write makes a full disk show up in the call that met it, not at some later
  // one.
  if (std::fwrite(bytes.data(), 1, bytes.size(), f_) != bytes.size() || std::fflush(f_) != 0) {
    // Saved first because fclose may overwrite errno.
    const int err = errno;
    std::fclose(f_);
    // With no stream held, the next write opens the file again and close() has nothing to do.
    f_ = nullptr;
    return failed(writeError(err), systemText(err));
  }
  return 0;
}

int FilePrinterSink::close() {
  if (!f_) return 0;
  const int rc = std::fclose(f_) == 0 ? 0 : failed(writeError(errno), systemText(errno));
  // fclose gives up the stream even when it fails, so the pointer must not be used again.
  f_ = nullptr;
  return rc;
}

int PipePrinterSink::write(std::string_view bytes) {
  if (!p_) {
    // A command that ends before reading everything must come back as a
    // write failure, not end the program with SIGPIPE.
    ::signal(SIGPIPE, SIG_IGN);
    int in[2];
    said_ = std::tmpfile();
    // Close-on-exec keeps the pipe's write end out of the command. If the command held a copy, it
    // would never see the end of its input and finish() would wait for ever. The copies dup2 makes
    // in the child do not carry the flag, so they survive the exec.
    if (!said_ || ::pipe2(in, O_CLOEXEC) != 0) {
      const int err = errno;
      if (said_) std::fclose(said_);
      said_ = nullptr;
      return failed(kPrinterTimeout, systemText(err));
    }
    const pid_t child = ::fork();
    if (child == 0) {
      ::dup2(in[0], 0);
      ::dup2(::fileno(said_), 1);
      ::dup2(::fileno(said_), 2);
      ::execl("/bin/sh", "sh", "-c", command_.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    const int err = errno;
    ::close(in[0]);
    if (child < 0) {
      ::close(in[1]);
      std::fclose(said_);
      said_ = nullptr;
      return failed(kPrinterTimeout, systemText(err));
    }
    pid_ = child;
    p_ = ::fdopen(in[1], "w");
  }
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), p_) != bytes.size() || std::fflush(p_) != 0) {
    const int err = errno;
    // The command has to be over before saidText() reads, or its message might not be written yet.
    finish();
    const std::string said = saidText();
    return failed(kPrinterFault, systemText(err) + (said.empty() ? "" : " (" + said + ")"));
  }
  return 0;
}

int PipePrinterSink::finish() {
  // Closing the pipe comes before waiting: a command that reads to the end of its input exits only
  // once this end is closed.
  if (p_) std::fclose(p_);
  p_ = nullptr;
  int status = 0;
  if (pid_ > 0)
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {}
  // Forgetting the pid keeps a later call from waiting for a process already collected.
  pid_ = -1;
  return status;
}

// Returns the first line, cut at 255 characters, and closes the temporary file, so a second call
// yields an empty string.
std::string PipePrinterSink::saidText() {
  if (!said_) return "";
  std::string line;
  // The child shares this file's offset, which stands after whatever the command wrote.
  std::rewind(said_);
  char buf[256];
  if (std::fgets(buf, sizeof buf, said_)) line = buf;
  std::fclose(said_);
  said_ = nullptr;
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  return line;
}

int PipePrinterSink::close() {
  // Nothing was started or the job has already ended, so the destructor may call this again after
  // an explicit close().
  if (!p_) return 0;
  const int status = finish();
  const std::string said = saidText();
  // Even when every write succeeded, a non-zero end of the command makes the job fail; a shell
  // that cannot find the command, for example, exits with 127.
  return status == 0 ? 0 : failed(kPrinterFault, commandEnd(status) + (said.empty() ? "" : ": " + said));
}

int Printer::printLine(const PrintLine& line) {
  std::string out = line.layOut(col_);
  // Reset before the write, so the next line starts at column 1 whether or not the sink fails.
  col_ = 1;
  return put(out + "\n");
}

int Printer::printPart(const PrintLine& line) {
  std::string out = line.layOut(col_);
  // An empty part never reaches the sink, so it does not open the file or start the command.
  return out.empty() ? 0 : put(out);
}

int Printer::put(std::string_view bytes) { return sink_->write(bytes); }

int Printer::print(std::string_view text) { return printPart(PrintLine().print(text)); }

int Printer::newline() {
  col_ = 1;
  return put("\n");
}

int Printer::tab(int n) { return printPart(PrintLine().tab(n)); }

int Printer::number(double v) { return print(freeNumber(v)); }

int Printer::formFeed() {
  col_ = 1;
  return put("\f");
}

int Printer::close() { return sink_->close(); }

}  // namespace orba
