// Drivers that run orba36 and orbaqth on a checking script backend, shared by
// the random-key walks of the test suite and the fuzz targets.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "screen/printer.h"
#include "screen/script_backend.h"

namespace orba::hardening {

// The first thing wrong with a screen as it is shown, or "" when it is sound:
// a place asked for off the 80x25 screen, a non-finite value given to the
// number formats since nonFiniteBefore, a "nan" or "inf" in its text that
// the user cannot have typed (typed: the keys and file texts the program was
// given; a word whose letters all occur in it may be the user's own).
std::string screenFault(const Screen& s, long nonFiniteBefore, std::string_view typed = {});

// A word "nan" or "inf" (any case) in text whose letters typed does not all hold, or "".
std::string nonFiniteText(std::string_view text, std::string_view typed = {});

// Raised when a program keeps showing screens without ever asking for a key.
struct Stuck {};

// A script backend that checks every screen it is shown and keeps the first
// fault. Pauses and presents without a key in between are counted, so a loop
// that never reads the keyboard ends with Stuck instead of running for ever.
class CheckingBackend : public ScriptBackend {
 public:
  void present(const Screen& s) override;
  int readKey() override;
  void sleep(double seconds) override;

  std::string fault;
  // Called before each key is read with the number of keys read so far: the
  // fault-path tests change files under the program here.
  std::function<void(long)> beforeKey;
  long nonFiniteBefore = 0;
  std::string typed;  // what the user typed or the files hold: its words are no fault
  long keysRead = 0;

 private:
  void idle();
  long idle_ = 0;
};

// A printer that keeps what it is sent, checks that no line is longer than
// 80 columns and holds no "nan" or "inf", and fails when told to: failAt n
// fails the n-th write and every one after it (0 never fails).
class CheckingPrinterSink : public PrinterSink {
 public:
  explicit CheckingPrinterSink(int failAt = 0, int code = kPrinterFault) : failAt_(failAt), code_(code) {}
  int write(std::string_view bytes) override;
  int close() override { return 0; }

  std::string printed;
  std::string fault;
  std::string typed;
  int writes = 0;

 private:
  int failAt_;
  int code_;
  int column_ = 0;
};

// Terminal bytes turned into keys as the terminal backend would turn them
// (Enter and Backspace normalised, escape sequences as one unknown key).
std::vector<int> keysFromBytes(const std::uint8_t* data, std::size_t size);

// A seeded sequence of keys, weighted towards the keys the screens act on.
std::vector<int> randomKeys(std::uint32_t seed, std::size_t count, std::string_view commonKeys);

// A working folder for one program: fresh files before each run.
class Workspace {
 public:
  explicit Workspace(std::filesystem::path dir);
  ~Workspace();
  const std::filesystem::path& dir() const { return dir_; }
  // Empties the folder and writes ORBA.QTH (when qth is given) and ORBA36.INI
  // (when ini is given).
  void reset(const std::string* qth, const std::string* ini = nullptr) const;
  // Files in the folder other than ORBA.QTH, ORBA36.INI and the printer file.
  std::vector<std::string> strayFiles() const;

 private:
  std::filesystem::path dir_;
};

// The delivered location file of the build, read once.
const std::string& deliveredQth();

struct RunResult {
  int status = 0;           // exit status of run()
  bool inputEnded = false;  // the keys ran out (a clean end)
  std::string fault;        // first fault: a screen, the printer, or Stuck
  long keysRead = 0;
  std::string printed;    // what the printer was sent
  int printerWrites = 0;  // writes the printer was asked for, failed ones included
  std::string screen;     // the screen as the run left it
};

// Runs orba36 once in folder on the given keys (from keys[from], updated to
// the first key not read). printerFailAt as CheckingPrinterSink; beforeKey as
// CheckingBackend's.
// fileText: what the program's files hold that may show on its screens.
RunResult runOrba36(const std::filesystem::path& folder, const std::vector<int>& keys, std::size_t& from,
                    int printerFailAt = 0, std::function<void(long)> beforeKey = {}, const std::string& fileText = "");

// Runs orbaqth once on folder/ORBA.QTH.
RunResult runOrbaqth(const std::filesystem::path& folder, const std::vector<int>& keys, std::size_t& from,
                     std::function<void(long)> beforeKey = {});

// What is wrong with a location file as orbaqth must leave it at every key
// (whole records, printable prefixes and names, the end marker last), or "".
std::string qthFault(const std::string& bytes);

// Bytes of a file, or "" when it cannot be read.
std::string fileBytes(const std::filesystem::path& path);

}  // namespace orba::hardening
