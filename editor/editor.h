// The location editor: one menu that lists, corrects, deletes and adds the
// records of the location file, record by record.
#pragma once

#include <string>
#include <vector>

#include "locations/qth_file.h"
#include "screen/screen.h"
#include "settings/param_rules.h"

namespace orba {

class Editor {
 public:
  // Edits the location file at path on the given screen.
  Editor(Screen& screen, std::string path);

  // Runs the menu until X. Returns the exit status: 0 after X, 1 when the
  // location file is missing or a file operation failed. Throws InputEnded
  // when the keys run out; the file is consistent at every key.
  int run();

  // What the program says on the terminal once the screen is given back
  // (the reason it ended, when it was not X).
  std::string farewell;
  // The places looked in for the location file, shown when it is missing;
  // empty when only the one file was looked for.
  std::vector<std::string> lookedIn;

 private:
  int menu();
  void header();
  void list(int menuKey);
  void listHeading(bool states);
  void edit(int menuKey);
  // The steps of an edit.
  bool entryToEdit(int menuKey, const std::string& wanted, int& number, QthRecord& current);
  void entryHeading(int menuKey, const QthRecord& current);
  void enterFields(int menuKey, QthRecord& current);
  void confirmAndWrite(int menuKey, int number, const QthRecord& read, const QthRecord& current);
  void editIntro(int menuKey);
  bool askPrefix(int menuKey, std::string& wanted);
  void checkFile(bool forList);
  [[noreturn]] void systemError(const QthResult& failure);
  // Writes r in the place of the record read as number; the number written,
  // or 0 when another program has changed or deleted the record meanwhile.
  int writeRecord(int number, const QthRecord& read, QthRecord r, QthStale* stale = nullptr);

  // Field editors of the entry row.
  void blankField(int row, int col, int width);
  // Each field drops an Enter typed as its first key when dropEnter is set
  // (the field before it ended by itself), and tells through ended whether
  // its own entry ended by itself.
  std::string prefixField(int row, bool required, bool& ended);
  std::string numberKeys(int row, int col, int width, std::size_t maxKeys, bool dropEnter, bool& ended);
  std::string numberField(int row, int col, int width, std::size_t maxKeys, const ParamRule& rule, bool dropEnter,
                          bool& ended);
  std::string nameField(int row, bool dropEnter);

  Screen& s;
  std::string path_;
};

}  // namespace orba
