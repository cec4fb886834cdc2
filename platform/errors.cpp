/*
 * Gives the user's message for a file-layer code: sharing and lock violations share one text, and
 * any other code is shown by number.
 */
#include "platform/errors.h"

std::string EInOutError::MessageFor(int code) {
  switch (code) {
    case io_code::kFileNotFound:
      return "File not found";
    case io_code::kPathNotFound:
      return "Invalid filename";
    case io_code::kTooManyOpenFiles:
      return "Too many open files";
    case io_code::kAccessDenied:
      return "File access denied";
    case io_code::kSharingViolation:
    case io_code::kLockViolation:
      return "File is in use by another program";
    case io_code::kReadBeyondEnd:
      return "Read beyond end of file";
    case io_code::kDiskFull:
      return "Disk full";
    case io_code::kInvalidNumericInput:
      return "Invalid numeric input";
    default:
      // Example: 1117 reads "I/O error 1117".
      return "I/O error " + std::to_string(code);
  }
}
