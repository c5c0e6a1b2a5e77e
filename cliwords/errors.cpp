// The one catch of both programs.
#include "cliwords/errors.h"

#include <ostream>

namespace orba {

// Runs the work and turns its two known error types into a line and a status; other exceptions
// pass to the caller.
int reportedStatus(const char* program, std::ostream& err, const std::function<int()>& work) {
  try {
    return work();
  } catch (const UsageError& e) {
    err << program << ": " << e.message << "\n";
    return kUsageStatus;
  } catch (const FileError& e) {
    err << program << ": " << e.message << "\n";
    return kFileStatus;
  }
}

}  // namespace orba
