// Grabs pictures of the windows on the offscreen platform, the dialogs answered from a script.
//
//   window_screenshot TEXTURE.mat OUT.png [CEL]
//                                           the main window for the README: the texture shown, the
//                                           track bar one step up, a sprite saved, its template
//                                           made; with CEL, Animate on and the window caught at
//                                           that cel
//   window_screenshot --options OUT.png     the Options dialog
//   window_screenshot --browse GOB OUT.png  the container browse dialog showing a container
#include <QApplication>
#include <QFileInfo>
#include <QPixmap>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/window/main_window.h"
#include "app/window/options_dialog.h"
#include "app/window/start_up.h"
#include "platform/qt/scripted_answers.h"
#include "testing/fixtures.h"

namespace {

int Save(QWidget& widget, const char* path) {
  QApplication::processEvents();
  if (widget.grab().save(path)) return 0;
  std::fprintf(stderr, "window_screenshot: cannot write %s\n", path);
  return 1;
}

std::string FullPath(const char* path) {
  return QFileInfo(QString::fromLocal8Bit(path)).absoluteFilePath().toStdString();
}

int MainWindow(const char* texture, const char* out, int cel) {
  fixture::TempDir folder;
  TScriptedAnswers script;
  TForm1 form;
  form.show();
  script.ChooseFile(FullPath(texture));  // the open dialog gives a full path
  form.OpenMAT1.trigger();
  QTest::keyClick(&form.TrackBar1, Qt::Key_Right);
  script.ChooseFile(folder / (QFileInfo(texture).completeBaseName().toStdString() + ".spr"));
  form.Button1.click();
  if (cel > 0) {
    form.CheckBox1.setChecked(true);
    for (int i = 0; i < cel; ++i) form.Timer1Timer();
  }
  if (script.Pending() != 0 || !script.Messages().empty() || form.SpinEdit1.value() != cel) {
    std::fprintf(stderr, "window_screenshot: the texture, the sprite or the cel failed\n");
    return 1;
  }
  return Save(form, out);
}

int Options(const char* out) {
  TOptions options;
  options.EBJKGOB.setText("/games/jk/Resource/Res2.gob");
  options.show();
  return Save(options, out);
}

int Browse(const char* container, const char* out) {
  TGetFileOpen dialog;
  dialog.SetFilter("CMP&GOB Files|*.cmp;*.gob;*.goo");
  dialog.OpenContainerView(FullPath(container));
  dialog.show();
  return Save(dialog, out);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  InitialiseApplication();
  if (argc == 3 && std::strcmp(argv[1], "--options") == 0) return Options(argv[2]);
  if (argc == 4 && std::strcmp(argv[1], "--browse") == 0) return Browse(argv[2], argv[3]);
  if ((argc == 3 || argc == 4) && argv[1][0] != '-')
    return MainWindow(argv[1], argv[2], argc == 4 ? std::atoi(argv[3]) : 0);
  std::fprintf(stderr,
               "usage: window_screenshot TEXTURE.mat OUT.png [CEL]\n"
               "       window_screenshot --options OUT.png\n"
               "       window_screenshot --browse CONTAINER OUT.png\n");
  return 2;
}
