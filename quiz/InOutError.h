#pragma once

#include <stdexcept>
#include <string>

namespace quiz {

// A failed operation on a data file, with the run-time library's error code and message:
// 2 "File not found", 3 "Invalid filename", 4 "Too many open files", 5 "File access denied",
// 100 "Read beyond end of file", 101 "Disk full", 106 "Invalid numeric input", and
// "I/O error <code>" for any other code.
class EInOutError : public std::runtime_error {
  public:
    explicit EInOutError(int errorCode);
    int ErrorCode() const noexcept { return errorCode_; }

  private:
    int errorCode_;
};

// The message for an I/O error code, as listed at EInOutError.
std::string IoErrorMessage(int errorCode);

// The error code for a system `errno` value; the one table of that mapping.
int IoErrorCodeFromErrno(int errnoValue);

// The error code of a file that Windows could not open: the system's own error code
// (GetLastError), as the run-time library reports it, so that a code without words of its own
// reads "I/O error <code>" (32, a file another program holds open, is such a one); the errno
// value of the same failure only where the system gave no code.
int IoErrorCodeFromSystem(unsigned long systemError, int errnoValue);

// The code of a read that failed for a reason the system did not name more closely.
inline constexpr int ReadFaultCode = 30;

// The code of a file that is there but may not be read: a folder, a denied file, or anything
// that is not a regular file (a device, a pipe, a socket).
inline constexpr int AccessDeniedCode = 5;

}  // namespace quiz
