// The core reports Warnings through ReportMessage, whose log the companion otherwise drops. While a
// collector lives, each thread's Warnings are kept apart, so that a command prints them beside the
// name of the file it read (a file that fails shows its error instead).
#pragma once

#include <string>
#include <vector>

class TWarningCollector {
 public:
  TWarningCollector();
  ~TWarningCollector();
  TWarningCollector(const TWarningCollector&) = delete;
  TWarningCollector& operator=(const TWarningCollector&) = delete;

  // The texts of the Warnings reported on the calling thread since the last call.
  static std::vector<std::string> Take();
};
