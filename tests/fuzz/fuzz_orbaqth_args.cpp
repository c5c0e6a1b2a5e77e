// Any arguments to orbaqth's subcommands (list, find, add, set, delete, the
// importers' options), one per line of the input, on a copy of the delivered
// location file. Nothing may crash or wait; every refusal is one line on
// standard error with status 1 or 2 and leaves the file byte for byte; every
// file left is whole records.
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "editor/subcommands.h"
#include "files/file_places.h"
#include "locations/qth_file.h"
#include "tests/fuzz/fuzz_common.h"
#include "tests/hardening/drivers.h"

namespace {

using namespace orba;

const std::filesystem::path& folder() {
  static const auto dir = fuzz::scratchFolder("orbaqth_args");
  return dir;
}

const std::string& delivered() {
  static const std::string bytes = hardening::fileBytes(std::string(ORBA_BINARY_DIR) + "/ORBA.QTH");
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> args;
  std::string arg;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == '\n') {
      args.push_back(arg);
      arg.clear();
    } else {
      arg.push_back(char(data[i]));
    }
  }
  if (!arg.empty()) args.push_back(arg);
  if (args.size() > 12) return 0;
  // The importers write files of their own: only --output in the scratch folder.
  for (const auto& a : args)
    if (a.find("--import") == 0 || a.find("--output") == 0 || a.find("--qth") == 0) return 0;

  const std::string path = (folder() / "ORBA.QTH").string();
  std::ofstream(path, std::ios::binary | std::ios::trunc) << delivered();
  FilePlaces places = FilePlaces::inFolder(folder().string());
  std::ostringstream out, err;
  const int status = runQthCommand(args, out, err, places);
  const std::string after = hardening::fileBytes(path);
  const std::string e = err.str();
  if (status == kRunEditor) {
    if (!e.empty() || after != delivered()) fuzz::fault("the editor's way left words or a changed file");
    return 0;
  }
  if (status != 0 && status != 1 && status != 2) fuzz::fault("status " + std::to_string(status));
  if (status != 0) {
    if (e.rfind("orbaqth: ", 0) != 0 || e.back() != '\n' || e.find('\n') != e.size() - 1)
      fuzz::fault("a refusal that is not one line of orbaqth's: " + e);
    if (after != delivered()) fuzz::fault("a refused command changed the file");
  }
  if (after.size() % kQthRecordSize != 0) fuzz::fault("the file is left with a part of a record");
  if (after.size() > delivered().size() + 2 * kQthRecordSize) fuzz::fault("one command grew the file by two records");
  return 0;
}
