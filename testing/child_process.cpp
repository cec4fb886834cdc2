/*
 * Runs a program as a child process with standard input empty and standard output and error sent
 * to files in a fresh TempDir, then waits up to the timeout and reads those files into a
 * ChildResult. On Windows the command line and environment block are built by hand, and the
 * process starts suspended so that a job object's memory cap is in place before it runs. On POSIX
 * the parent forks, and the child sets up its redirections, limits, user and environment before
 * exec'ing a descriptor that was opened earlier. The parent then polls waitpid every 5 ms.
 */
#include "testing/child_process.h"

#ifdef _WIN32
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/native_path.h"
#include "testing/fixtures.h"
#else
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

// Decided at compile time from the sanitizer macros. RunChild on both platforms checks this as
// well as a non-zero address_space_bytes.
bool AddressSpaceLimitApplies() {
#ifdef TALLOWMERE_ASAN
  return false;
#else
  return true;
#endif
}

#ifdef _WIN32

namespace {

// A missing file gives an empty string rather than an error; that is what `out` holds when
// output_path sends standard output elsewhere.
std::string ReadWhole(const std::string& path) {
  std::ifstream in(std::filesystem::path(native_path::Widen(path)), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One argument as the C runtime's parser reads it back: quoted when it holds a space, a tab or a
// quote, backslashes doubled only before a quote.
std::wstring QuotedArgument(const std::wstring& arg) {
  // An argument with none of these characters passes unchanged, but an empty one still gets quoted
  // so that it survives as "" and is not dropped.
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) return arg;
  std::wstring out = L"\"";
  // Each pass copies one run of backslashes and the character after it. The run's length only
  // matters when a quote or the closing quote follows it.
  for (std::size_t i = 0;; ++i) {
    std::size_t backslashes = 0;
    while (i < arg.size() && arg[i] == L'\\') ++i, ++backslashes;
    if (i == arg.size()) {
      out.append(backslashes * 2, L'\\');
      break;
    }
    // Before a literal quote, 2n+1 backslashes give n backslashes and an escaped quote: a\"b
    // becomes "a\\\"b".
    if (arg[i] == L'"') {
      out.append(backslashes * 2 + 1, L'\\');
    } else {
      out.append(backslashes, L'\\');
    }
    out.push_back(arg[i]);
  }
  out.push_back(L'"');
  return out;
}

// The test's environment with `changes` applied, as the block CreateProcessW takes: sorted
// NAME=VALUE strings, each ended by a zero, the whole ended by one more.
std::wstring EnvironmentBlock(const std::map<std::string, std::string>& changes) {
  std::map<std::wstring, std::wstring> variables;
  if (wchar_t* block = GetEnvironmentStringsW()) {
    // The block is a run of zero-ended strings that ends at an empty string, so each step moves
    // past one entry and its terminator.
    for (const wchar_t* p = block; *p != 0; p += wcslen(p) + 1) {
      const std::wstring entry(p);
      const std::size_t equals = entry.find(L'=', 1);  // "=C:=C:\\..." names begin with '='
      if (equals == std::wstring::npos) continue;
      variables[entry.substr(0, equals)] = entry.substr(equals + 1);
    }
    FreeEnvironmentStringsW(block);
  }
  // Assigning into the map lets a change replace an inherited variable of the same name. The map
  // keeps names sorted by wide-character value.
  for (const auto& [name, value] : changes)
    variables[native_path::Widen(name)] = native_path::Widen(value);
  std::wstring out;
  // L'\0' is a wchar_t, so it is appended as a real zero. Inside the literal L"...", an embedded
  // zero would end the string early.
  for (const auto& [name, value] : variables) out += name + L"=" + value + L'\0';
  out.push_back(L'\0');
  return out;
}

HANDLE InheritableFile(const std::string& path, DWORD access, DWORD disposition) {
  // The handle must be marked inheritable, or CreateProcessW's inherit flag would not pass it to
  // the child as a standard handle.
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  const HANDLE h =
      CreateFileW(native_path::Widen(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  &inherit, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open " + path);
  return h;
}

}  // namespace

ChildResult RunChild(const std::string& program, const std::vector<std::string>& args,
                     const ChildLimits& limits) {
  TempDir capture;
  const std::string out_path = capture / "out";
  const std::string err_path = capture / "err";
  // The program name is quoted like any argument because CreateProcessW is given no application
  // name and parses it from the command line.
  std::wstring command_line = QuotedArgument(native_path::Widen(program));
  for (const std::string& arg : args)
    command_line += L" " + QuotedArgument(native_path::Widen(arg));
  std::wstring environment = EnvironmentBlock(limits.environment);

  // The files are opened in the parent because Windows hands the child ready-made handles; POSIX
  // opens them in the child instead.
  const HANDLE in = InheritableFile("NUL", GENERIC_READ, OPEN_EXISTING);
  const HANDLE out = limits.output_path.empty()
                         ? InheritableFile(out_path, GENERIC_WRITE, CREATE_ALWAYS)
                         : InheritableFile(limits.output_path, GENERIC_WRITE, CREATE_ALWAYS);
  const HANDLE err = InheritableFile(err_path, GENERIC_WRITE, CREATE_ALWAYS);
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in;
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION process{};
  const std::wstring folder = native_path::Widen(limits.working_folder);
  // CREATE_UNICODE_ENVIRONMENT matches the wide block. CREATE_SUSPENDED keeps the child from
  // running any code before it joins the job below.
  const BOOL started = CreateProcessW(
      nullptr, command_line.data(), nullptr, nullptr, TRUE,
      CREATE_UNICODE_ENVIRONMENT | CREATE_SUSPENDED | CREATE_NO_WINDOW, environment.data(),
      folder.empty() ? nullptr : folder.c_str(), &startup, &process);
  // The child has its own copies of the handles by now. Closing the parent's copies here lets the
  // files be read once the child ends, and it also happens when the start failed.
  CloseHandle(in);
  CloseHandle(out);
  CloseHandle(err);
  if (!started) throw std::runtime_error("cannot start " + program);

  // The memory limit: a job object caps what the child may commit.
  HANDLE job = nullptr;
  // When the job cannot be made, the child runs with no memory cap rather than failing.
  if (limits.address_space_bytes != 0 && AddressSpaceLimitApplies()) {
    job = CreateJobObjectW(nullptr, nullptr);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limit{};
    // KILL_ON_JOB_CLOSE ends the child if the job handle closes while it still runs. Here the
    // handle is closed only after the child has ended.
    limit.BasicLimitInformation.LimitFlags =
        JOB_OBJECT_LIMIT_PROCESS_MEMORY | JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    limit.ProcessMemoryLimit = static_cast<SIZE_T>(limits.address_space_bytes);
    if (job != nullptr) {
      SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limit, sizeof(limit));
      AssignProcessToJobObject(job, process.hProcess);
    }
  }
  // The main thread resumes only after the job assignment, so the cap covers the whole run.
  ResumeThread(process.hThread);
  CloseHandle(process.hThread);

  ChildResult result;
  // The timeout in seconds becomes milliseconds for the wait: the default 20 s waits 20000 ms.
  const DWORD waited = WaitForSingleObject(
      process.hProcess,
      static_cast<DWORD>(
          std::chrono::duration_cast<std::chrono::milliseconds>(limits.timeout).count()));
  if (waited == WAIT_TIMEOUT) {
    result.timed_out = true;
    TerminateProcess(process.hProcess, 1);
    // The second wait makes sure the process is really gone before its output files are read.
    WaitForSingleObject(process.hProcess, INFINITE);
  } else {
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    // A crash ends a Windows program with its exception code (0xC0000005 and the like), which
    // stands here for POSIX's signal.
    if ((code & 0xC0000000u) == 0xC0000000u) {
      result.signal = static_cast<int>(code);
    } else {
      result.exit_status = static_cast<int>(code);
    }
  }
  CloseHandle(process.hProcess);
  if (job != nullptr) CloseHandle(job);
  // Read after the child is gone and its handles are closed, so the files hold everything it
  // wrote.
  result.out = ReadWhole(out_path);
  result.err = ReadWhole(err_path);
  return result;
}

#else

namespace {

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Says on the child's standard error why it could not start, and ends it.
[[noreturn]] void ChildFails(const char* step) {
  // Called only after standard error already points at the err file, so this text ends up in
  // ChildResult::err. Exit status 127 tells these failures apart from exec'd programs.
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
  // Opened after the fork, so the parent's descriptors are untouched. out_file honours
  // output_path, and err always goes to the capture folder.
  const int in = ::open("/dev/null", O_RDONLY);
  const std::string& out_file = limits.output_path.empty() ? out_path : limits.output_path;
  const int out = ::open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // When a redirection fails, standard error may not lead anywhere useful, so the child only exits
  // with 126 and writes no message.
  if (in < 0 || out < 0 || err < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 ||
      ::dup2(err, 2) < 0) {
    ::_exit(126);
  }
  // The limit is set before exec, so it holds the exec'd program from its first instruction.
  if (limits.address_space_bytes != 0 && AddressSpaceLimitApplies()) {
    const rlimit limit{limits.address_space_bytes, limits.address_space_bytes};
    if (::setrlimit(RLIMIT_AS, &limit) != 0) ChildFails("setrlimit");
  }
  if (limits.unprivileged && ::geteuid() == 0) {
    constexpr uid_t kNobody = 65534;
    constexpr gid_t kNogroup = 65534;
    // The order is required: supplementary groups and the group must be dropped while still root,
    // since after setuid the process may no longer change them.
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNogroup) != 0 || ::setuid(kNobody) != 0) {
      ChildFails("setuid");
    }
  }
  // setenv runs in the forked child, so only the child's environment changes. `environ` then
  // carries the changes into fexecve.
  for (const auto& [name, value] : limits.environment) ::setenv(name.c_str(), value.c_str(), 1);
  // The chdir comes after the user switch, so the folder must be one that the unprivileged user
  // may enter.
  if (!limits.working_folder.empty() && ::chdir(limits.working_folder.c_str()) != 0) {
    ChildFails("chdir");
  }
  // argv[0] is the name as the caller gave it, while the code that runs comes from the descriptor.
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
  // O_CLOEXEC keeps the descriptor from leaking into any other program this process execs. Opening
  // it here, still as the test's user, is what lets an unprivileged child run a program it could
  // not open itself.
  const int program_file = ::open(program.c_str(), O_RDONLY | O_CLOEXEC);
  if (program_file < 0) throw std::runtime_error("cannot open " + program);
  // Flushes every stdio buffer so that text buffered before the fork is not written a second time
  // by the child.
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  // StartChild never returns, so the lines below run only in the parent.
  if (pid == 0) StartChild(program_file, program, args, limits, out_path, err_path);
  ::close(program_file);
  // The descriptor is closed before this check, so a failed fork does not leak it.
  if (pid < 0) throw std::runtime_error("fork failed");

  ChildResult result;
  int status = 0;
  // steady_clock is not affected by changes to the wall clock, so the deadline holds.
  const auto deadline = std::chrono::steady_clock::now() + limits.timeout;
  for (;;) {
    // WNOHANG returns 0 while the child still runs. EINTR just means the poll repeats.
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) throw std::runtime_error("waitpid failed");
    if (std::chrono::steady_clock::now() >= deadline) {
      result.timed_out = true;
      ::kill(pid, SIGKILL);
      // A blocking wait after SIGKILL collects the child's status and leaves no zombie. The status
      // then reports SIGKILL, and exit_status stays -1.
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // At most one of these holds. A child stopped or killed by a signal leaves exit_status at -1.
  if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  result.out = ReadWhole(out_path);
  result.err = ReadWhole(err_path);
  return result;
}

#endif

}  // namespace fixture
