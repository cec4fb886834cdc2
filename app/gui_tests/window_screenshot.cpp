// Grabs a picture of the main window for the README: a sample texture shown, the track bar one
// step up, a sprite saved and its template made. Runs on the offscreen platform; the dialogs are
// answered from a script.
//
//   QT_QPA_PLATFORM=offscreen window_screenshot samples/bricks.mat docs/window.png
#include <QApplication>
#include <QFileInfo>
#include <QPixmap>
#include <QTest>
#include <cstdio>

#include "app/main_window.h"
#include "app/start_up.h"
#include "platform/scripted_answers.h"
#include "testing/fixtures.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: window_screenshot TEXTURE.mat OUT.png\n");
    return 2;
  }
  QApplication application(argc, argv);
  InitialiseApplication();
  fixture::TempDir folder;
  TScriptedAnswers script;
  TForm1 form;
  form.show();
  // The open dialog gives a full path.
  script.ChooseFile(QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath().toStdString());
  form.OpenMAT1.trigger();
  QTest::keyClick(&form.TrackBar1, Qt::Key_Right);
  script.ChooseFile(folder / "bricks.spr");
  form.Button1.click();
  if (script.Pending() != 0 || !script.Messages().empty()) {
    std::fprintf(stderr, "window_screenshot: the texture or the sprite failed\n");
    return 1;
  }
  QApplication::processEvents();
  if (!form.grab().save(argv[2])) {
    std::fprintf(stderr, "window_screenshot: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
