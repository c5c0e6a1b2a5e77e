// Reading and writing the files the programs keep (the location file, the
// settings file, the call-sign table, the solar cache, pictures).
//
// A write never shows a reader a partial file and never loses another
// program's write: the bytes go to a temporary file of a name of its own
// beside the target, created with O_EXCL|O_NOFOLLOW (a link planted there is
// never followed), which takes the owner and the permission bits of the file
// it replaces and is renamed over it once whole and on the disk. An advisory
// lock on the target's folder is held from the read of a change to the
// rename. A symbolic link is followed: the file it points at is the one
// replaced, and the link stays; but a link another user owns only when that
// user owns the folder it lies in and the file it leads to (else EACCES, as
// the kernel's protected links refuse a stranger's link). A hard link is not
// followed: the new file has only the name that was written. A file the
// writer may not write is refused.
//
// A read takes a regular file only (a device, a FIFO or a folder is refused
// with its name, never waited on), opens it without blocking, and reads no
// more than a bound that fits what the file can hold.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace orba {

// A write past the file-size limit (ulimit -f) then fails with EFBIG, as
// any failed write is handled (the file left as it was, the temporary
// removed, the printer's code 27), instead of ending the program with
// SIGXFSZ. Each program calls it first.
void failWritesPastTheSizeLimit();

// Failures of our own, beside the system's errno values.
inline constexpr int kNotRegularFile = 100001;  // a device, FIFO, folder or socket
inline constexpr int kFileTooLarge = 100002;    // larger than the bound of what it holds

struct FileStatus {
  int systemError = 0;  // errno, or one of the codes above; 0 when all went well
  std::string message;  // "PATH: reason", for one-line messages
  explicit operator bool() const { return systemError == 0; }
};

// The text of an errno value or of one of the codes above.
std::string fileErrorText(int code);

// The file a path names once symbolic links are followed (the path itself
// when it is no link; the end of a link that points nowhere yet).
std::string followLinks(const std::string& path);

// Opens path for reading: a regular file of at most limit bytes, else -1
// with the failure in status. The descriptor is the caller's to close.
int openForReading(const std::string& path, std::size_t limit, FileStatus& status);

// The whole file, at most limit bytes, into bytes.
FileStatus readFile(const std::string& path, std::size_t limit, std::string& bytes);

// The same a block at a time, each handed to block as it is read: a file
// read this way is never held whole.
FileStatus readFileBlocks(const std::string& path, std::size_t limit,
                          const std::function<void(std::string_view)>& block);

struct WriteOptions {
  mode_t newFileMode = 0644;  // for a file that does not exist yet (the umask applies)
  bool createOnly = false;    // refuse (EEXIST) to replace a file that is there
};

// Replaces (or creates) the file at path with bytes, as described above.
FileStatus writeFile(const std::string& path, std::string_view bytes, const WriteOptions& options = {});

// The lock writeFile takes, for a change that reads the file first: held
// while it lives, on the folder of the file path names. Within one process it
// may be taken again (writeFile under it does), so a change holds it from
// its read to the rename.
class FileLock {
 public:
  explicit FileLock(const std::string& path);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  int fd_ = -1;
  dev_t dev_ = 0;
  ino_t ino_ = 0;
};

}  // namespace orba
