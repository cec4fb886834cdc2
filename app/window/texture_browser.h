// TTextureBrowser: File > Browse Textures..., a window beside the main window that shows every
// texture of a container or a folder at once, as thumbnails in the colormap in use.
//
// The source is the Jedi Knight container (BNJK) or the MotS one (BNMOTS), one click each, or a
// container or folder chosen under "Source..." (BNSource). The filter box (EBFilter) takes the
// tools' masks, applied as they are typed; the folder choice (CBFolder) shows one folder's
// textures; the slider (TBSize) sets the thumbnails' side, 32 to 256 pixels; LBCount says how many
// textures are shown of how many. A double click or Enter opens a texture in the main window as
// File > Open MAT opens it, and the browser stays open. "Export Selected..." (BNExport) writes the
// selected textures into a folder as pictures of the kind chosen in CBFormat, as `convert` writes
// them, on worker threads, with a progress bar (PBExport) and a cancel button (BNCancel).
#pragma once

#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/window/texture_model.h"
#include "app/window/thumbnail_delegate.h"
#include "batch/texture_job.h"
#include "imaging/palette.h"
#include "platform/qt/file_dialogs.h"
#include "vfs/game_files.h"

inline constexpr int kThumbnailSideMin = 32;
inline constexpr int kThumbnailSideMax = 256;
inline constexpr int kThumbnailSideStart = 96;
inline constexpr const char* kContainerFilter = "JK/MotS Containers|*.gob;*.goo";
inline constexpr const char* kNothingSelectedMessage =
    "No texture is selected: select the textures to export first.";

// "312 of 2,014 textures"; "2,014 textures" when all are shown.
std::string TextureCountText(std::size_t shown, std::size_t total);

class TTextureBrowser : public QWidget {
 public:
  using OpenHandler = std::function<void(const std::string& name)>;

  // Opens the textures through `files` (which outlives it), colours them with `palette`, and hands
  // the name of a texture to open to `open`.
  TTextureBrowser(TGameFiles& files, const TPalette& palette, OpenHandler open,
                  QWidget* parent = nullptr);
  // Cancels an export under way and waits for its textures in hand.
  ~TTextureBrowser() override;

  // Shows the textures of a container or a folder. Raises the container's errors (path + " not
  // found", path + " is not a container"); the textures shown before then stay.
  void SetSource(const std::string& source);
  const std::string& Source() const { return source_; }
  // Without a source yet: the Jedi Knight container when one is set and there, else the source
  // menu is offered at once.
  void ShowDefaultSource();
  // The colormap in use changed: the thumbnails take its colours.
  void SetPalette(const TPalette& palette);

  TTextureModel* Model() const { return model_.get(); }
  // Whether every texture on screen shows its thumbnail, or its placeholder: what a user sees is
  // complete.
  bool ScreenShown() const;
  // The first and last rows of the list on screen, wholly or in part; -1 for none.
  std::pair<int, int> ScreenRows() const;
  bool Exporting() const { return export_ != nullptr; }

  // Control events; each runs guarded when a control triggers it.
  void BNJKClick();
  void BNMOTSClick();
  void ContainerSource1Click();
  void FolderSource1Click();
  void EBFilterChange();
  void CBFolderChange();
  void TBSizeChange();
  void LVTexturesActivate(const QModelIndex& index);
  void BNExportClick();
  void BNCancelClick();

  QPushButton BNJK, BNMOTS, BNSource;
  QMenu SourceMenu;
  QAction ContainerSource1, FolderSource1;
  QLabel LBSource;
  QLineEdit EBFilter;
  QComboBox CBFolder;
  QSlider TBSize;
  QListView LVTextures;
  QLabel LBCount;
  QProgressBar PBExport;
  QPushButton BNCancel;
  QComboBox CBFormat;
  QPushButton BNExport;
  QTimer ExportTimer;
  QLabel LBFilter, LBFolder, LBSize;
  // The rows of controls, top to bottom; the layouts go before the controls they hold.
  QVBoxLayout Layout1;
  QHBoxLayout Layout2, Layout3, Layout4;

  TOpenDialog OpenDialog1;      // a container as the source
  TFolderDialog FolderDialog1;  // a folder as the source
  TFolderDialog FolderDialog2;  // the folder to export into

 private:
  struct TExportRun;

  void CreateControls();
  void ConnectHandlers();
  void UpdateSourceButtons();
  void UpdateCount();
  // The folder choice filled anew for the source's folders.
  void FillFolders();
  // Export progress, polled while it runs; the summary once it is over.
  void ExportTimerTimer();

  TGameFiles& files_;
  TPalette palette_;
  OpenHandler open_;
  std::string source_;
  TThumbnailDelegate delegate_;
  std::unique_ptr<TTextureModel> model_;
  std::unique_ptr<TExportRun> export_;
};
