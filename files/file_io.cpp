#include "files/file_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace orba {

namespace {

std::string folderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

FileStatus failed(int code, const std::string& path) { return FileStatus{code, path + ": " + fileErrorText(code)}; }

FileStatus tooLarge(const std::string& path, std::size_t limit) {
  return FileStatus{kFileTooLarge,
                    path + ": larger than " + std::to_string(limit) + " bytes, more than a file of its kind holds"};
}

// The temporaries of a target are named ".NAME.XXXXXX.tmp" beside it; under
// the lock none is any writer's work in progress, so one left by a writer
// that was killed is removed at the next write instead of collecting.
const char* const kTemporaryEnd = ".tmp";

bool temporaryOf(const std::string& entry, const std::string& base) {
  const std::string start = "." + base + ".";
  return entry.size() == start.size() + 6 + std::strlen(kTemporaryEnd) && entry.compare(0, start.size(), start) == 0 &&
         entry.compare(entry.size() - 4, 4, kTemporaryEnd) == 0;
}

void removeStaleTemporaries(const std::string& folder, const std::string& base) {
  DIR* d = ::opendir(folder.c_str());
  if (!d) return;
  const int dfd = ::dirfd(d);
  while (const dirent* e = ::readdir(d)) {
    struct stat st {};
    if (temporaryOf(e->d_name, base) && ::fstatat(dfd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
      ::unlinkat(dfd, e->d_name, 0);
  }
  ::closedir(d);
}

// Creates the temporary beside target: a new file of a name no one else has.
int createTemporary(const std::string& target, mode_t mode, std::string& name) {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  const std::string folder = folderOf(target);
  const std::string start =
      (folder == "." && target.find('/') == std::string::npos ? "" : folder + "/") + "." + baseOf(target) + ".";
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned char random[6] = {};
    if (::getrandom(random, sizeof random, 0) != ssize_t(sizeof random)) {
      // No random source: the process and the attempt still make the name unique here.
      const unsigned long seed = (unsigned long)(::getpid()) * 131 + unsigned(attempt);
      for (std::size_t i = 0; i < sizeof random; ++i) random[i] = (unsigned char)(seed >> (i * 5));
    }
    name = start;
    for (unsigned char r : random) name += kLetters[r % (sizeof kLetters - 1)];
    name += kTemporaryEnd;
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

int writeAll(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? errno : ENOSPC;
    done += std::size_t(n);
  }
  return 0;
}

// The folders this process holds locked, so that a writer under a change's
// lock does not wait on itself.
struct HeldLock {
  int fd;
  int count;
};
std::mutex heldMutex;
std::map<std::pair<dev_t, ino_t>, HeldLock>& heldLocks() {
  static std::map<std::pair<dev_t, ino_t>, HeldLock> held;
  return held;
}

// The path a symbolic link at at points to (relative to its folder), or false
// when at is no link.
bool linkTarget(const std::string& at, std::string& next) {
  char buf[PATH_MAX];
  const ssize_t n = ::readlink(at.c_str(), buf, sizeof buf);
  if (n <= 0 || std::size_t(n) >= sizeof buf) return false;
  const std::string_view link(buf, std::size_t(n));
  next.clear();
  if (link[0] != '/' && at.find('/') != std::string::npos) next = folderOf(at) + "/";
  next += link;
  return true;
}

// The owner of the file at end, or of the folder it would be made in.
bool ownerOf(const std::string& end, uid_t& owner) {
  struct stat st {};
  if (::stat(end.c_str(), &st) != 0 && ::stat(folderOf(end).c_str(), &st) != 0) return false;
  owner = st.st_uid;
  return true;
}

// The first link on the way from path to end that a write does not follow:
// one another user owns, unless that user owns the folder it lies in and the
// file it leads to (or the folder that file would be made in). Else a user
// could have a save by root, or by anyone, replace a file the user may not
// write; a link of the user's own in a folder of the user's own leads only
// where the user could write anyway. Empty when every link may be followed.
std::string linkNotFollowed(const std::string& path, const std::string& end) {
  const uid_t writer = ::geteuid();
  std::string at = path;
  for (int hop = 0; hop < 40; ++hop) {
    struct stat link {};
    if (::lstat(at.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return "";
    if (link.st_uid != writer) {
      struct stat folder {};
      uid_t endOwner = 0;
      if (::stat(folderOf(at).c_str(), &folder) != 0 || folder.st_uid != link.st_uid || !ownerOf(end, endOwner) ||
          endOwner != link.st_uid)
        return at;
    }
    std::string next;
    if (!linkTarget(at, next)) return "";
    at = std::move(next);
  }
  return "";
}

}  // namespace

void failWritesPastTheSizeLimit() { ::signal(SIGXFSZ, SIG_IGN); }

std::string fileErrorText(int code) {
  if (code == kNotRegularFile) return "not a regular file";
  if (code == kFileTooLarge) return "larger than a file of its kind can be";
  return std::strerror(code);
}

std::string followLinks(const std::string& path) {
  std::string at = path;
  for (int hop = 0; hop < 40; ++hop) {
    std::string next;
    if (!linkTarget(at, next)) return at;
    at = std::move(next);
  }
  return at;  // a loop of links: opening it says so
}

int openForReading(const std::string& path, std::size_t limit, FileStatus& status) {
  // Without blocking: a FIFO opens at once (and is refused below) instead of
  // waiting for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    status = failed(errno, path);
    return -1;
  }
  struct stat st {};
  int problem = 0;
  if (::fstat(fd, &st) != 0)
    problem = errno;
  else if (S_ISDIR(st.st_mode))
    problem = EISDIR;
  else if (!S_ISREG(st.st_mode))
    problem = kNotRegularFile;
  else if (std::size_t(st.st_size) > limit)
    problem = kFileTooLarge;
  if (problem != 0) {
    ::close(fd);
    status = problem == kFileTooLarge ? tooLarge(path, limit) : failed(problem, path);
    return -1;
  }
  status = {};
  return fd;
}

FileStatus readFileBlocks(const std::string& path, std::size_t limit,
                          const std::function<void(std::string_view)>& block) {
  FileStatus status;
  const int fd = openForReading(path, limit, status);
  if (fd < 0) return status;
  std::vector<char> buf(std::size_t(1) << 16);
  std::size_t total = 0;
  for (;;) {
    const ssize_t n = ::read(fd, buf.data(), buf.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      status = failed(errno, path);
      break;
    }
    if (n == 0) break;
    // A file that grows while it is read is held to the same bound.
    total += std::size_t(n);
    if (total > limit) {
      status = tooLarge(path, limit);
      break;
    }
    block(std::string_view(buf.data(), std::size_t(n)));
  }
  ::close(fd);
  return status;
}

FileStatus readFile(const std::string& path, std::size_t limit, std::string& bytes) {
  bytes.clear();
  return readFileBlocks(path, limit, [&](std::string_view b) { bytes.append(b); });
}

FileLock::FileLock(const std::string& path) {
  const std::string folder = folderOf(followLinks(path));
  // A folder we may not read cannot be locked; the rename still keeps every
  // reader's file whole.
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return;
  }
  dev_ = st.st_dev;
  ino_ = st.st_ino;
  {
    const std::lock_guard<std::mutex> guard(heldMutex);
    auto it = heldLocks().find({dev_, ino_});
    if (it != heldLocks().end()) {
      ++it->second.count;
      ::close(fd);
      fd_ = it->second.fd;
      return;
    }
  }
  while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {}
  const std::lock_guard<std::mutex> guard(heldMutex);
  heldLocks()[{dev_, ino_}] = HeldLock{fd, 1};
  fd_ = fd;
}

FileLock::~FileLock() {
  if (fd_ < 0) return;
  const std::lock_guard<std::mutex> guard(heldMutex);
  auto it = heldLocks().find({dev_, ino_});
  if (it == heldLocks().end() || --it->second.count > 0) return;
  ::close(it->second.fd);
  heldLocks().erase(it);
}

FileStatus writeFile(const std::string& path, std::string_view bytes, const WriteOptions& options) {
  const std::string target = followLinks(path);
  if (const std::string link = linkNotFollowed(path, target); !link.empty())
    return FileStatus{EACCES, link + ": a link of another user, to a file not that user's, is not followed"};
  const FileLock lock(target);
  struct stat st {};
  const bool exists = ::stat(target.c_str(), &st) == 0;
  if (exists) {
    if (options.createOnly) return failed(EEXIST, target);
    if (S_ISDIR(st.st_mode)) return failed(EISDIR, target);
    if (!S_ISREG(st.st_mode)) return failed(kNotRegularFile, target);
    // What this user may not write is refused, though the folder would let
    // the rename replace it; so is a file no one may write, root included.
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return failed(errno, target);
    if ((st.st_mode & 0222) == 0) return FileStatus{EACCES, target + " is read-only"};
  }
  removeStaleTemporaries(folderOf(target), baseOf(target));
  std::string temp;
  const int fd = createTemporary(target, exists ? 0600 : options.newFileMode, temp);
  if (fd < 0) return failed(errno, target);
  int failure = writeAll(fd, bytes);
  if (!failure && exists) {
    // The owner and the mode of the file replaced: root editing a user's
    // file leaves it the user's. A group this user cannot give keeps the
    // group's bits off rather than handing them to another group.
    mode_t mode = st.st_mode & 07777;
    struct stat mine {};
    if (::fstat(fd, &mine) == 0 && (mine.st_uid != st.st_uid || mine.st_gid != st.st_gid) &&
        ::fchown(fd, st.st_uid, st.st_gid) != 0 && ::fchown(fd, uid_t(-1), st.st_gid) != 0)
      mode &= ~mode_t(070);
    if (::fchmod(fd, mode) != 0) failure = errno;
  }
  if (!failure && ::fsync(fd) != 0) failure = errno;
  if (::close(fd) != 0 && !failure) failure = errno;
  if (!failure) {
    if (options.createOnly) {
      // link() refuses a target that appeared meanwhile, where rename() would replace it.
      if (::link(temp.c_str(), target.c_str()) != 0) failure = errno;
      ::unlink(temp.c_str());
      return failure ? failed(failure, target) : FileStatus{};
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) failure = errno;
  }
  if (failure) {
    ::unlink(temp.c_str());
    return failed(failure, target);
  }
  return {};
}

}  // namespace orba
