// TForm1: the main window. Open a texture, see it and its size in pixels and JKU, size the sprite
// with the track bar, save the sprite file and its thing template, export the texture as a picture.
// Make a texture from pictures, see it at the light levels of the colormap in use, open a sprite
// file again.
//
// The window keeps its state in its controls, as the commands read it back from them: the texture's
// name in Label14, its size in Label10/Label12 and Label4/Label5, the sprite fields in Edit1 to
// Edit10, the decoded picture in the preview Image1, the cel shown in SpinEdit1. Only the two base
// JKU sizes, the whole texture, from which the other cels are decoded, the colormap in use and the
// list of recent textures (both kept with the settings) live beside them; the light level is the
// Light control's.
#pragma once

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimer>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "app/settings/recent_files.h"
#include "app/window/cel_group.h"
#include "app/window/import_dialog.h"
#include "app/window/light_control.h"
#include "app/window/preview_image.h"
#include "app/window/recent_files_menu.h"
#include "app/window/track_bar.h"
#include "imaging/colormap_in_use.h"
#include "imaging/palette.h"
#include "imaging/picture_export.h"
#include "imaging/texture_picture.h"
#include "platform/qt/file_dialogs.h"
#include "sprite/real48.h"
#include "sprite/sprite_file.h"
#include "vfs/dialogs/get_file_open.h"
#include "vfs/game_files.h"

inline constexpr const char* kLoadMatStatus = "Load a MAT to use in your Sprite...";
inline constexpr const char* kColormapFilter = "CMP&GOB Files|*.cmp;*.gob;*.goo";
inline constexpr const char* kBuiltinPaletteText = "Built-in palette";
inline constexpr const char* kNoTextureMessage =
    "No texture is loaded: open a MAT file first, then save it as a picture.";
inline constexpr const char* kPictureFilter = "PNG&BMP Pictures|*.png;*.bmp";
// The About box: 24 spaces before the name, lines separated by CR LF.
extern const char* const kAboutText;

class TForm1 : public QMainWindow {
 public:
  // The client area of a 722 × 617 window with its sizeable frame, caption and menu bar: the frame
  // itself comes from the window manager. The group of cels below the template adds 56 pixels to
  // the 561 of the window without it.
  static constexpr int kClientWidth = 714;
  static constexpr int kClientHeight = 590;

  // The window opens its textures and colormaps through `files`, which outlives it.
  explicit TForm1(TGameFiles& files);
  ~TForm1() override;

  // Commands and control events; each runs guarded when a control triggers it.
  void FormCreate();
  void FormShow();
  void OpenMAT1Click();
  // Opens the texture `name` as the open command opens the name its dialog returns; the start
  // argument, a dropped file and the recent textures come this way too.
  void OpenMAT(const std::string& name);
  // A MAT file dropped on the window.
  void FormDragDrop(const std::string& name);
  // PNG or BMP pictures dropped on the window (and no MAT file): imported as Import Picture...
  // imports the pictures its dialog returns.
  void PicturesDropped(const std::vector<std::string>& names);
  // File > Import Picture...: pictures, one cel each in the order chosen, made into a texture with
  // the choices of the import dialog and the palette of the colormap in use (at full light), saved
  // where the save dialog says, then opened. The warnings of the import are shown; a picture that
  // cannot be read, or whose sides do not halve as often as the mip levels ask, is named and
  // nothing is written.
  void ImportPicture1Click();
  void ImportPictures(const std::vector<std::string>& names);
  // File > Open Sprite...: the sprite file read as the games read it, its texture found as the
  // games find it: in mat\ then 3do\mat\ of the level when the file lies in the level's misc\spr\,
  // else through the game file lookup. The texture is named as the file names it, the boxes are
  // filled from the file, and the track bar stands at the step of the file's size (where it stood
  // when the size is none of its steps). A damaged file is refused with a message naming its line
  // and field, and a texture that cannot be opened with the lookup's message; either way nothing
  // changes. Saving writes the file back where it was read.
  void OpenSprite1Click();
  void OpenSprite(const std::string& path);
  // One of the File menu's recent textures: opened, or removed with a message when it is gone.
  void RecentFileClick(const std::string& name);
  void TrackBar1Change();
  void Button1Click();
  void maketemplate();
  void BMP1Click();
  void JPG1Click();
  // Save MAT as > PNG: the cel shown as export writes it, its transparency kept.
  void PNG1Click();
  void Exit1Click();
  void Contents1Click();
  void About1Click();
  // View > Colormap...: a colormap chosen in the first game's container (at misc\cmp) or on disk
  // colours the texture shown, the textures opened and the pictures saved from now on, and is
  // stored for later starts. One that cannot be read is refused with its reason.
  void Colormap1Click();
  // View > Built-in Palette: back to the built-in palette, stored too.
  void BuiltinPalette1Click();
  // The Light control moved: the picture shown, the cels and the pictures saved are drawn through
  // that row of the colormap's light table.
  void TrackBar2Change();
  // The colormap in use (the COLORMAP setting, empty for the built-in palette).
  const std::string& Colormap() const { return colormap_; }
  // The cels: show the one chosen, play them in turn.
  void SpinEdit1Change();
  void Timer1Timer();

  QString StatusText() const { return StatusBar1Text.text(); }
  const Real48& BaseJkuWidth() const { return BaseJkuWidth_; }
  const Real48& BaseJkuHeight() const { return BaseJkuHeight_; }

  // The controls, declared parents first so that children go before their parents.
  QFrame Panel1;
  QGroupBox GroupBox1;
  QLabel Label14, Label10, Label12, Label4, Label5;
  QGroupBox GroupBox2;
  QLineEdit Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8, Edit9, Edit10;
  QFrame Panel2;
  TTrackBar TrackBar1;
  QPushButton Button1;
  QGroupBox GroupBox3;
  QFrame Panel3;
  TPreviewImage Image1;
  QLabel Image2;
  TLightControl Panel4;
  QSlider& TrackBar2 = Panel4.TrackBar2;
  QGroupBox GroupBox4;
  QPlainTextEdit RichEdit1;
  TCelGroup GroupBox5;
  QLabel& Label15 = GroupBox5.Label15;  // cels
  QLabel& Label16 = GroupBox5.Label16;  // format
  QLabel& Label17 = GroupBox5.Label17;  // mip levels
  QSpinBox& SpinEdit1 = GroupBox5.SpinEdit1;
  QCheckBox& CheckBox1 = GroupBox5.CheckBox1;
  QTimer& Timer1 = GroupBox5.Timer1;
  QStatusBar StatusBar1;
  QLabel StatusBar1Text;      // the bar's line of text
  QLabel StatusBar1Light;     // the light level, while a colormap is in use
  QLabel StatusBar1Colormap;  // its last panel: the colormap in use

  QMenuBar MainMenu1;
  QMenu File1, SaveMATas1, View1, Help1;
  QAction OpenMAT1, OpenSprite1, ImportPicture1, BMP1, JPG1, PNG1, Save1, Exit1, Colormap1,
      BuiltinPalette1, Contents1, About1;
  // The last textures opened, newest first, above "E&xit" and a separator; only the first
  // RecentFiles().size() are in the menu.
  TRecentFilesMenu RecentFilesMenu1{File1, Exit1};
  std::array<QAction, kMaxRecentFiles>& RecentFile1 = RecentFilesMenu1.RecentFile1;
  const std::vector<std::string>& RecentFiles() const { return RecentFilesMenu1.Files(); }

  TOpenDialog OpenDialog1;
  TSaveDialog SaveDialog1, SaveDialog2, SaveDialog3;
  TGetFileOpen GetFileOpen;
  TOpenDialog OpenDialog2;  // sprite files
  TOpenDialog OpenDialog3;  // pictures to import, several at once
  TSaveDialog SaveDialog4;  // PNG
  TSaveDialog SaveDialog5;  // the imported texture
  TImportDialog ImportDialog1;

 protected:
  void showEvent(QShowEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  // Takes a MAT file dragged over the edit boxes, which would take its name as text.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateMenus();
  void CreateMatInfoGroup();
  void CreateSpriteGroup();
  void CreateSpriteSizePanel();
  void CreateImageGroup();
  void CreateTemplateGroup();
  void CreateCelGroup();
  void CreateStatusBar();
  void CreateDialogs();
  void ConnectHandlers();

  // A fixed caption inside a group.
  void AddCaption(QWidget& parent, const QString& text, int left, int top, int width);
  void SetStatusText(const QString& text) { StatusBar1Text.setText(text); }
  // The size conversion of the open command: the pixel labels into JKU.
  void ConvertSizes();
  // The sprite fields as the boxes hold them.
  TSpriteFields SpriteFields() const;
  void SavePreview(TSaveDialog& dialog, const char* extension, TPictureKind kind);
  // Reads the colormap in use into the palette the pictures get (the cels shown included): its
  // colours, or the built-in palette with one Warning naming the colormap and the reason when it
  // cannot be read. Names it in the status bar.
  void UpdatePictureColours();
  // Makes `colormap` the one in use (empty: the built-in palette), stores it, recolours the
  // preview.
  void UseColormap(const std::string& colormap);
  // Accepts a drag (enter, move or drop) that carries a MAT file or pictures, and on the drop opens
  // the MAT file or imports the pictures once the drop is over. False for any other drag.
  bool TakeMatDrop(QEvent* event);
  // The texture just read becomes the one shown, as the open command shows it under `name`.
  void ShowOpenedTexture(const std::string& name, TOpenedMaterial texture,
                         const TTexturePicture& picture);
  // Puts the track bar at the step whose sprite size is the boxes' width and height, as the track
  // bar writes them; where it stands when they are none of its steps.
  void FindTrackBarStep();
  // Puts the texture just opened first in the recent list, the menu and the store.
  void RememberRecentFile(const std::string& full_name);
  void ShowPicture(const TTexturePicture& picture);
  // The cel group for a texture just opened, whose first picture is shown.
  void ShowCels(TOpenedMaterial texture, TTextureFormat format);
  // Shows a cel; its sizes as the open command writes them when they differ from the cel before.
  void ShowCel(int cel);
  void ShowCelFacts(TTextureFormat format, int cel);

  std::vector<std::unique_ptr<QLabel>> captions_;  // after their groups: they go first
  Real48 BaseJkuWidth_;
  Real48 BaseJkuHeight_;
  TOpenedMaterial texture_;
  int shown_cel_ = 0;
  bool shown_before_ = false;
  TGameFiles& files_;
  std::string colormap_;
  TColormapInUse colormap_in_use_;
  TPalette palette_ = DefaultPalette;
};

// The MAT file among dropped data: the first local file whose name ends in ".mat" (any case);
// empty when there is none.
std::string DroppedMatFile(const QMimeData& data);
// The pictures among dropped data: the local files whose names end in ".png" or ".bmp" (any case),
// in the order dropped.
std::vector<std::string> DroppedPictureFiles(const QMimeData& data);

// The message for a recent texture that is gone.
std::string RecentFileMissingMessage(const std::string& name);
