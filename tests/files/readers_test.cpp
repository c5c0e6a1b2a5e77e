// The one bounded reader: devices, FIFOs and huge files as the location
// file, the settings file, the call-sign table and a solar cache entry.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>

#include "files/file_io.h"
#include "locations/callsign.h"
#include "locations/qth_file.h"
#include "settings/params.h"
#include "settings/settings_file.h"
#include "solar/fetch.h"
#include "support/folders.h"

namespace orba {
namespace {

namespace fs = std::filesystem;

// Runs check in a child that an alarm ends after ten seconds: a read that
// blocks or reads without end fails the test instead of hanging it. The
// child's address space is held to 512 MB, so a read of everything fails too.
int inChild(const std::function<int()>& check) {
  const pid_t child = ::fork();
  if (child == 0) {
    ::alarm(10);
#ifndef ORBA_SANITIZED  // the sanitizer's shadow memory needs far more address space
    rlimit memory{512u << 20, 512u << 20};
    ::setrlimit(RLIMIT_AS, &memory);
#endif
    ::_exit(check());
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A built program run in dir in a child (as inChild), its standard error
// into errors and its standard output into the file out, or closed when out
// is null; returns its status.
int runProgram(const std::vector<std::string>& command, const fs::path& dir, const fs::path& errors, const char* out) {
  return inChild([&] {
    if (::chdir(dir.c_str()) != 0) return 98;
    const int fd = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(fd, 2);
    ::close(fd);
    if (out) {
      const int to = ::open(out, O_WRONLY);
      ::dup2(to, 1);
      ::close(to);
    } else {
      ::close(1);
    }
    const std::string bin = std::string(ORBA_BINARY_DIR) + "/" + command[0];
    std::vector<std::string> all = command;
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(bin.c_str(), argv.data());
    return 97;
  });
}

// Files none of the readers may take whole or wait on.
struct Hostile {
  fs::path dir = testing::uniqueFolder("hostile");
  std::vector<std::string> paths;
  Hostile() {
    paths.push_back("/dev/zero");
    const fs::path fifo = dir / "fifo";
    ::mkfifo(fifo.c_str(), 0600);
    paths.push_back(fifo.string());
    const fs::path huge = dir / "huge";  // 1 GB of nothing on the disk
    std::ofstream(huge).close();
    fs::resize_file(huge, std::uintmax_t(1) << 30);
    paths.push_back(huge.string());
    paths.push_back(dir.string());  // a folder
  }
};

TEST(Readers, DevicesFifosFoldersAndHugeFilesAreRefusedAtOnce) {
  Hostile h;
  for (const auto& path : h.paths) {
    EXPECT_EQ(inChild([&] {
                std::string bytes;
                const FileStatus s = readFile(path, 1u << 20, bytes);
                return !s && s.message.rfind(path + ": ", 0) == 0 ? 0 : 1;
              }),
              0)
        << path;
    EXPECT_EQ(inChild([&] {
                std::string bytes;
                return qthReadBytes(path, bytes) ? 1 : 0;
              }),
              0)
        << "location file " << path;
    EXPECT_EQ(inChild([&] {
                QthResult r;
                qthCount(path, &r);
                QthRecord rec;
                return !r && !qthRead(path, 1, rec) && qthFind(path, "G") == 0 ? 0 : 1;
              }),
              0)
        << "location records " << path;
    EXPECT_EQ(inChild([&] {
                Params p;
                return readSettingsFile(p, path) ? 1 : 0;
              }),
              0)
        << "settings " << path;
    EXPECT_EQ(inChild([&] {
                CallTable t;
                std::string error;
                return !loadCallTable(path, t, error) && error.find(path) != std::string::npos ? 0 : 1;
              }),
              0)
        << "call-sign table " << path;
    EXPECT_EQ(inChild([&] { return readCache(path).found ? 1 : 0; }), 0) << "cache entry " << path;
  }
}

// The programs as the user runs them: one line naming the file, exit 1.
TEST(Readers, TheProgramsNameAFileThatIsNoFile) {
  Hostile h;
  const fs::path errors = h.dir / "stderr";
  for (const auto& path : h.paths) {
    for (const char* program : {"orbaqth", "orba36"}) {
      const int status = inChild([&] {
        ::setenv("ORBA_QTH", path.c_str(), 1);
        const int fd = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 2);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        const std::string bin = std::string(ORBA_BINARY_DIR) + "/" + program;
        if (std::string(program) == "orbaqth")
          ::execl(bin.c_str(), program, "list", nullptr);
        else
          ::execl(bin.c_str(), program, "calc", "--remote-prefix", "G", nullptr);
        return 97;
      });
      std::ifstream in(errors);
      std::string line;
      std::getline(in, line);
      EXPECT_EQ(status, 1) << program << " " << path << ": " << line;
      EXPECT_EQ(line.rfind(program + std::string(": "), 0), 0u) << line;
      EXPECT_NE(line.find(path), std::string::npos) << line;
    }
  }
}

// orba36 took 5,000 random bytes for a location file: it listed garbage
// records, blamed the prefix ("JA" is not accepted) and ended with status 0,
// where orbaqth refused the file. Both refuse a file that is not whole
// records, in the same words; both name a record without a point on the
// Earth and leave it out, and refuse to compute a path to it.
TEST(Readers, ADamagedLocationFileIsCheckedAlikeByBothPrograms) {
  const fs::path dir = testing::freshFolder(false);
  const fs::path errors = dir / "stderr", out = dir / "stdout";
  std::ofstream(out).close();
  auto run = [&](const std::vector<std::string>& command, int expected) {
    EXPECT_EQ(runProgram(command, dir, errors, out.c_str()), expected) << command[1];
    std::ifstream in(errors);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  const std::vector<std::vector<std::string>> commands = {
      {"orbaqth", "list"},
      {"orba36", "calc", "--remote-prefix", "JA"},
      {"orba36", "bands", "--date", "2024-06-15", "--time", "12:00"},
      {"orba36", "dx", "--date", "2024-06-15", "--time", "12:00"},
  };
  std::mt19937 random(28);
  std::string noise(5000, '\0');
  for (char& b : noise) b = char(random());
  std::ofstream(dir / "ORBA.QTH", std::ios::binary) << noise;
  for (const auto& c : commands)
    EXPECT_EQ(run(c, 1), c[0] + ": ORBA.QTH is damaged: its length is not a multiple of 36 bytes\n");

  fs::remove(dir / "ORBA.QTH");
  const QthRecord records[] = {{"W1  ", std::nanf(""), 71.1f, "New England             "},
                               {"G   ", 51.5f, 0.1f, "England                 "},
                               {"ZL  ", -41.3f, 500, "New Zealand             "},
                               endMarker()};
  ASSERT_TRUE(qthWriteAll((dir / "ORBA.QTH").string(), {std::begin(records), std::end(records)}));
  const std::string skipped =
      ": warning: ORBA.QTH is damaged: record 1 (W1): its latitude is not a number from -90 to 90; skipped\n"
      "{}: warning: ORBA.QTH is damaged: record 3 (ZL): its longitude is not a number from -180 to 180; skipped\n";
  for (const char* program : {"orbaqth", "orba36"}) {
    std::string expected = program + skipped;
    expected.replace(expected.find("{}"), 2, program);
    // The dx list goes on to say it has no call-sign table.
    const std::string said = run(std::string(program) == "orbaqth" ? commands[0] : commands[3], 0);
    EXPECT_EQ(said.substr(0, expected.size()), expected);
  }
  const std::string zl = ": ORBA.QTH is damaged: record 3 (ZL): its longitude is not a number from -180 to 180\n";
  EXPECT_EQ(run({"orbaqth", "find", "ZL"}, 1), "orbaqth" + zl);
  EXPECT_EQ(run({"orba36", "calc", "--remote-prefix", "ZL"}, 1), "orba36" + zl);
}

// The files named on the command line are read as the kept ones are: the
// indices (--solar), the log (--needed) and the marks (--mark) were read
// whole or waited on.
TEST(Readers, FilesNamedOnTheCommandLineThatAreNoFileAreNamed) {
  Hostile h;
  const fs::path dir = testing::freshFolder();
  fs::copy_file(fs::path(ORBA_BINARY_DIR) / "ORBA.PFX", dir / "ORBA.PFX");
  const fs::path errors = h.dir / "stderr";
  for (const auto& path : h.paths) {
    const std::vector<std::vector<std::string>> commands = {
        {"orba36", "bands", "--solar", path},
        {"orba36", "dx", "--bands", "20", "--needed", path},
        {"orba36", "map", "--grid", "10", "--csv", "--mark", path},
    };
    for (const auto& command : commands) {
      const int status = runProgram(command, dir, errors, "/dev/null");
      std::ifstream in(errors);
      std::string line;
      std::getline(in, line);
      EXPECT_EQ(status, 1) << command[1] << " " << path << ": " << line;
      EXPECT_NE(line.find(path), std::string::npos) << command[1] << ": " << line;
    }
  }
}

// A settings file that is no file: named with the reason, the defaults used,
// at once (a FIFO waited for ever, /dev/zero was read without end).
TEST(Readers, ASettingsFileThatIsNoFileIsNamedAndTheDefaultsUsed) {
  Hostile h;
  const fs::path errors = h.dir / "stderr";
  for (const auto& path : h.paths) {
    const int status = inChild([&] {
      ::setenv("ORBA_SETTINGS", path.c_str(), 1);
      const int fd = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(fd, 2);
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, 1);
      const std::string bin = std::string(ORBA_BINARY_DIR) + "/orba36";
      ::execl(bin.c_str(), "orba36", "chart", nullptr);
      return 97;
    });
    std::ifstream in(errors);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(status, 0) << path;
    EXPECT_EQ(line.rfind("orba36: " + path + " cannot be read: ", 0), 0u) << line;
    EXPECT_NE(line.find("; using the built-in defaults"), std::string::npos) << line;
  }
}

// Output that cannot be written: to /dev/full every command exited 0 without
// a word, and so with standard output closed.
TEST(StandardOutput, AFailedWriteIsOneLineOnStandardErrorAndStatusOne) {
  const fs::path dir = testing::freshFolder();
  // The call-sign table beside the list, as delivered, so dx has nothing to warn of.
  fs::copy_file(fs::path(ORBA_BINARY_DIR) / "ORBA.PFX", dir / "ORBA.PFX");
  const fs::path errors = dir / "stderr";
  const std::vector<std::vector<std::string>> commands = {
      {"orba36", "chart"},
      {"orba36", "calc"},
      {"orba36", "bands"},
      {"orba36", "dx", "--bands", "20"},
      {"orba36", "map", "--grid", "10"},
      {"orba36", "map", "--grid", "10", "--csv"},
      {"orba36", "map", "--grid", "10", "--json"},
      {"orba36", "--help"},
      {"orba36", "chart", "--help"},
      {"orba36", "--version"},
      {"orbaqth", "list"},
      {"orbaqth", "list", "--json"},
      {"orbaqth", "find", "G"},
      {"orbaqth", "--help"},
  };
  for (const bool closed : {false, true})
    for (const auto& command : commands) {
      const int status = runProgram(command, dir, errors, closed ? nullptr : "/dev/full");
      std::ifstream in(errors);
      std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      std::string shown;
      for (const auto& a : command) shown += a + " ";
      EXPECT_EQ(status, 1) << shown << (closed ? "(closed)" : "> /dev/full") << ": " << text;
      EXPECT_EQ(text, command[0] + ": error writing standard output: " +
                          (closed ? "Bad file descriptor" : "No space left on device") + "\n")
          << shown;
    }
}

}  // namespace
}  // namespace orba
