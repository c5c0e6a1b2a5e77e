#include "files/file_places.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "files/file_io.h"

namespace orba {

namespace {

namespace fs = std::filesystem;

const char* const kQth = "ORBA.QTH";
const char* const kSettings = "ORBA36.INI";
// The installed location list copied to the user's folder: a few thousand records at most.
constexpr std::size_t kCopyLimit = 1u << 20;

std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

std::string join(const std::string& folder, const std::string& name) {
  return folder.empty() || folder == "." ? name : folder + "/" + name;
}

bool isFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

bool absolute(const std::string& path) { return !path.empty() && path[0] == '/'; }

// The folder of the XDG variable, or HOME/fallback, or "" without either.
// A relative value of either is ignored, as the XDG rules have it.
std::string userFolder(const std::string& xdg, const std::string& home, const char* fallback) {
  if (absolute(xdg)) return xdg + "/orba";
  if (absolute(home)) return home + "/" + fallback + "/orba";
  return "";
}

// Copies from to to, never replacing a file that is there already; the copy
// appears under its name whole or not at all.
bool copyNew(const std::string& from, const std::string& to) {
  if (!makeParentFolders(to)) return false;
  std::string bytes;
  if (!readFile(from, kCopyLimit, bytes)) return false;
  WriteOptions once;
  once.createOnly = true;
  const FileStatus written = writeFile(to, bytes, once);
  return written || written.systemError == EEXIST;
}

}  // namespace

PlaceInputs PlaceInputs::fromEnvironment() {
  PlaceInputs in;
  in.qthEnv = env("ORBA_QTH");
  in.settingsEnv = env("ORBA_SETTINGS");
  in.dataHome = env("XDG_DATA_HOME");
  in.configHome = env("XDG_CONFIG_HOME");
  in.home = env("HOME");
  // Without a usable HOME, the home the password database gives.
  if (!absolute(in.home)) {
    const passwd* pw = ::getpwuid(::getuid());
    in.home = pw && absolute(pw->pw_dir) ? pw->pw_dir : "";
  }
  in.installedBesideProgram = true;
  return in;
}

const std::string& FilePlaces::installedList() {
  // The installed list lies beside the program's folder: PREFIX/bin/orba36
  // (or PREFIX/libexec/orba/orba36-serve) and PREFIX/share/orba/ORBA.QTH,
  // wherever PREFIX was moved to. Found only when needed: reading the link
  // costs a start-up in the current folder time.
  if (in_.installedBesideProgram) {
    in_.installedBesideProgram = false;
    char exe[4096];
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n > 0) {
      const fs::path folder = fs::path(std::string(exe, std::size_t(n))).parent_path();
      const bool helper = folder.filename() == "orba" && folder.parent_path().filename() == "libexec";
      const fs::path prefix = helper ? folder.parent_path().parent_path() : folder.parent_path();
      in_.installedList = (prefix / "share" / "orba" / kQth).string();
    }
  }
  return in_.installedList;
}

FilePlaces FilePlaces::inFolder(const std::string& folder) {
  PlaceInputs in;
  in.folder = folder;
  return FilePlaces(std::move(in));
}

FilePlaces::FilePlaces(PlaceInputs inputs) : in_(std::move(inputs)) {
  std::string here = join(in_.folder, kSettings);
  const std::string user = userFolder(in_.configHome, in_.home, ".config");
  if (!in_.settingsOption.empty())
    settings_ = in_.settingsOption;
  else if (!in_.settingsEnv.empty())
    settings_ = in_.settingsEnv;
  else if (user.empty() || isFile(here) || isFile(join(in_.folder, kQth)))
    settings_ = here;
  else
    settings_ = user + "/" + kSettings;
}

void FilePlaces::resolveQth() {
  if (resolved_) return;
  resolved_ = true;
  named_ = true;
  if (!in_.qthOption.empty()) {
    qth_ = in_.qthOption;
    return;
  }
  if (!in_.qthEnv.empty()) {
    qth_ = in_.qthEnv;
    return;
  }
  named_ = false;
  qth_ = join(in_.folder, kQth);
  const std::string user = userFolder(in_.dataHome, in_.home, ".local/share");
  if (isFile(qth_)) return;
  if (user.empty()) {
    // No home to copy it to: the installed list is read where it lies.
    if (!installedList().empty() && isFile(installedList())) {
      qth_ = installedList();
      fromInstalled_ = true;
    }
    return;
  }
  userQth_ = user + "/" + kQth;
  if (!isFile(userQth_) && !installedList().empty() && isFile(installedList())) copyNew(installedList(), userQth_);
  qth_ = userQth_;
}

std::string FilePlaces::qthToWrite() const {
  if (!in_.qthOption.empty()) return in_.qthOption;
  if (!in_.qthEnv.empty()) return in_.qthEnv;
  std::string here = join(in_.folder, kQth);
  const std::string user = userFolder(in_.dataHome, in_.home, ".local/share");
  if (user.empty() || isFile(here)) return here;
  return user + "/" + kQth;
}

const std::string& FilePlaces::qth() {
  resolveQth();
  return qth_;
}

std::string FilePlaces::companion(const std::string& name) {
  resolveQth();
  // Beside the location file, else the installed one: a folder set up with
  // its own list and no table still places call signs.
  std::string beside = besideFile(qth_, name);
  if (isFile(beside) || installedList().empty()) return beside;
  const std::string installed = besideFile(installedList(), name);
  return isFile(installed) ? installed : beside;
}

bool FilePlaces::qthFromFolderOnly() {
  resolveQth();
  return !named_ && userQth_.empty() && !fromInstalled_;
}

std::vector<std::string> FilePlaces::qthLookedIn() {
  resolveQth();
  if (named_ || (userQth_.empty() && !fromInstalled_)) return {qth_};
  std::vector<std::string> places{in_.folder == "." ? std::string("./") + kQth : join(in_.folder, kQth)};
  if (!userQth_.empty()) places.push_back(userQth_);
  if (!installedList().empty()) places.push_back("the installed list " + installedList());
  return places;
}

std::string FilePlaces::qthLookedInText() {
  const auto places = qthLookedIn();
  std::string text;
  for (std::size_t i = 0; i < places.size(); ++i) {
    if (i > 0) text += i + 1 == places.size() ? " and " : ", ";
    text += places[i];
  }
  return text;
}

std::optional<FilePlaces> placesFromArguments(const char* program, int argc, char** argv,
                                              std::vector<std::string>& rest) {
  PlaceInputs inputs = PlaceInputs::fromEnvironment();
  std::string error;
  rest = takeFileOptions({argv + 1, argv + argc}, inputs, error);
  if (!error.empty()) {
    std::fprintf(stderr, "%s: %s (see %s --help)\n", program, error.c_str(), program);
    return std::nullopt;
  }
  return FilePlaces(std::move(inputs));
}

std::vector<std::string> takeFileOptions(const std::vector<std::string>& args, PlaceInputs& inputs,
                                         std::string& error) {
  std::vector<std::string> rest;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--") {
      rest.insert(rest.end(), args.begin() + long(i), args.end());
      break;
    }
    std::string* target = nullptr;
    std::string name;
    for (auto [option, field] : {std::pair{"--qth", &inputs.qthOption}, {"--settings", &inputs.settingsOption}}) {
      const std::string o = option;
      if (a == o || a.rfind(o + "=", 0) == 0) {
        target = field;
        name = o;
      }
    }
    if (!target) {
      rest.push_back(a);
      continue;
    }
    if (a.size() > name.size()) {
      *target = a.substr(name.size() + 1);
    } else if (i + 1 < args.size()) {
      *target = args[++i];
    } else {
      target->clear();
    }
    if (target->empty()) {
      error = name + " needs a file name";
      return args;
    }
  }
  return rest;
}

std::string besideFile(const std::string& file, const std::string& name) {
  const fs::path parent = fs::path(file).parent_path();
  return parent.empty() ? name : (parent / name).string();
}

bool makeParentFolders(const std::string& path) {
  const fs::path parent = fs::path(path).parent_path();
  if (parent.empty()) return true;
  std::error_code ec;
  fs::create_directories(parent, ec);
  return fs::is_directory(parent, ec);
}

}  // namespace orba
