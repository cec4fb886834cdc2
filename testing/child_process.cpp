#include "testing/child_process.h"

#ifndef _WIN32
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

#include "testing/fixtures.h"
#endif

#if defined(__SANITIZE_ADDRESS__)
#define TALLOWMERE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TALLOWMERE_ASAN 1
#endif
#endif

namespace fixture {

bool AddressSpaceLimitApplies() {
#ifdef TALLOWMERE_ASAN
  return false;
#else
  return true;
#endif
}

#ifndef _WIN32

namespace {

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Says on the child's standard error why it could not start, and ends it.
[[noreturn]] void ChildFails(const char* step) {
  const std::string text =
      std::string("cannot start the child: ") + step + ": " + std::strerror(errno) + "\n";
  (void)!::write(2, text.data(), text.size());
  ::_exit(127);
}

// In the child, between fork and exec. The program was opened before the fork, so an unprivileged
// child runs it even from a folder that only the test's user may enter.
[[noreturn]] void StartChild(int program, const std::string& program_name,
                             const std::vector<std::string>& args, const ChildLimits& limits,
                             const std::string& out_path, const std::string& err_path) {
  const int in = ::open("/dev/null", O_RDONLY);
  const int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (in < 0 || out < 0 || err < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 ||
      ::dup2(err, 2) < 0) {
    ::_exit(126);
  }
  if (limits.address_space_bytes != 0 && AddressSpaceLimitApplies()) {
    const rlimit limit{limits.address_space_bytes, limits.address_space_bytes};
    if (::setrlimit(RLIMIT_AS, &limit) != 0) ChildFails("setrlimit");
  }
  if (limits.unprivileged && ::geteuid() == 0) {
    constexpr uid_t kNobody = 65534;
    constexpr gid_t kNogroup = 65534;
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNogroup) != 0 || ::setuid(kNobody) != 0) {
      ChildFails("setuid");
    }
  }
  for (const auto& [name, value] : limits.environment) ::setenv(name.c_str(), value.c_str(), 1);
  if (!limits.working_folder.empty() && ::chdir(limits.working_folder.c_str()) != 0) {
    ChildFails("chdir");
  }
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program_name.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  ::fexecve(program, argv.data(), environ);
  ChildFails("exec");
}

}  // namespace

ChildResult RunChild(const std::string& program, const std::vector<std::string>& args,
                     const ChildLimits& limits) {
  TempDir capture;
  const std::string out_path = capture / "out";
  const std::string err_path = capture / "err";
  const int program_file = ::open(program.c_str(), O_RDONLY | O_CLOEXEC);
  if (program_file < 0) throw std::runtime_error("cannot open " + program);
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) StartChild(program_file, program, args, limits, out_path, err_path);
  ::close(program_file);
  if (pid < 0) throw std::runtime_error("fork failed");

  ChildResult result;
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + limits.timeout;
  for (;;) {
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) throw std::runtime_error("waitpid failed");
    if (std::chrono::steady_clock::now() >= deadline) {
      result.timed_out = true;
      ::kill(pid, SIGKILL);
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  result.out = ReadWhole(out_path);
  result.err = ReadWhole(err_path);
  return result;
}

#endif

}  // namespace fixture
