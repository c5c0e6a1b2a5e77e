// The one writer of every kept file: concurrent writers, planted links,
// owner and mode, links followed, stale temporaries.
#include "files/file_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "locations/qth_file.h"
#include "settings/params.h"
#include "settings/settings_file.h"
#include "solar/fetch.h"
#include "support/folders.h"

namespace orba {
namespace {

namespace fs = std::filesystem;

std::string bytesOf(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void put(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

mode_t modeOf(const fs::path& p) {
  struct stat st {};
  ::stat(p.c_str(), &st);
  return st.st_mode & 07777;
}

// Runs a program of the build with arguments in folder; returns its exit
// status, its standard output in out.
// With a file-size limit, writes past it raise SIGXFSZ as a shell's ulimit -f
// has them do.
int runProgram(const std::string& program, const std::vector<std::string>& args, const fs::path& folder,
               std::string* out = nullptr, rlim_t fileSizeLimit = RLIM_INFINITY) {
  const fs::path output = folder / ("out." + std::to_string(::getpid()) + "." + std::to_string(std::rand()));
  const pid_t child = ::fork();
  if (child == 0) {
    if (::chdir(folder.c_str()) != 0) ::_exit(98);
    if (fileSizeLimit != RLIM_INFINITY) {
      ::signal(SIGXFSZ, SIG_DFL);
      const rlimit limit{fileSizeLimit, fileSizeLimit};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(96);
    }
    const int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(fd, 1);
    std::vector<std::string> all{program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(97);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  if (out) *out = bytesOf(output);
  fs::remove(output);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

const std::string kOrbaqth = std::string(ORBA_BINARY_DIR) + "/orbaqth";

// 50 orbaqth add at once, each of its own prefix: with one fixed temporary
// and no lock, one change was lost though reported saved, another was told
// "unchanged" although it landed, and readers saw the file at 0 bytes.
TEST(Writers, FiftyParallelAddsAllLandAndAllSaySo) {
  const fs::path dir = testing::freshFolder();
  std::vector<std::string> prefixes;
  for (char a : std::string("XY"))
    for (char b = 'A'; b <= 'Y'; ++b) prefixes.push_back(std::string("Z") + a + b);
  ASSERT_EQ(prefixes.size(), 50u);
  const std::uintmax_t before = fs::file_size(dir / "ORBA.QTH");
  std::vector<pid_t> children;
  for (const auto& p : prefixes) {
    const pid_t child = ::fork();
    if (child == 0) {
      if (::chdir(dir.c_str()) != 0) ::_exit(98);
      ::execl(kOrbaqth.c_str(), kOrbaqth.c_str(), "add", p.c_str(), "10", "20", ("Place " + p).c_str(), nullptr);
      ::_exit(97);
    }
    children.push_back(child);
  }
  // Meanwhile a reader never sees a part of the file.
  int partial = 0;
  for (int i = 0; i < 200; ++i) {
    std::string bytes;
    if (!readFile((dir / "ORBA.QTH").string(), kQthFileLimit, bytes) || bytes.size() < before ||
        bytes.size() % kQthRecordSize != 0)
      ++partial;
  }
  for (std::size_t i = 0; i < children.size(); ++i) {
    int status = 0;
    ::waitpid(children[i], &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << prefixes[i] << " status " << status;
  }
  EXPECT_EQ(partial, 0);
  for (const auto& p : prefixes) {
    std::string out;
    EXPECT_EQ(runProgram(kOrbaqth, {"find", p}, dir, &out), 0) << p;
    EXPECT_NE(out.find("Place " + p), std::string::npos) << p << " was lost";
  }
  for (const auto& e : fs::directory_iterator(dir))
    EXPECT_TRUE(e.path().filename() == "ORBA.QTH") << "left behind: " << e.path().filename();
}

// A link planted at the old fixed temporary names received the records.
TEST(Writers, ALinkPlantedAtATemporaryNameIsNeverWrittenThrough) {
  const fs::path dir = testing::freshFolder();
  put(dir / "victim.txt", "victim\n");
  for (const char* name : {"ORBA.QTH.tmp", "ORBA36.INI.tmp"}) fs::create_symlink(dir / "victim.txt", dir / name);
  EXPECT_EQ(runProgram(kOrbaqth, {"add", "ZZA", "1", "2", "Planted"}, dir), 0);
  Params p;
  readSettingsFile(p, (dir / "ORBA36.INI").string());
  EXPECT_TRUE(writeSettingsFile(p, (dir / "ORBA36.INI").string()));
  const std::string cache = cacheFileFor(dir.string(), "https://example.org/flux");
  const std::string planted = cache + ".tmp" + std::to_string(::getpid());
  fs::create_symlink(dir / "victim.txt", planted);
  EXPECT_TRUE(writeCache(cache, "{\"flux\": 150}\n"));
  EXPECT_EQ(readCache(cache).body, "{\"flux\": 150}\n");
  EXPECT_EQ(bytesOf(dir / "victim.txt"), "victim\n");
  EXPECT_TRUE(fs::is_symlink(planted));
}

// A temporary left by a writer that was killed is removed at the next write;
// with names of their own they would otherwise collect for ever.
TEST(Writers, StaleTemporariesAreRemovedAtTheNextWrite) {
  const fs::path dir = testing::uniqueFolder("stale");
  put(dir / "DATA", "old\n");
  put(dir / ".DATA.abcdef.tmp", "killed\n");
  put(dir / ".DATA.other.txt", "not ours\n");
  fs::create_symlink("/etc/passwd", dir / ".DATA.ghijkl.tmp");
  EXPECT_TRUE(writeFile((dir / "DATA").string(), "new\n"));
  EXPECT_FALSE(fs::exists(dir / ".DATA.abcdef.tmp"));
  EXPECT_TRUE(fs::exists(dir / ".DATA.other.txt"));
  EXPECT_EQ(bytesOf("/etc/passwd").empty(), false);
  EXPECT_EQ(bytesOf(dir / "DATA"), "new\n");
}

// 666 and 664 became 644 and a settings file's 640 644, world-readable; a
// file root replaced became root's.
TEST(Writers, TheReplacedFileKeepsItsModeAndOwner) {
  const fs::path dir = testing::uniqueFolder("mode");
  const mode_t mask = ::umask(022);
  for (mode_t mode : {mode_t(0666), mode_t(0664), mode_t(0640), mode_t(0600)}) {
    put(dir / "F", "old\n");
    ::chmod((dir / "F").c_str(), mode);
    ASSERT_TRUE(writeFile((dir / "F").string(), "new\n"));
    EXPECT_EQ(modeOf(dir / "F"), mode);
  }
  fs::remove(dir / "F");
  ASSERT_TRUE(writeFile((dir / "F").string(), "new\n"));
  EXPECT_EQ(modeOf(dir / "F"), mode_t(0644)) << "a new file as the umask gives it";
  ::umask(mask);
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown((dir / "F").c_str(), 65534, 65534), 0);
    ASSERT_TRUE(writeFile((dir / "F").string(), "root's edit\n"));
    struct stat st {};
    ::stat((dir / "F").c_str(), &st);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
  }
}

// A file the writer may not write was replaced because its folder allowed
// the rename: a root-owned 0644 file became the user's.
TEST(Writers, AFileTheWriterMayNotWriteIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to make the other user's file";
  const fs::path dir = testing::uniqueFolder("others");
  ::chmod(dir.c_str(), 0777);
  put(dir / "ORBA.QTH", bytesOf(fs::path(ORBA_BINARY_DIR) / "ORBA.QTH"));
  ::chmod((dir / "ORBA.QTH").c_str(), 0644);
  const std::string before = bytesOf(dir / "ORBA.QTH");
  const pid_t child = ::fork();
  if (child == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(99);
    const FileStatus s = writeFile((dir / "ORBA.QTH").string(), "mine\n");
    ::_exit(s ? 0 : s.systemError == EACCES ? 1 : 2);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_NE(WEXITSTATUS(status), 99) << "cannot run as an ordinary user";
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(bytesOf(dir / "ORBA.QTH"), before);
  struct stat st {};
  ::stat((dir / "ORBA.QTH").c_str(), &st);
  EXPECT_EQ(st.st_uid, 0u);
}

// A linked ORBA36.INI was replaced by a regular file, the shared target
// keeping its old values; both files follow a link to its target.
TEST(Writers, ALinkedSettingsOrLocationFileStaysALinkAndItsTargetChanges) {
  const fs::path dir = testing::freshFolder();
  const fs::path shared = dir / "shared";
  fs::create_directories(shared);
  fs::rename(dir / "ORBA.QTH", shared / "ORBA.QTH");
  fs::create_symlink("shared/ORBA.QTH", dir / "ORBA.QTH");
  Params p;
  readSettingsFile(p, (dir / "ORBA36.INI").string());
  ASSERT_TRUE(writeSettingsFile(p, (shared / "ORBA36.INI").string()));
  fs::create_symlink("shared/ORBA36.INI", dir / "ORBA36.INI");
  p.RNAME = "Through the link";
  ASSERT_TRUE(writeSettingsFile(p, (dir / "ORBA36.INI").string()));
  EXPECT_TRUE(fs::is_symlink(dir / "ORBA36.INI"));
  EXPECT_NE(bytesOf(shared / "ORBA36.INI").find("Through the link"), std::string::npos);
  EXPECT_EQ(runProgram(kOrbaqth, {"add", "ZZB", "1", "2", "Linked"}, dir), 0);
  EXPECT_TRUE(fs::is_symlink(dir / "ORBA.QTH"));
  std::string out;
  EXPECT_EQ(runProgram(kOrbaqth, {"--qth", (shared / "ORBA.QTH").string(), "find", "ZZB"}, dir, &out), 0);
  EXPECT_NE(out.find("Linked"), std::string::npos);
}

// Root saving in a folder of another user followed that user's link and
// replaced a file only root may write. A link is followed when the writer
// owns it, or when its owner owns both its folder and the file it leads to.
TEST(Writers, ALinkOfAnotherUserIsFollowedOnlyToThatUsersOwnFile) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to make the other user's folder and links";
  constexpr uid_t kOther = 65534;
  const fs::path root = testing::uniqueFolder("links");
  const fs::path theirs = root / "theirs", shared = root / "shared";
  fs::create_directories(theirs);
  fs::create_directories(shared);
  ASSERT_EQ(::chown(theirs.c_str(), kOther, kOther), 0);
  ::chmod(shared.c_str(), 01777);  // as /tmp
  put(root / "secret", "root's\n");
  put(theirs / "own", "theirs\n");
  ASSERT_EQ(::chown((theirs / "own").c_str(), kOther, kOther), 0);
  struct Case {
    const char* what;
    fs::path link, to;
    uid_t owner;
    bool followed;
  };
  const Case cases[] = {
      {"their link in their folder to root's file", theirs / "A", root / "secret", kOther, false},
      {"their link in their folder to a new file in root's folder", theirs / "B", root / "new", kOther, false},
      {"their link in their folder to their file", theirs / "C", theirs / "own", kOther, true},
      {"root's link in their folder to root's file", theirs / "D", root / "secret", 0, true},
      {"their link in a shared folder to their file", shared / "E", theirs / "own", kOther, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::create_symlink(c.to, c.link);
    ASSERT_EQ(::lchown(c.link.c_str(), c.owner, c.owner), 0);
    const std::string before = fs::exists(c.to) ? bytesOf(c.to) : "";
    const FileStatus s = writeFile(c.link.string(), "saved\n");
    EXPECT_EQ(bool(s), c.followed) << s.message;
    EXPECT_TRUE(fs::is_symlink(c.link));
    if (c.followed) {
      EXPECT_EQ(bytesOf(c.to), "saved\n");
    } else {
      EXPECT_EQ(s.systemError, EACCES);
      EXPECT_EQ(s.message, c.link.string() + ": a link of another user, to a file not that user's, is not followed");
      EXPECT_EQ(fs::exists(c.to) ? bytesOf(c.to) : "", before);
    }
  }
}

// Under ulimit -f a writer died of SIGXFSZ (status 153) and left its
// temporary behind; now the write fails as on a full disk.
TEST(Writers, AWritePastTheFileSizeLimitFailsAndLeavesTheFileAndNoTemporary) {
  const fs::path dir = testing::freshFolder();
  const std::string before = bytesOf(dir / "ORBA.QTH");
  EXPECT_EQ(runProgram(kOrbaqth, {"add", "ZZB", "1", "2", "Limited"}, dir, nullptr, 1000), 1);
  EXPECT_EQ(bytesOf(dir / "ORBA.QTH"), before);
  for (const auto& e : fs::directory_iterator(dir)) EXPECT_NE(e.path().extension(), ".tmp") << e.path();
  std::string out;
  EXPECT_EQ(runProgram(std::string(ORBA_BINARY_DIR) + "/orba36",
                       {"calc", "--date", "2024-06-15", "--time", "12:00", "--freq", "14.1"}, dir, &out, 100),
            1);
  EXPECT_EQ(out.size(), 100u);
}

}  // namespace
}  // namespace orba
