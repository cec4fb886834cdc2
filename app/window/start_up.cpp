#include "app/window/start_up.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <clocale>
#include <string_view>

#include "platform/qt/guarded_call.h"
#include "platform/qt/message_dialogs.h"

std::optional<std::string> CommandLineAnswer(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--version") return std::string("tallowmere " TALLOWMERE_VERSION_TEXT "\n");
    if (argument == "--help" || argument == "-h") {
      return std::string(
          "Usage: tallowmere [MAT]\n"
          "Opens the window of Tallowmere; a MAT file given opens in it at once.\n"
          "  --browse SOURCE  open the texture browser on a container or a folder\n"
          "  --version        print the program's version\n"
          "  --help           print this text\n");
    }
  }
  return std::nullopt;
}

namespace {

constexpr QLatin1StringView kBrowseOption("--browse");

// A container given as the file to open (a file manager's "Open with" for a .gob) is browsed.
bool IsContainerName(const QString& argument) {
  return argument.endsWith(".gob", Qt::CaseInsensitive) ||
         argument.endsWith(".goo", Qt::CaseInsensitive);
}

std::string FullPathIfThere(const QString& argument) {
  const QFileInfo file(argument);
  return (file.exists() ? QDir::toNativeSeparators(file.absoluteFilePath()) : argument)
      .toStdString();
}

}  // namespace

std::string StartFile(const QStringList& arguments) {
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    if (argument == kBrowseOption) {
      ++i;
      continue;
    }
    if (argument.startsWith('-') || IsContainerName(argument)) continue;
    const QFileInfo file(argument);
    // A name that is no file (a bare wall.mat) goes to the game file lookup as it stands.
    return (file.isFile() ? QDir::toNativeSeparators(file.absoluteFilePath()) : argument)
        .toStdString();
  }
  return {};
}

std::string StartBrowseSource(const QStringList& arguments) {
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    if (arguments[i] == kBrowseOption) {
      return i + 1 < arguments.size() ? FullPathIfThere(arguments[i + 1]) : std::string();
    }
    if (!arguments[i].startsWith('-') && IsContainerName(arguments[i])) {
      return FullPathIfThere(arguments[i]);
    }
  }
  return {};
}

TContainerSettings InitialiseUnits(TGameFiles& files) {
  TContainerSettings settings = LoadContainerSettings();
  files.JkResourcePath = settings.jk;
  files.MotsResourcePath = settings.mots;
  return settings;
}

void InitialiseApplication() {
  // The application object hands the user's locale to the C library; numbers keep their point.
  std::setlocale(LC_NUMERIC, "C");
  QCoreApplication::setApplicationName("Tallowmere");
  InstallMessageBoxHandler();
}

TForms CreateForms(TGameFiles& files, const TContainerSettings& settings,
                   const std::string& start_file, const std::string& browse_source) {
  TForms forms;
  forms.Form1 = std::make_unique<TForm1>(files);
  if (!settings.problem.empty()) ShowMessage(settings.problem);
  forms.Options = std::make_unique<TOptions>(files, settings.key_missing);
  RunGuarded([&forms] { forms.Options->FormCreate(); });
  if (!start_file.empty()) RunGuarded([&] { forms.Form1->OpenMAT(start_file); });
  if (!browse_source.empty()) {
    // Once the main window is shown and placed, so that the browser goes beside it.
    TForm1* form = forms.Form1.get();
    QMetaObject::invokeMethod(
        form, [form, browse_source] { RunGuarded([&] { form->BrowseTextures(browse_source); }); },
        Qt::QueuedConnection);
  }
  return forms;
}
