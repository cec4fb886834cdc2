/*
 * Sets up the arguments and standard streams for each system. On Windows it rereads the command
 * line as wide text, switches standard output and error to binary mode and the console to UTF-8,
 * and attaches a window program to its parent's console. Elsewhere the arguments pass through
 * unchanged and the stream functions do nothing.
 */
#include "platform/console.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "platform/native_path.h"
#endif

#ifdef _WIN32

std::vector<std::string> Utf8Arguments(int argc, const char* const* argv) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  // If the wide command line cannot be split, the arguments given to main are used as they are.
  if (wide == nullptr) return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> arguments;
  arguments.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) arguments.push_back(native_path::Narrow(wide[i]));
  // CommandLineToArgvW returns one allocated block, released here with LocalFree.
  LocalFree(wide);
  return arguments;
}

namespace {

// The console's code page before the switch, or 0 while it was not changed; RestoreConsolePage
// sets it back at exit.
UINT g_console_output_page = 0;

void RestoreConsolePage() {
  if (g_console_output_page != 0) SetConsoleOutputCP(g_console_output_page);
}

bool LeadsSomewhere(DWORD which) {
  const HANDLE h = GetStdHandle(which);
  // A handle of unknown file type, such as an unset stream of a window program, counts as leading
  // nowhere.
  return h != nullptr && h != INVALID_HANDLE_VALUE && GetFileType(h) != FILE_TYPE_UNKNOWN;
}

}  // namespace

void UseByteStandardStreams() {
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  // The console's page is the console's, shared with the shell: it is given back at the end.
  // The progress bar of convert and extract moves the cursor with escape sequences.
  const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode = 0;
  if (GetConsoleMode(err, &mode)) SetConsoleMode(err, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
  const UINT page = GetConsoleOutputCP();
  // The old page is recorded and the exit handler registered only when the switch succeeds, so
  // nothing is restored that was not changed.
  if (page != 0 && page != CP_UTF8 && SetConsoleOutputCP(CP_UTF8)) {
    g_console_output_page = page;
    std::atexit(RestoreConsolePage);
  }
}

bool AttachParentConsole() {
  const bool out = LeadsSomewhere(STD_OUTPUT_HANDLE);
  const bool err = LeadsSomewhere(STD_ERROR_HANDLE);
  if (out && err) {
    UseByteStandardStreams();
    return true;
  }
  // Without a parent console, the result is true only if standard output already goes somewhere.
  if (!AttachConsole(ATTACH_PARENT_PROCESS)) return out;
  FILE* ignored = nullptr;
  // Only streams that lead nowhere are reopened on the console, so a file or pipe given by
  // redirection keeps its output.
  if (!out) freopen_s(&ignored, "CONOUT$", "w", stdout);
  if (!err) freopen_s(&ignored, "CONOUT$", "w", stderr);
  UseByteStandardStreams();
  return true;
}

#else

std::vector<std::string> Utf8Arguments(int argc, const char* const* argv) {
  return std::vector<std::string>(argv, argv + argc);
}

void UseByteStandardStreams() {}

bool AttachParentConsole() { return true; }

#endif
