// Where the two programs find their files: the location file ORBA.QTH and the
// settings file ORBA36.INI.
//
// Each file is taken, in this order, from: the command line (--qth FILE,
// --settings FILE); the environment (ORBA_QTH, ORBA_SETTINGS); the current
// folder; the user's own folders, ORBA.QTH in $XDG_DATA_HOME/orba (default
// ~/.local/share/orba) and ORBA36.INI in $XDG_CONFIG_HOME/orba (default
// ~/.config/orba). A current folder that holds ORBA.QTH keeps its settings
// there too, read or not yet written, so a folder set up with its own files
// works exactly as it always did. The first time the user's location file is
// needed and missing, the installed list (PREFIX/share/orba/ORBA.QTH beside
// the program's bin folder, or orba36-serve's libexec/orba) is copied there;
// a file the user has is never overwritten. A relative HOME or XDG value is
// ignored; without a usable HOME the home of the password database is taken,
// and without any home the installed list is read where it lies.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace orba {

// What the file search is given. fromEnvironment() fills it from the process.
struct PlaceInputs {
  std::string qthOption, settingsOption;   // --qth, --settings (empty: not given)
  std::string qthEnv, settingsEnv;         // ORBA_QTH, ORBA_SETTINGS
  std::string dataHome, configHome, home;  // XDG_DATA_HOME, XDG_CONFIG_HOME, HOME
  std::string installedList;               // the installed ORBA.QTH ("" when unknown)
  bool installedBesideProgram = false;     // find it from the running program instead
  std::string folder = ".";                // the current folder

  static PlaceInputs fromEnvironment();
};

class FilePlaces {
 public:
  // Both files in one folder and nowhere else.
  static FilePlaces inFolder(const std::string& folder);
  // The search described above, from the process's environment.
  static FilePlaces fromEnvironment() { return FilePlaces(PlaceInputs::fromEnvironment()); }
  explicit FilePlaces(PlaceInputs inputs);

  // The location file to use. The first call may copy the installed list to
  // the user's folder; when no place has one, the path of the last place
  // looked in (which then does not exist).
  const std::string& qth();
  // The file name beside the location file (the call-sign table ORBA.PFX);
  // the installed one when there is none beside it.
  std::string companion(const std::string& name);
  // The location file a fresh list is written to: the one named, else the
  // current folder's when it has one, else the user's (the installed list is
  // not copied for it).
  std::string qthToWrite() const;
  // The settings file to read, and the one a save writes (which may not exist yet).
  const std::string& settings() const { return settings_; }

  // Only the current folder was looked in for the location file (no file was
  // named, and there is no home folder): the messages of a missing file stay
  // as they always were.
  bool qthFromFolderOnly();
  // The places looked in for the location file, in order, each a path, the
  // installed list last with its own words; for the message of a missing file.
  std::vector<std::string> qthLookedIn();
  // "FILE1, FILE2 and the installed list FILE3" for one-line messages.
  std::string qthLookedInText();

 private:
  PlaceInputs in_;
  bool resolved_ = false;
  bool named_ = false;          // the location file was named explicitly
  bool fromInstalled_ = false;  // no home: the installed list is read in place
  std::string qth_, settings_, userQth_;
  void resolveQth();
  const std::string& installedList();
};

// Takes --qth FILE, --qth=FILE, --settings FILE and --settings=FILE out of
// the arguments (anywhere before a lone "--") into inputs; returns the other
// arguments. A missing file name sets error and returns the arguments as given.
std::vector<std::string> takeFileOptions(const std::vector<std::string>& args, PlaceInputs& inputs, std::string& error);

// A program's places from its environment and its arguments (argv[1] on):
// the file options go into the places and the other arguments into rest.
// A file option without its name is one line on standard error, "program:
// reason (see program --help)", and no places: the program ends with status 2.
std::optional<FilePlaces> placesFromArguments(const char* program, int argc, char** argv,
                                              std::vector<std::string>& rest);

// The file name in the folder of file ("ORBA.PFX" beside "ORBA.QTH").
std::string besideFile(const std::string& file, const std::string& name);

// Creates the folders above path that are missing; returns false when that fails.
bool makeParentFolders(const std::string& path);

}  // namespace orba
