/*
 * Draws a one-line progress bar on standard error and redraws it in place with a carriage return
 * and the ANSI erase-to-end-of-line code. It draws only when the stream is std::cerr itself and
 * that is a terminal; Clear wipes the bar before other output.
 */
#include "batch/terminal_progress.h"

#include <cstdio>
#include <iostream>
#include <string>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

// Rounds to whole seconds and prints M:SS with no limit on minutes, so 185.6 gives "3:06".
std::string Duration(double seconds) {
  const long s = static_cast<long>(seconds + 0.5);
  char text[32];
  std::snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
  return text;
}

}  // namespace

// Compares object identity, so any other stream gives false, even one that writes to the terminal.
bool StderrIsTerminal(const std::ostream& err) {
#ifdef _WIN32
  return &err == &std::cerr && _isatty(_fileno(stderr));
#else
  return &err == &std::cerr && isatty(STDERR_FILENO);
#endif
}

TTerminalProgress::TTerminalProgress(std::ostream& err)
    : err_(err), shown_(StderrIsTerminal(err)), start_(std::chrono::steady_clock::now()) {}

void TTerminalProgress::Draw(std::size_t done, std::size_t total) {
  if (!shown_) return;
  constexpr int kWidth = 30;
  const double elapsed =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  const double rate = elapsed > 0 ? static_cast<double>(done) / elapsed : 0;
  // With total 400 and done 120, 9 of the 30 cells fill. A total of zero draws a full bar.
  const int filled = total ? static_cast<int>(kWidth * done / total) : kWidth;
  err_ << "\r\x1b[K[" << std::string(static_cast<std::size_t>(filled), '#')
       << std::string(static_cast<std::size_t>(kWidth - filled), '-') << "] " << done << '/'
       << total << "  " << static_cast<long>(rate + 0.5) << "/s";
  // The time left is shown only while work remains and a rate is known.
  if (rate > 0 && done < total) {
    err_ << "  " << Duration(static_cast<double>(total - done) / rate) << " left";
  }
  err_ << std::flush;
}

void TTerminalProgress::Clear() {
  if (shown_) err_ << "\r\x1b[K" << std::flush;
}
