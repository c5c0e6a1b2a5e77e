// Checking backend and printer, key sources, and the runs of both programs.
#include "tests/hardening/drivers.h"

#include <cctype>
#include <fstream>
#include <iterator>
#include <random>

#include "editor/editor.h"
#include "locations/qth_file.h"
#include "screen/keys.h"
#include "text/number_format.h"
#include "tui/program.h"
#include "tui/state.h"

namespace orba::hardening {

namespace fs = std::filesystem;

namespace {
// Screens and pauses in a row without a key before a program counts as stuck;
// far more than any screen shows while it computes.
constexpr long kIdleLimit = 20000;
}  // namespace

// Slides a three-letter window over the text, case folded, and returns the first hit spelled as it
// stands there, so a report shows NaN or INF as it was seen.
std::string nonFiniteText(std::string_view text, std::string_view typed) {
  auto letter = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; };
  auto lower = [](char c) { return char(c >= 'A' && c <= 'Z' ? c + 32 : c); };
  for (std::size_t i = 0; i + 3 <= text.size(); ++i) {
    const char a = lower(text[i]), b = lower(text[i + 1]), c = lower(text[i + 2]);
    if (!((a == 'n' && b == 'a' && c == 'n') || (a == 'i' && b == 'n' && c == 'f'))) continue;
    // A letter on either side makes the hit part of a longer word: "INFO" and "finance" pass,
    // while "-inf" and "nan%" are caught.
    if ((i > 0 && letter(text[i - 1])) || (i + 3 < text.size() && letter(text[i + 3]))) continue;
    // Text fields take any letters the user typed, in order, with other keys
    // between them: a word whose letters were all typed may be the user's own.
    std::string t(typed);
    for (char& ch : t) ch = lower(ch);
    // Order and repeats do not count: one n and one a anywhere in typed excuse "nan".
    if (t.find(a) != std::string::npos && t.find(b) != std::string::npos && t.find(c) != std::string::npos) continue;
    return std::string(text.substr(i, 3));
  }
  return "";
}

std::string screenFault(const Screen& s, long nonFiniteBefore, std::string_view typed) {
  if (s.clips() != 0) return "a place off the 80x25 screen was asked for";
  if (nonFiniteFormatted() != nonFiniteBefore) return "a non-finite value was given to a number format";
  char text[kRows * (kCols + 1)];
  std::size_t n = 0;
  for (int r = 1; r <= kRows; ++r) {
    for (int c = 1; c <= kCols; ++c) text[n++] = char(s.at(r, c).ch);
    // The line end keeps rows apart: letters at the end of one row and the start of the next
    // neither form a word together nor hide one by touching it.
    text[n++] = '\n';
  }
  if (auto t = nonFiniteText(std::string_view(text, n), typed); !t.empty()) return "\"" + t + "\" on the screen";
  return "";
}

void CheckingBackend::present(const Screen& s) {
  ScriptBackend::present(s);
  if (fault.empty()) {
    // Only the first fault is kept, with the screen that showed it; later screens often just
    // repeat the same damage.
    fault = screenFault(s, nonFiniteBefore, typed);
    if (!fault.empty()) fault += ":\n" + s.text();
  }
  idle();
}

void CheckingBackend::sleep(double seconds) {
  ScriptBackend::sleep(seconds);
  idle();
}

void CheckingBackend::idle() {
  // Screens and pauses share this count and readKey sets it back to 0, so Stuck is thrown on call
  // 20001 in a row. A fault found earlier is kept, as it may be the cause.
  if (++idle_ > kIdleLimit) {
    if (fault.empty()) fault = "screens go on without a key being read";
    throw Stuck{};
  }
}

int CheckingBackend::readKey() {
  idle_ = 0;
  if (beforeKey) beforeKey(keysRead);
  int k = ScriptBackend::readKey();
  // runOn moves its start position on by this count, so a negative result must not be counted as a
  // key taken from the list.
  if (k >= 0) ++keysRead;
  return k;
}

int CheckingPrinterSink::write(std::string_view bytes) {
  ++writes;
  // A failed write is counted but leaves printed and the column as they were: with failAt 3, the
  // first two writes are kept and the third onwards return the code.
  if (failAt_ > 0 && writes >= failAt_) return code_;
  for (char c : bytes) {
    // The column carries over between writes, so a line sent in pieces is measured whole: 50 bytes
    // and then 31 more reach column 81, a fault.
    if (c == '\n' || c == '\f')
      column_ = 0;
    else if (++column_ > 80 && fault.empty())
      fault = "a printed line is longer than 80 columns";
  }
  printed += bytes;
  if (auto t = nonFiniteText(bytes, typed); !t.empty() && fault.empty()) fault = "\"" + t + "\" printed";
  return 0;
}

std::vector<int> keysFromBytes(const std::uint8_t* data, std::size_t size) {
  std::vector<int> keys;
  KeyDecoder d;
  for (std::size_t i = 0; i < size; ++i)
    if (auto k = d.feed(data[i])) keys.push_back(*k);
  // An escape sequence still open at the last byte gives its key only here.
  if (auto k = d.flush()) keys.push_back(*k);
  return keys;
}

std::vector<int> randomKeys(std::uint32_t seed, std::size_t count, std::string_view commonKeys) {
  std::mt19937 rng(seed);
  std::vector<int> keys;
  keys.reserve(count);
  // The standard fixes the output of mt19937 but not that of its distributions, so the plain
  // remainder gives the same keys for a seed with every library.
  auto pick = [&](int n) { return int(rng() % std::uint32_t(n)); };
  for (std::size_t i = 0; i < count; ++i) {
    int r = pick(100);
    int k;
    // The limits are running totals out of 100: 55 common keys, 17 digits, 8 Enter and so on. With
    // no common keys the first band falls through to digits, which then take 72.
    if (r < 55 && !commonKeys.empty())
      k = static_cast<unsigned char>(commonKeys[std::size_t(pick(int(commonKeys.size())))]);
    else if (r < 72)
      k = '0' + pick(10);
    else if (r < 80)
      k = kKeyEnter;
    else if (r < 86)
      k = ' ';
    else if (r < 89)
      k = kKeyBackspace;
    else if (r < 91)
      k = kKeyUnknown;
    else if (r < 93)
      k = kKeyEscape;
    else if (r < 96)
      k = static_cast<unsigned char>("-.*,"[pick(4)]);
    else
      k = pick(128);
    keys.push_back(k);
  }
  return keys;
}

Workspace::Workspace(fs::path dir) : dir_(std::move(dir)) {
  // Whatever the folder held is deleted, here and in the destructor, so dir must belong to this
  // object alone.
  fs::remove_all(dir_);
  fs::create_directories(dir_);
}

Workspace::~Workspace() {
  // The error code form does not throw on a file system error, which would end the program if it
  // left a destructor.
  std::error_code ec;
  fs::remove_all(dir_, ec);
}

void Workspace::reset(const std::string* qth, const std::string* ini) const {
  for (const auto& entry : fs::directory_iterator(dir_)) fs::remove_all(entry.path());
  auto put = [&](const char* name, const std::string& bytes) {
    std::ofstream out(dir_ / name, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
  };
  // A null pointer leaves the file absent, while an empty string creates an empty file.
  if (qth) put("ORBA.QTH", *qth);
  if (ini) put("ORBA36.INI", *ini);
}

std::vector<std::string> Workspace::strayFiles() const {
  std::vector<std::string> out;
  for (const auto& entry : fs::directory_iterator(dir_)) {
    auto name = entry.path().filename().string();
    // Subfolders are not entered; one counts as a single stray name.
    if (name != "ORBA.QTH" && name != "ORBA36.INI") out.push_back(name);
  }
  return out;
}

std::string fileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that fails to open yields the end iterator at once, hence the empty string.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string qthFault(const std::string& bytes) {
  if (bytes.empty()) return "the location file is empty";
  if (bytes.size() % kQthRecordSize != 0)
    return "the location file is " + std::to_string(bytes.size()) + " bytes, not whole records";
  const std::size_t n = bytes.size() / kQthRecordSize;
  // Declared outside the loop because the end marker check needs the last record; the size checks
  // above ensure there is at least one.
  QthRecord r;
  for (std::size_t i = 0; i < n; ++i) {
    r = decodeRecord(reinterpret_cast<const unsigned char*>(bytes.data()) + i * kQthRecordSize);
    for (char c : r.prefix + r.name)
      if (c < 32 || c > 126) return "record " + std::to_string(i + 1) + " holds a control character";
  }
  if (prefixKey(r.prefix) != kEndPrefix) return "the last record is not the end marker";
  return "";
}

const std::string& deliveredQth() {
  static const std::string bytes = fileBytes(fs::path(ORBA_BINARY_DIR) / "ORBA.QTH");
  return bytes;
}

namespace {
std::string typedText(const std::vector<int>& keys, std::size_t from) {
  std::string t;
  // Takes in keys the run may never reach, so a word can be excused by letters that come later.
  for (std::size_t i = from; i < keys.size(); ++i)
    if (keys[i] < 256) t.push_back(char(keys[i]));
  return t;
}

template <typename Run>
RunResult runOn(CheckingBackend& b, const std::vector<int>& keys, std::size_t& from, Run run) {
  for (std::size_t i = from; i < keys.size(); ++i) b.press(keys[i]);
  // The counter runs on through the whole process, so it is read just before the run; values
  // formatted by earlier runs are then not blamed on this one.
  b.nonFiniteBefore = nonFiniteFormatted();
  RunResult r;
  try {
    r.status = run();
  } catch (const InputEnded&) { r.inputEnded = true; } catch (const Stuck&) {
  }
  r.fault = b.fault;
  r.keysRead = b.keysRead;
  // Lets a caller go on with the same list: from 10 with 5 keys read becomes 15, also after Stuck.
  from += std::size_t(b.keysRead);
  return r;
}
}  // namespace

RunResult runOrba36(const fs::path& folder, const std::vector<int>& keys, std::size_t& from, int printerFailAt,
                    std::function<void(long)> beforeKey, const std::string& fileText) {
  CheckingBackend b;
  b.beforeKey = std::move(beforeKey);
  Screen s(b);
  Orba36 program(s, folder.string());
  auto sink = std::make_unique<CheckingPrinterSink>(printerFailAt);
  // The sink passes to the printer and on to program, so this pointer is good only while program
  // keeps that printer; the results are copied out before returning.
  auto* printer = sink.get();
  b.typed = printer->typed = typedText(keys, from) + fileText;
  program.setPrinter(std::make_unique<Printer>(std::move(sink)));
  RunResult r = runOn(b, keys, from, [&] { return program.run(); });
  r.screen = s.text();
  r.printed = printer->printed;
  r.printerWrites = printer->writes;
  // A screen fault or Stuck takes precedence over a printer fault.
  if (r.fault.empty()) r.fault = printer->fault;
  return r;
}

RunResult runOrbaqth(const fs::path& folder, const std::vector<int>& keys, std::size_t& from,
                     std::function<void(long)> beforeKey) {
  CheckingBackend b;
  b.beforeKey = std::move(beforeKey);
  Screen s(b);
  Editor editor(s, (folder / "ORBA.QTH").string());
  // Only the keys count as typed here, so a separate word "nan" shown from the location file is a
  // fault unless the keys hold its letters.
  b.typed = typedText(keys, from);
  RunResult r = runOn(b, keys, from, [&] { return editor.run(); });
  r.screen = s.text();
  return r;
}

}  // namespace orba::hardening
