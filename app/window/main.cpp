// The desktop program. It takes no command-line arguments of its own.
#include <QApplication>

#include "app/window/start_up.h"

int main(int argc, char** argv) {
  InitialiseUnits();
  int result = 0;
  {
    QApplication application(argc, argv);
    InitialiseApplication();
    TForms forms = CreateForms();
    forms.Form1->show();
    result = QApplication::exec();
  }
  FinaliseUnits();
  return result;
}
