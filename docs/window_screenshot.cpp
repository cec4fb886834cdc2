// Grabs pictures of the windows on the offscreen platform, the dialogs answered from a script, the
// settings kept in a temporary folder (so no user's recent textures show).
//
//   window_screenshot [--colormap CMP [--light L]] TEXTURE.mat FOLDER OUT.png [CEL]
//                          the main window for the README: the texture opened from FOLDER (a
//                          copy, made there and removed afterwards, so the name label shows a
//                          neutral path), the track bar one step up, a sprite saved, its template
//                          made; with CMP, the colormap chosen first (View > Colormap...); with L,
//                          the Light control moved to that level; with CEL, Animate on and the
//                          window caught at that cel
//   window_screenshot --options OUT.png     the Options dialog
//   window_screenshot --browse GOB OUT.png  the container browse dialog showing a container
//   window_screenshot --import OUT.png      the Import Picture dialog for four pictures
#include <QApplication>
#include <QFileInfo>
#include <QPixmap>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "app/window/import_dialog.h"
#include "app/window/main_window.h"
#include "app/window/options_dialog.h"
#include "app/window/start_up.h"
#include "platform/qt/registry_key.h"
#include "platform/qt/scripted_answers.h"
#include "testing/fixtures.h"

namespace {

namespace fs = std::filesystem;

int Save(QWidget& widget, const char* path) {
  QApplication::processEvents();
  if (widget.grab().save(path)) return 0;
  std::fprintf(stderr, "window_screenshot: cannot write %s\n", path);
  return 1;
}

std::string FullPath(const char* path) {
  return QFileInfo(QString::fromLocal8Bit(path)).absoluteFilePath().toStdString();
}

// The texture's copy in the folder to show, and what making it made, removed on destruction.
class ShownCopy {
 public:
  ShownCopy(const char* texture, const char* folder) {
    const fs::path source = fs::absolute(texture);
    const fs::path shown = fs::absolute(folder);
    fs::path missing = shown;
    while (!missing.parent_path().empty() && missing != missing.parent_path() &&
           !fs::exists(missing.parent_path())) {
      missing = missing.parent_path();
    }
    if (!fs::exists(shown)) made_folder_ = missing;
    fs::create_directories(shown);
    path_ = (shown / source.filename()).string();
    if (fs::exists(path_)) throw std::runtime_error(path_ + " is there already");
    fs::copy_file(source, path_);
    made_file_ = true;
  }
  ~ShownCopy() {
    std::error_code ignored;
    if (made_file_) fs::remove(path_, ignored);
    if (!made_folder_.empty()) fs::remove_all(made_folder_, ignored);
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  fs::path made_folder_;
  bool made_file_ = false;
};

int MainWindow(const char* texture, const char* shown_folder, const char* out, const char* colormap,
               int light, int cel) {
  fixture::TempDir folder;
  TRegistryKey::SetStoreFolder(folder.Path());
  const ShownCopy copy(texture, shown_folder);
  TScriptedAnswers script;
  TGameFiles files;
  TForm1 form(files);
  form.show();
  if (colormap != nullptr) {
    script.ChooseFile(FullPath(colormap));  // View > Colormap..., with no game container set
    form.Colormap1.trigger();
  }
  script.ChooseFile(copy.Path());  // the open dialog gives a full path
  form.OpenMAT1.trigger();
  QTest::keyClick(&form.TrackBar1, Qt::Key_Right);
  script.ChooseFile(folder / (QFileInfo(texture).completeBaseName().toStdString() + ".spr"));
  form.Button1.click();
  if (light >= 0) form.TrackBar2.setValue(light);
  if (cel > 0) {
    form.CheckBox1.setChecked(true);
    for (int i = 0; i < cel; ++i) form.Timer1Timer();
  }
  if (script.Pending() != 0 || !script.Messages().empty() || form.SpinEdit1.value() != cel ||
      (light >= 0 && form.TrackBar2.value() != light)) {
    std::fprintf(stderr, "window_screenshot: the texture, the sprite or the cel failed\n");
    return 1;
  }
  return Save(form, out);
}

int Options(const char* out) {
  TGameFiles files;
  TOptions options(files);
  options.EBJKGOB.setText("/games/jk/Resource/Res2.gob");
  options.show();
  return Save(options, out);
}

int Import(const char* out) {
  TScriptedAnswers script;
  TImportDialog dialog(nullptr);
  int result = 1;
  script.HandleDialog([&](QDialog& shown) {
    dialog.SpinEdit1.setValue(2);
    result = Save(shown, out);
    shown.reject();
  });
  dialog.Execute({"torch0.png", "torch1.png", "torch2.png", "torch3.png"}, "dusk.cmp");
  return result;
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
  if (argc == 3 && std::strcmp(argv[1], "--import") == 0) return Import(argv[2]);
  try {
    int first = 1;
    const char* colormap = nullptr;
    int light = -1;
    if (argc >= 3 && std::strcmp(argv[1], "--colormap") == 0) {
      colormap = argv[2];
      first = 3;
      if (argc >= 5 && std::strcmp(argv[3], "--light") == 0) {
        light = std::atoi(argv[4]);
        first = 5;
      }
    }
    const int rest = argc - first;
    if ((rest == 3 || rest == 4) && argv[first][0] != '-') {
      return MainWindow(argv[first], argv[first + 1], argv[first + 2], colormap, light,
                        rest == 4 ? std::atoi(argv[first + 3]) : 0);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "window_screenshot: %s\n", e.what());
    return 1;
  }
  std::fprintf(stderr,
               "usage: window_screenshot [--colormap CMP [--light L]] TEXTURE.mat FOLDER OUT.png "
               "[CEL]\n"
               "       window_screenshot --options OUT.png\n"
               "       window_screenshot --browse CONTAINER OUT.png\n"
               "       window_screenshot --import OUT.png\n");
  return 2;
}
