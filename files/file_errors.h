// The run-time error codes of file operations (the settings file, the location
// file), as the file functions return them and their callers test them.
#pragma once

namespace orba {

inline constexpr int kFileNotFound = 53;
inline constexpr int kDiskFull = 61;
inline constexpr int kInputPastEnd = 62;  // a record number or a read past the end of the file
inline constexpr int kPermissionDenied = 70;
inline constexpr int kPathAccessError = 75;  // any other failure of the path or the file

}  // namespace orba
