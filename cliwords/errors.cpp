// The one catch of both programs.
#include "cliwords/errors.h"

#include <ostream>
#include <string>

#include "text/text_helpers.h"

namespace orba {

std::string messageText(std::string_view text, const char* program) {
  std::string line = program;
  line += ": ";
  line += text;
  return line;
}

std::ostream& messageLine(std::ostream& err, const char* program) { return err << messageText("", program); }

std::ostream& warningLine(std::ostream& err, const char* program) { return messageLine(err, program) << "warning: "; }

// Whatever a message quotes, the line never drives the terminal: the sites
// that quote outside text cut it, and here every byte that is no text is
// shown escaped.
int reportedStatus(const char* program, std::ostream& err, const std::function<int()>& work) {
  try {
    return work();
  } catch (const UsageError& e) {
    messageLine(err, program) << quotable(e.message, std::string::npos) << "\n";
    return kUsageStatus;
  } catch (const FileError& e) {
    messageLine(err, program) << quotable(e.message, std::string::npos) << "\n";
    return kFileStatus;
  }
}

}  // namespace orba
