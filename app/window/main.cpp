// The desktop program. `tallowmere PATH` opens that texture at start; --version and --help are
// answered without a window.
#include <QApplication>
#include <cstdio>

#include "app/window/start_up.h"

int main(int argc, char** argv) {
  if (const auto answer = CommandLineAnswer(argc, argv)) {
    std::fputs(answer->c_str(), stdout);
    return 0;
  }
  // The game's files outlive every window; their end closes every container.
  TGameFiles files;
  const TContainerSettings settings = InitialiseUnits(files);
  QApplication application(argc, argv);
  InitialiseApplication();
  TForms forms = CreateForms(files, settings, StartFile(QCoreApplication::arguments()));
  forms.Form1->show();
  return QApplication::exec();
}
