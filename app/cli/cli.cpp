/*
 * Builds the CLI11 application with every subcommand, parses one command line and turns the
 * outcome into an exit status. RunCli makes a fresh CliContext, and RunCommand registers the
 * commands against it and parses. Parsing runs the chosen subcommand's callback, which reports
 * per-file failures through the context. RunCommand returns the context's status when parsing
 * raised nothing. FinishOutput then flushes standard output and replaces that status with 1 if the
 * stream failed, naming the first errno that OutputFailed recorded.
 */
#include "app/cli/cli.h"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <exception>
#include <new>
#include <ostream>

#include "app/cli/commands.h"
#include "platform/errors.h"
#include "platform/native_file.h"

namespace {

// Version and help requests print to `out` and end with 0. A parse or validation error ends with
// 2, including one raised from a callback, such as --light without a colormap. Any other escaping
// exception ends with 1. Otherwise the status the callbacks left in the context is returned.
int RunCommand(int argc, const char* const* argv, CliContext& context) {
  std::ostream& out = context.out;
  std::ostream& err = context.err;
  CLI::App app{"Tallowmere command-line companion: game textures, containers and sprites.",
               "tallowmere-cli"};
  // Exactly one subcommand is required, so a bare run raises a ParseError and gets the top-level
  // help on `err`.
  app.require_subcommand(1);
  // On Windows CLI11 would read "/games/wall.mat" as an option; names start with "/" there too.
  app.allow_windows_style_options(false);
  app.set_version_flag("--version", "tallowmere-cli " TALLOWMERE_VERSION_TEXT);
  AddInfoCommand(app, context);
  AddExportCommand(app, context);
  AddLsCommand(app, context);
  AddCatCommand(app, context);
  AddExtractCommand(app, context);
  AddSpriteCommand(app, context);
  AddFindCommand(app, context);
  AddSettingsCommand(app, context);
  AddConvertCommand(app, context);
  AddGalleryCommand(app, context);
  AddImportCommand(app, context);
  AddPackCommand(app, context);

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForVersion& e) {
    out << e.what() << '\n';
    return 0;
  } catch (const CLI::CallForHelp&) {
    // When a subcommand was parsed, --help shows that subcommand's help rather than the whole
    // program's.
    out << (app.get_subcommands().empty() ? app.help() : app.get_subcommands().front()->help());
    return 0;
  } catch (const CLI::ParseError& e) {
    err << "tallowmere-cli: " << e.what() << '\n';
    if (app.get_subcommands().empty()) {
      err << app.help("", CLI::AppFormatMode::Normal);
    } else {
      err << "Usage: see 'tallowmere-cli " << app.get_subcommands().front()->get_name()
          << " --help'\n";
    }
    return 2;
  } catch (const std::exception& e) {
    err << "tallowmere-cli: " << ErrorText(e) << '\n';
    return 1;
  }
  return context.status;
}

// What a run ends with: its status, unless standard output failed to take what the run wrote,
// which would otherwise pass for success (a full disk, a closed pipe).
int FinishOutput(CliContext& context, int status) {
  if (!context.OutputFailed()) {
    // errno is cleared so that a failure first seen after the flush records the flush's own error
    // number, not a stale one.
    errno = 0;
    context.out.flush();
    if (!context.OutputFailed()) return status;
  }
  context.err << "tallowmere-cli: Cannot write to standard output";
  if (context.output_error != 0) {
    context.err << ": "
                << EInOutError::MessageFor(native_file::CodeFromSystemError(context.output_error));
  }
  context.err << '\n';
  return 1;
}

}  // namespace

std::string ErrorText(const std::exception& error) {
  // The what() text of a bad_alloc is left to the library, so a fixed message replaces it.
  if (dynamic_cast<const std::bad_alloc*>(&error)) return "Out of memory";
  return error.what();
}

std::string Printable(std::string_view name) {
  std::string shown(name);
  for (char& c : shown) {
    const auto byte = static_cast<unsigned char>(c);
    // For example, a name holding ESC (0x1B) prints "?" in its place, while bytes 0x80 and above
    // pass unchanged, so UTF-8 names stay readable.
    if (byte < 0x20 || byte == 0x7F) c = '?';
  }
  return shown;
}

void CliContext::Fail(const std::string& name, const std::string& message) {
  err << Printable(name) << ": " << message << '\n';
  status = 1;
}

bool CliContext::OutputFailed() {
  if (out.good()) return false;
  // Only the first failure's errno is kept; later calls still return true without overwriting it.
  if (output_error == 0) output_error = errno;
  return true;
}

int RunCli(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  CliContext context{out, err};
  const int status = RunCommand(argc, argv, context);
  return FinishOutput(context, status);
}
