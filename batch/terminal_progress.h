// The progress bar of the companion's batch commands: drawn on standard error when it is a
// terminal, never into a file or a pipe that a script reads.
#pragma once

#include <chrono>
#include <cstddef>
#include <iosfwd>

// Whether `err` is the process's standard error and that is a terminal.
bool StderrIsTerminal(const std::ostream& err);

class TTerminalProgress {
 public:
  // Draws nothing unless `err` is a terminal; the rate counts from now.
  explicit TTerminalProgress(std::ostream& err);

  // "[#####-----] 120/400  85/s  0:03 left" in place of the line drawn before.
  void Draw(std::size_t done, std::size_t total);
  // Wipes the bar, so that the summary and the messages start on a clean line.
  void Clear();

 private:
  std::ostream& err_;
  bool shown_;
  std::chrono::steady_clock::time_point start_;
};
