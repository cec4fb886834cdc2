// Runs the command-line companion in-process and keeps what it printed.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "app/cli/cli.h"

struct CliResult {
  int status;
  std::string out;
  std::string err;
};

// The program name goes first, as argv[0] of a started program, so the arguments given begin at
// argv[1].
inline CliResult RunCliWith(std::vector<std::string> args) {
  args.insert(args.begin(), "tallowmere-cli");
  std::vector<const char*> argv;
  // The pointers point into args, which lives until RunCli has returned.
  for (const auto& a : args) argv.push_back(a.c_str());
  std::ostringstream out, err;
  const int status = RunCli(static_cast<int>(argv.size()), argv.data(), out, err);
  return {status, out.str(), err.str()};
}
