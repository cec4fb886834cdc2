// The command-line companion: the same core as the window, for scripts and batch work.
#pragma once

#include <iosfwd>

// Runs one command line. Returns the exit status: 0 when everything worked, 1 when a file failed
// (its message went to `err`) or `out` did not take what was written to it (flushed at the end;
// "tallowmere-cli: Cannot write to standard output: REASON" went to `err`), 2 for wrong usage (a
// short usage text went to `err`).
int RunCli(int argc, const char* const* argv, std::ostream& out, std::ostream& err);
