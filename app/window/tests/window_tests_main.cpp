// The window tests: the main window, the Options dialog and the colormap chooser, one Qt Test
// class each.
#include "testing/qt_tests.h"

int main(int argc, char** argv) {
  return fixture::RunQtTests(argc, argv);
}
