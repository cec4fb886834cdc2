// The desktop program.
#include <QApplication>
#include <QMainWindow>

// Shows an empty 722 by 561 window titled Tallowmere and returns the exit code of Qt's event loop.
int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName("Tallowmere");
  QMainWindow window;
  window.setWindowTitle("Tallowmere");
  window.resize(722, 561);
  window.show();
  return QApplication::exec();
}
