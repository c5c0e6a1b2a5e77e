// The one catch of both programs.
#include "cliwords/errors.h"

#include <ostream>
#include <string>

#include "text/text_helpers.h"

namespace orba {

// Whatever a message quotes, the line never drives the terminal: the sites
// that quote outside text cut it, and here every byte that is no text is
// shown escaped.
int reportedStatus(const char* program, std::ostream& err, const std::function<int()>& work) {
  try {
    return work();
  } catch (const UsageError& e) {
    err << program << ": " << quotable(e.message, std::string::npos) << "\n";
    return kUsageStatus;
  } catch (const FileError& e) {
    err << program << ": " << quotable(e.message, std::string::npos) << "\n";
    return kFileStatus;
  }
}

}  // namespace orba
