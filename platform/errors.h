// The two error types that every module raises.
//
// `Exception` is the general error: a message text, shown to the user as it stands.
// `EInOutError` is a failure of the file layer and carries a numeric code whose message comes from
// one table, so the same failure reads the same wherever it surfaces.
#pragma once

#include <stdexcept>
#include <string>

class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
};

// Codes with a message of their own. Failed operating-system calls carry the system's error number,
// mapped so that the common failures land on 2 to 5 (see platform/native_file.h).
namespace io_code {
inline constexpr int kFileNotFound = 2;
inline constexpr int kPathNotFound = 3;
inline constexpr int kTooManyOpenFiles = 4;
inline constexpr int kAccessDenied = 5;
inline constexpr int kSharingViolation = 32;  // Windows: another program holds the file open
inline constexpr int kLockViolation = 33;
inline constexpr int kReadBeyondEnd = 100;
inline constexpr int kDiskFull = 101;
inline constexpr int kFileNotOpenForAccess = 103;
inline constexpr int kInvalidNumericInput = 106;
}  // namespace io_code

class EInOutError : public Exception {
 public:
  explicit EInOutError(int code) : Exception(MessageFor(code)), code_(code) {}

  int ErrorCode() const { return code_; }

  // "File not found" for 2, ..., "I/O error N" for a code without a message of its own.
  static std::string MessageFor(int code);

 private:
  int code_;
};

// Raised by an operation that a class leaves unimplemented.
class EAbstractError : public Exception {
 public:
  EAbstractError() : Exception("Abstract Error") {}
};
