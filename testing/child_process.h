// Running a program as a child process, for tests that must see what a user sees: its exit status
// and what it printed, under a memory limit and a time limit.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace fixture {

struct ChildLimits {
  // The child's address space (RLIMIT_AS), or 0 for none. Sanitizer builds reserve terabytes of
  // address space up front, so there the limit is not applied (see AddressSpaceLimitApplies).
  std::uint64_t address_space_bytes = std::uint64_t{1} << 30;
  // The child is killed when it runs longer, and the result says so.
  std::chrono::seconds timeout{20};
  // Run as an unprivileged user (when the test runs as root), so that file permissions apply.
  bool unprivileged = false;
  // Variables added to (or replacing those of) the test's own environment.
  std::map<std::string, std::string> environment;
  // The child's current folder; the test's own when empty.
  std::string working_folder;
  // A file that the child's standard output goes to (made, or emptied when there), as a
  // shell's "> FILE" would; empty: it is collected into ChildResult::out.
  std::string output_path;
};

struct ChildResult {
  int exit_status = -1;  // -1 when the child did not exit by itself
  int signal = 0;        // the signal that ended it, 0 when it exited
  bool timed_out = false;
  std::string out;
  std::string err;
};

// Whether this build can run a child under an address-space limit (false under AddressSanitizer).
bool AddressSpaceLimitApplies();

// Runs `program` with `args`, standard input empty, and collects its output.
ChildResult RunChild(const std::string& program, const std::vector<std::string>& args,
                     const ChildLimits& limits = {});

}  // namespace fixture
