// The desktop program. `tallowmere PATH` opens that texture at start; --version and --help are
// answered without a window.
#include <QApplication>
#include <QMessageBox>
#include <cstdio>

#include "app/window/start_up.h"
#include "platform/console.h"

int main(int argc, char** argv) {
  if (const auto answer = CommandLineAnswer(argc, argv)) {
    // A window program on Windows has no console of its own: the answer goes to the one it was
    // started from, or, started from the desktop, into a message box.
    if (AttachParentConsole()) {
      std::fputs(answer->c_str(), stdout);
      std::fflush(stdout);
    } else {
      QApplication application(argc, argv);
      QMessageBox::information(nullptr, "Tallowmere", QString::fromStdString(*answer));
    }
    return 0;
  }
  // The game's files outlive every window; their end closes every container.
  TGameFiles files;
  const TContainerSettings settings = InitialiseUnits(files);
  QApplication application(argc, argv);
  InitialiseApplication();
  const QStringList arguments = QCoreApplication::arguments();
  TForms forms = CreateForms(files, settings, StartFile(arguments), StartBrowseSource(arguments));
  forms.Form1->show();
  return QApplication::exec();
}
