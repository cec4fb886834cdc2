#include "app/cli/cli.h"

#include <CLI/CLI.hpp>
#include <exception>
#include <new>
#include <ostream>

#include "app/cli/commands.h"
#include "platform/errors.h"

std::string ErrorText(const std::exception& error) {
  if (dynamic_cast<const std::bad_alloc*>(&error)) return "Out of memory";
  return error.what();
}

void CliContext::Fail(const std::string& name, const std::string& message) {
  err << name << ": " << message << '\n';
  status = 1;
}

int RunCli(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  CLI::App app{"Tallowmere command-line companion: game textures, containers and sprites.",
               "tallowmere-cli"};
  app.require_subcommand(1);
  // On Windows CLI11 would read "/games/wall.mat" as an option; names start with "/" there too.
  app.allow_windows_style_options(false);
  app.set_version_flag("--version", "tallowmere-cli " TALLOWMERE_VERSION_TEXT);
  CliContext context{out, err};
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
