#include "app/window/main_window.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QScreen>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QUrl>
#include <charconv>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

#include "app/settings/colormap_setting.h"
#include "app/window/help_page.h"
#include "app/window/standing_figure.h"
#include "imaging/palette.h"
#include "imaging/picture_export.h"
#include "imaging/texture_import.h"
#include "imaging/texture_picture.h"
#include "messages/message_report.h"
#include "platform/ascii_case.h"
#include "platform/errors.h"
#include "platform/native_file.h"
#include "platform/native_path.h"
#include "platform/qt/guarded_call.h"
#include "platform/qt/message_dialogs.h"
#include "platform/qt/modal_seam.h"
#include "sprite/sprite_reader.h"
#include "sprite/sprite_sizing.h"
#include "sprite/thing_template.h"
#include "vfs/compound_name.h"

const char* const kAboutText =
    "                        Tallowmere version " TALLOWMERE_VERSION_TEXT
    "\r\n"
    "\r\n"
    "Sprite files and thing templates from Jedi Knight and Mysteries of the Sith textures.\r\n"
    "\r\n"
    "Textures are read by the tool's own MAT reader.";

namespace {

QString Q(const std::string& text) {
  return QString::fromStdString(text);
}
std::string S(const QString& text) {
  return text.toStdString();
}

struct EditBox {
  QLineEdit TForm1::*box;
  const char* name;
  const char* text;
  const char* hint;
  int left, top, width;
};

// The ten sprite boxes: xoff, yoff, zoff and type, width, height on the first row; geo, light, tex
// and extralight on the second. Each sits under its word of the column captions.
constexpr int kEditRow1 = 32;
constexpr int kEditRow2 = 74;
const EditBox kEditBoxes[] = {
    {&TForm1::Edit1, "Edit1", "0.0", "X offset of the insertion point", 8, kEditRow1, 40},
    {&TForm1::Edit2, "Edit2", "0.0", "Y offset of the insertion point", 57, kEditRow1, 40},
    {&TForm1::Edit3, "Edit3", "0.0", "Z offset of the insertion point", 110, kEditRow1, 40},
    {&TForm1::Edit4, "Edit4", "0", "always seems to equal 0", 156, kEditRow1, 40},
    {&TForm1::Edit5, "Edit5", "1", "width of sprite (float)", 209, kEditRow1, 40},
    {&TForm1::Edit6, "Edit6", "1", "height of sprite (float)", 262, kEditRow1, 40},
    {&TForm1::Edit7, "Edit7", "4", "geometry mode ? (always = 4, except in twinkle.spr where = 3)",
     8, kEditRow2, 40},
    {&TForm1::Edit8, "Edit8", "0", "lighting mode ? (integer, seems to always = 0)", 57, kEditRow2,
     40},
    {&TForm1::Edit9, "Edit9", "0", "texture mode ? (seems to always = 0)", 110, kEditRow2, 40},
    {&TForm1::Edit10, "Edit10", "0.0", "light intensity of sprite above surroundings (float)", 156,
     kEditRow2, 52},
};

void Name(QObject& object, const char* name) {
  object.setObjectName(name);
}

// A recent texture is there when its file is, or its container holds it. Asking does not hold the
// container for the rest of the run.
bool RecentFileExists(TGameFiles& files, const std::string& name) {
  if (native_file::FileExists(name)) return true;
  const std::size_t separator = name.find(kCompoundSeparator);
  if (separator == std::string::npos) return false;
  const std::string container = name.substr(0, separator);
  return native_file::FileExists(container) &&
         files.ContainerHoldsFile(container, name.substr(separator + 1));
}

// What the MAT readers raise for a file of another kind.
constexpr const char* kNotAMatMessage = "Not a MAT file";

#ifdef _WIN32
constexpr const char* kFolderEnds = "\\/:";
#else
constexpr const char* kFolderEnds = "/";
#endif

// `name` in the folder of `previous` (a path chosen in a dialog before); `name` alone when
// `previous` names no folder.
std::string InFolderOf(const std::string& previous, const std::string& name) {
  const std::size_t folder_end = previous.find_last_of(kFolderEnds);
  return folder_end == std::string::npos ? name : previous.substr(0, folder_end + 1) + name;
}

// A decimal number as the sprite boxes hold it: "0.4" and "0.40" are one size.
std::optional<double> NumberIn(const QString& text) {
  std::string bytes = text.toStdString();
  // A sprite file may write a "+"; the number reader takes none.
  if (!bytes.empty() && bytes[0] == '+') bytes.erase(0, 1);
  double value = 0;
  const auto [end, error] = std::from_chars(bytes.data(), bytes.data() + bytes.size(), value);
  if (error != std::errc() || end != bytes.data() + bytes.size()) return std::nullopt;
  return value;
}

// Where the games look for a sprite's material first: the level's own mat\ and 3do\mat\, when the
// sprite file lies in the level's misc\spr\ (in any letter case), as it does before the level is
// packed. Empty when it does not, or the level has no such file.
std::string LevelTexture(TGameFiles& files, const std::string& sprite_path,
                         const std::string& material) {
  const std::filesystem::path spr = NativePath(sprite_path).parent_path();
  const std::filesystem::path misc = spr.parent_path();
  if (!SameIgnoringAsciiCase(Utf8(spr.filename()), "spr") ||
      !SameIgnoringAsciiCase(Utf8(misc.filename()), "misc")) {
    return {};
  }
  const std::string level = Utf8(misc.parent_path());
  for (const char* folder : {"/mat/", "/3do/mat/"}) {
    if (const auto found = files.FindFileIgnoringCase(level + folder + material)) return *found;
  }
  return {};
}

bool IsPictureFile(const QString& path) {
  return path.endsWith(".png", Qt::CaseInsensitive) || path.endsWith(".bmp", Qt::CaseInsensitive);
}

// A label that the program writes, "n/a" until it does.
void SetUpValueLabel(QLabel& label, const char* name, int left, int top, int width) {
  Name(label, name);
  label.setText("n/a");
  label.setGeometry(left, top, width, 16);
}

}  // namespace

std::string DroppedMatFile(const QMimeData& data) {
  for (const QUrl& url : data.urls()) {
    if (url.isLocalFile() && url.toLocalFile().endsWith(".mat", Qt::CaseInsensitive)) {
      return S(QDir::toNativeSeparators(url.toLocalFile()));
    }
  }
  return {};
}

std::vector<std::string> DroppedPictureFiles(const QMimeData& data) {
  std::vector<std::string> pictures;
  for (const QUrl& url : data.urls()) {
    if (url.isLocalFile() && IsPictureFile(url.toLocalFile()))
      pictures.push_back(S(QDir::toNativeSeparators(url.toLocalFile())));
  }
  return pictures;
}

std::string RecentFileMissingMessage(const std::string& name) {
  return name + " is not there any more; it is removed from the recent textures.";
}

TForm1::TForm1(TGameFiles& files)
    : Panel1(this),
      GroupBox1(&Panel1),
      Label14(&GroupBox1),
      Label10(&GroupBox1),
      Label12(&GroupBox1),
      Label4(&GroupBox1),
      Label5(&GroupBox1),
      GroupBox2(&Panel1),
      Edit1(&GroupBox2),
      Edit2(&GroupBox2),
      Edit3(&GroupBox2),
      Edit4(&GroupBox2),
      Edit5(&GroupBox2),
      Edit6(&GroupBox2),
      Edit7(&GroupBox2),
      Edit8(&GroupBox2),
      Edit9(&GroupBox2),
      Edit10(&GroupBox2),
      Panel2(&Panel1),
      TrackBar1(&Panel2),
      Button1(&Panel2),
      GroupBox3(&Panel1),
      Panel3(&GroupBox3),
      Image1(&Panel3),
      Image2(&GroupBox3),
      Panel4(&GroupBox3),
      GroupBox4(&Panel1),
      RichEdit1(&GroupBox4),
      GroupBox5(&Panel1),
      StatusBar1(this),
      StatusBar1Text(&StatusBar1),
      StatusBar1Light(&StatusBar1),
      StatusBar1Colormap(&StatusBar1),
      MainMenu1(this),
      GetFileOpen(this),
      ImportDialog1(this),
      files_(files) {
  setObjectName("Form1");
  setWindowTitle("Tallowmere");
  setAcceptDrops(true);
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  resize(kClientWidth, kClientHeight);

  Name(Panel1, "Panel1");
  setCentralWidget(&Panel1);
  CreateMenus();
  CreateMatInfoGroup();
  CreateSpriteGroup();
  CreateSpriteSizePanel();
  CreateImageGroup();
  CreateTemplateGroup();
  CreateCelGroup();
  CreateStatusBar();
  CreateDialogs();
  ConnectHandlers();
  FormCreate();
  colormap_ = LoadColormapSetting();
  UpdatePictureColours();
}

// The groups hold the members' children; the captions go first, then the members in reverse order.
TForm1::~TForm1() = default;

void TForm1::CreateMenus() {
  setMenuBar(&MainMenu1);
  Name(MainMenu1, "MainMenu1");
  const auto item = [](QAction& action, const char* name, const char* text) {
    action.setObjectName(name);
    action.setText(text);
  };
  File1.setTitle("&File");
  Name(File1, "File1");
  item(OpenMAT1, "OpenMAT1", "Open &MAT");
  item(OpenSprite1, "OpenSprite1", "Open Sprite...");
  item(ImportPicture1, "ImportPicture1", "Import Picture...");
  item(BrowseTextures1, "BrowseTextures1", "&Browse Textures...");
  SaveMATas1.setTitle("Save MAT as");
  Name(SaveMATas1, "SaveMATas1");
  item(BMP1, "BMP1", "BMP");
  item(JPG1, "JPG1", "JPG");
  item(PNG1, "PNG1", "PNG");
  item(Save1, "Save1", "Save Sprite as");
  item(Exit1, "Exit1", "E&xit");
  View1.setTitle("&View");
  Name(View1, "View1");
  item(Colormap1, "Colormap1", "Colormap...");
  item(BuiltinPalette1, "BuiltinPalette1", "Built-in Palette");
  Help1.setTitle("&Help");
  Name(Help1, "Help1");
  item(Contents1, "Contents1", "Contents");
  item(About1, "About1", "About");

  File1.addAction(&OpenMAT1);
  File1.addAction(&OpenSprite1);
  File1.addAction(&ImportPicture1);
  File1.addAction(&BrowseTextures1);
  File1.addSeparator();
  SaveMATas1.addAction(&BMP1);
  SaveMATas1.addAction(&JPG1);
  SaveMATas1.addAction(&PNG1);
  File1.addMenu(&SaveMATas1);
  File1.addSeparator();
  File1.addAction(&Save1);
  Save1.setEnabled(false);
  File1.addSeparator();
  File1.addAction(&Exit1);
  RecentFilesMenu1.Load();
  Help1.addAction(&Contents1);
  Help1.addAction(&About1);
  View1.addAction(&Colormap1);
  View1.addAction(&BuiltinPalette1);
  MainMenu1.addMenu(&File1);
  MainMenu1.addMenu(&View1);
  MainMenu1.addMenu(&Help1);
}

void TForm1::AddCaption(QWidget& parent, const QString& text, int left, int top, int width) {
  auto caption = std::make_unique<QLabel>(text, &parent);
  caption->setGeometry(left, top, width, 16);
  captions_.push_back(std::move(caption));
}

void TForm1::CreateMatInfoGroup() {
  Name(GroupBox1, "GroupBox1");
  GroupBox1.setTitle("Mat Info");
  GroupBox1.setGeometry(8, 16, 313, 105);
  AddCaption(GroupBox1, "Mat:", 8, 24, 30);
  AddCaption(GroupBox1, "Size of Mat:", 8, 50, 84);
  AddCaption(GroupBox1, "Width:", 96, 50, 42);
  AddCaption(GroupBox1, "Height:", 196, 50, 46);
  AddCaption(GroupBox1, "Size in JKU:", 8, 76, 84);
  AddCaption(GroupBox1, "Width:", 96, 76, 42);
  AddCaption(GroupBox1, "Height:", 196, 76, 46);
  // The name label keeps the full path, however long; the group does not grow, it clips.
  SetUpValueLabel(Label14, "Label14", 40, 24, 265);
  SetUpValueLabel(Label10, "Label10", 140, 50, 52);
  SetUpValueLabel(Label12, "Label12", 245, 50, 60);
  SetUpValueLabel(Label4, "Label4", 140, 76, 52);
  SetUpValueLabel(Label5, "Label5", 245, 76, 60);
}

void TForm1::CreateSpriteGroup() {
  Name(GroupBox2, "GroupBox2");
  GroupBox2.setTitle("Sprite Info");
  GroupBox2.setGeometry(8, 136, 313, 105);
  AddCaption(GroupBox2, "xoff       yoff        zoff", 8, 16, 145);
  AddCaption(GroupBox2, "type       width       height  ", 156, 16, 152);
  AddCaption(GroupBox2, "geo       light       tex  ", 8, 58, 145);
  AddCaption(GroupBox2, "extralight  ", 156, 58, 100);
  for (const EditBox& edit : kEditBoxes) {
    QLineEdit& box = this->*edit.box;
    Name(box, edit.name);
    box.setText(edit.text);
    box.setToolTip(edit.hint);
    box.setGeometry(edit.left, edit.top, edit.width, 22);
    // The boxes take dropped text; a MAT file dropped on them opens as on the rest of the window.
    box.installEventFilter(this);
  }
}

void TForm1::CreateSpriteSizePanel() {
  Name(Panel2, "Panel2");
  Panel2.setFrameStyle(QFrame::Panel | QFrame::Raised);
  Panel2.setGeometry(8, 256, 313, 105);
  AddCaption(Panel2, "Sprite Size", 0, 6, 313);
  captions_.back()->setAlignment(Qt::AlignHCenter);
  // The end captions take two lines each beside the 105-pixel track bar.
  AddCaption(Panel2, "Half of MAT size", 10, 24, 64);
  AddCaption(Panel2, "Double of MAT size", 239, 24, 64);
  for (std::size_t i = captions_.size() - 2; i < captions_.size(); ++i) {
    captions_[i]->setWordWrap(true);
    captions_[i]->resize(64, 33);
    captions_[i]->setAlignment(Qt::AlignVCenter |
                               (i + 1 == captions_.size() ? Qt::AlignRight : Qt::AlignLeft));
  }
  Name(TrackBar1, "TrackBar1");
  TrackBar1.setGeometry(104, 24, 105, 33);
  TrackBar1.setRange(kTrackBarMin, kTrackBarMax);
  TrackBar1.setValue(kTrackBarStart);
  TrackBar1.setSingleStep(1);
  TrackBar1.setPageStep(1);
  TrackBar1.setTickInterval(1);
  TrackBar1.setTickPosition(QSlider::TicksBelow);
  TrackBar1.setEnabled(false);
  Name(Button1, "Button1");
  Button1.setText("Save Sprite As");
  Button1.setGeometry(8, 66, 297, 28);
  Button1.setEnabled(false);
}

void TForm1::CreateImageGroup() {
  Name(GroupBox3, "GroupBox3");
  GroupBox3.setTitle("Mat Image");
  GroupBox3.setGeometry(352, 8, 353, 353);
  Name(Panel3, "Panel3");
  Panel3.setGeometry(2, 15, 271, 312);
  Name(Image1, "Image1");
  Image1.resize(0, 0);
  Panel3.Hold(Image1);
  Name(Image2, "Image2");
  Image2.setGeometry(353 - 25 - 6, 15 + 312 - 65, 25, 65);
  Image2.setPixmap(StandingFigure());
  Image2.setAlignment(Qt::AlignCenter);
  // Beside the preview, above the standing figure.
  Panel4.setGeometry(279, 15, 68, 236);
}

void TForm1::CreateTemplateGroup() {
  Name(GroupBox4, "GroupBox4");
  GroupBox4.setTitle("Template");
  GroupBox4.setGeometry(8, 368, 697, 105);
  Name(RichEdit1, "RichEdit1");
  RichEdit1.setGeometry(8, 16, 681, 81);
  RichEdit1.setLineWrapMode(QPlainTextEdit::NoWrap);
  RichEdit1.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  RichEdit1.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // The selection stays visible when the box loses the focus.
  QPalette keep = RichEdit1.palette();
  keep.setColor(QPalette::Inactive, QPalette::Highlight,
                keep.color(QPalette::Active, QPalette::Highlight));
  keep.setColor(QPalette::Inactive, QPalette::HighlightedText,
                keep.color(QPalette::Active, QPalette::HighlightedText));
  RichEdit1.setPalette(keep);
  RichEdit1.setEnabled(false);
  RichEdit1.viewport()->installEventFilter(this);
}

void TForm1::CreateCelGroup() {
  GroupBox5.setGeometry(8, 480, 697, 49);
}

void TForm1::CreateStatusBar() {
  Name(StatusBar1, "StatusBar1");
  setStatusBar(&StatusBar1);
  StatusBar1.setSizeGripEnabled(true);
  StatusBar1.setFixedHeight(19);
  Name(StatusBar1Text, "StatusBar1Text");
  // A permanent text: a menu's status tips would wipe a temporary message.
  StatusBar1.addWidget(&StatusBar1Text, 1);
  // The window keeps its width: a long message is cut at the panels, which come and go.
  StatusBar1Text.setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  Name(StatusBar1Light, "StatusBar1Light");
  StatusBar1.addPermanentWidget(&StatusBar1Light);
  StatusBar1Light.hide();
  Name(StatusBar1Colormap, "StatusBar1Colormap");
  StatusBar1.addPermanentWidget(&StatusBar1Colormap);
}

void TForm1::CreateDialogs() {
  OpenDialog1.Filter = "JK/MotS Textures|*.mat";
  SaveDialog1.Filter = "Bitmap|*.bmp";
  SaveDialog1.DefaultExt = "bmp";
  SaveDialog2.Filter = "JPG|*.jpg";
  SaveDialog2.DefaultExt = "jpg";
  SaveDialog3.Filter = "Jedi Knight Sprite|*.spr";
  SaveDialog3.DefaultExt = "spr";
  OpenDialog2.Filter = "Jedi Knight Sprite|*.spr";
  OpenDialog3.Filter = kPictureFilter;
  OpenDialog3.Multiple = true;
  SaveDialog4.Filter = "PNG|*.png";
  SaveDialog4.DefaultExt = "png";
  SaveDialog5.Filter = "JK/MotS Textures|*.mat";
  SaveDialog5.DefaultExt = "mat";
}

void TForm1::ConnectHandlers() {
  connect(&OpenMAT1, &QAction::triggered, this, Guarded([this] { OpenMAT1Click(); }));
  connect(&BrowseTextures1, &QAction::triggered, this, Guarded([this] { BrowseTextures1Click(); }));
  connect(&BMP1, &QAction::triggered, this, Guarded([this] { BMP1Click(); }));
  connect(&JPG1, &QAction::triggered, this, Guarded([this] { JPG1Click(); }));
  connect(&PNG1, &QAction::triggered, this, Guarded([this] { PNG1Click(); }));
  connect(&OpenSprite1, &QAction::triggered, this, Guarded([this] { OpenSprite1Click(); }));
  connect(&ImportPicture1, &QAction::triggered, this, Guarded([this] { ImportPicture1Click(); }));
  connect(&Panel4, &TLightControl::LevelChanged, this, Guarded([this] { TrackBar2Change(); }));
  connect(&Save1, &QAction::triggered, this, Guarded([this] { Button1Click(); }));
  connect(&Exit1, &QAction::triggered, this, Guarded([this] { Exit1Click(); }));
  connect(&Contents1, &QAction::triggered, this, Guarded([this] { Contents1Click(); }));
  connect(&About1, &QAction::triggered, this, Guarded([this] { About1Click(); }));
  connect(&Colormap1, &QAction::triggered, this, Guarded([this] { Colormap1Click(); }));
  connect(&BuiltinPalette1, &QAction::triggered, this, Guarded([this] { BuiltinPalette1Click(); }));
  connect(&Button1, &QPushButton::clicked, this, Guarded([this] { Button1Click(); }));
  connect(&TrackBar1, &TTrackBar::Change, this, Guarded([this] { TrackBar1Change(); }));
  connect(&RecentFilesMenu1, &TRecentFilesMenu::Chosen, this,
          [this](const std::string& name) { RunGuarded([&] { RecentFileClick(name); }); });
  connect(&GroupBox5, &TCelGroup::CelChosen, this, Guarded([this] { SpinEdit1Change(); }));
  connect(&GroupBox5, &TCelGroup::NextCelDue, this, Guarded([this] { Timer1Timer(); }));
}

void TForm1::FormCreate() {
  SetStatusText(kLoadMatStatus);
}

QString TForm1::IdleStatusText() const {
  return opened_name_.empty() ? QString(kLoadMatStatus) : Q("Opened " + opened_name_);
}

void TForm1::FormShow() {
  SetStatusText(IdleStatusText());
  if (shown_before_) return;
  shown_before_ = true;
  if (const QScreen* screen = this->screen()) {
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
}

void TForm1::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (!event->spontaneous()) RunGuarded([this] { FormShow(); });
}

void TForm1::OpenMAT1Click() {
  if (!OpenDialog1.Execute()) return;
  OpenMAT(OpenDialog1.FileName);
}

void TForm1::OpenMAT(const std::string& name) {
  BaseJkuWidth_ = Real48();
  BaseJkuHeight_ = Real48();
  UpdatePictureColours();
  // One reading of the file gives the first picture and every cel.
  TWholeTexture texture;
  TTexturePicture picture;
  try {
    texture = OpenWholeTexture(files_, name);
    picture = FirstPicture(texture, palette_);
  } catch (const Exception& error) {
    // The reader does not know the name; the box names the file refused.
    if (std::string(error.what()) == kNotAMatMessage) throw Exception(name + ": " + error.what());
    throw;
  }
  ShowOpenedTexture(name, std::move(texture.material), picture);
}

void TForm1::ShowOpenedTexture(const std::string& name, TOpenedMaterial texture,
                               const TTexturePicture& picture) {
  Label14.setText(Q(name));
  ShowPicture(picture);
  Label10.setText(QString::number(picture.size.width));
  Label12.setText(QString::number(picture.size.height));
  ConvertSizes();
  // The texture takes the scale the track bar stands at, so that the slider, the boxes, the
  // preview and the sprite file saved agree.
  TrackBar1Change();
  Button1.setEnabled(true);
  TrackBar1.setEnabled(true);
  Save1.setEnabled(true);
  ShowCels(std::move(texture), picture.format);
  RememberRecentFile(picture.full_name);
  opened_name_ = picture.full_name;
  sprite_of_texture_ = false;
  SetStatusText(IdleStatusText());
  // Shown all the same, index 0 where the file ends: say so once it is there to see.
  if (!picture.cut_short.empty()) ShowWarningMessage(picture.cut_short);
}

void TForm1::BrowseTextures1Click() {
  ShowTextureBrowser();
  TextureBrowser1->ShowDefaultSource();
}

void TForm1::BrowseTextures(const std::string& source) {
  ShowTextureBrowser();
  TextureBrowser1->SetSource(source);
}

void TForm1::ShowTextureBrowser() {
  if (!TextureBrowser1) {
    TextureBrowser1 = std::make_unique<TTextureBrowser>(
        files_, palette_, [this](const std::string& name) { OpenMAT(name); }, this);
    // Beside this window where the screen has room, else where the window manager puts it.
    const QRect frame = frameGeometry();
    const QScreen* screen = this->screen();
    if (screen != nullptr &&
        screen->availableGeometry().contains(
            QRect(frame.topRight() + QPoint(8, 0), TextureBrowser1->frameGeometry().size()))) {
      TextureBrowser1->move(frame.topRight() + QPoint(8, 0));
    }
  }
  TextureBrowser1->show();
  TextureBrowser1->raise();
  TextureBrowser1->activateWindow();
}

void TForm1::FormDragDrop(const std::string& name) {
  OpenMAT(name);
}

bool TForm1::TakeMatDrop(QEvent* event) {
  auto* drag = static_cast<QDropEvent*>(event);
  const std::string name = DroppedMatFile(*drag->mimeData());
  const std::vector<std::string> pictures =
      name.empty() ? DroppedPictureFiles(*drag->mimeData()) : std::vector<std::string>();
  if (name.empty() && pictures.empty()) return false;
  drag->acceptProposedAction();
  if (event->type() != QEvent::Drop) return true;
  // Opened once the drop is over: a dialog must not hold the program the files came from.
  if (!name.empty()) {
    QMetaObject::invokeMethod(
        this, [this, name] { RunGuarded([&] { FormDragDrop(name); }); }, Qt::QueuedConnection);
  } else {
    QMetaObject::invokeMethod(
        this, [this, pictures] { RunGuarded([&] { PicturesDropped(pictures); }); },
        Qt::QueuedConnection);
  }
  return true;
}

void TForm1::PicturesDropped(const std::vector<std::string>& names) {
  ImportPictures(names);
}

void TForm1::ImportPicture1Click() {
  if (!OpenDialog3.Execute()) return;
  ImportPictures(OpenDialog3.Files);
}

void TForm1::ImportPictures(const std::vector<std::string>& names) {
  UpdatePictureColours();
  if (!ImportDialog1.Execute(names, StatusBar1Colormap.text())) return;
  const TImportOptions options = ImportDialog1.Options();
  // Every picture is read before anything is asked or written, and every one that fails is named.
  const TImportPictures pictures = ReadImportPictures(files_, names, options.mips);
  if (!pictures.failures.empty()) {
    std::string message = "The pictures cannot be made into a texture:";
    for (const TImportFailure& failure : pictures.failures)
      message += "\r\n" + failure.name + ": " + failure.message;
    throw Exception(message);
  }
  SaveDialog5.FileName = ChangeCompoundExt(names.front(), ".mat");
  if (!SaveDialog5.Execute()) return;
  const std::string& out = SaveDialog5.FileName;
  const std::vector<TImportWarning> warnings = ImportWarnings(pictures.cels, out, options.format);
  // The indices are those of full light: the light level changes how a texture is drawn, not
  // what it holds.
  const TPalette& full_light = colormap_in_use_.Colours(files_, colormap_).palette;
  SaveMatFile(ImportTexture(pictures.cels, options, full_light), out);
  OpenMAT(out);
  if (warnings.empty()) return;
  std::string message = "The texture is made, but the games may not like it:";
  for (const TImportWarning& warning : warnings)
    message += "\r\n" + warning.name + ": " + warning.text;
  ShowWarningMessage(message);
}

void TForm1::OpenSprite1Click() {
  if (!OpenDialog2.Execute()) return;
  OpenSprite(OpenDialog2.FileName);
}

void TForm1::OpenSprite(const std::string& path) {
  // Both are read before anything changes.
  const TSpriteFileContents sprite = ReadSpriteFile(path);
  UpdatePictureColours();
  const std::string level_texture = LevelTexture(files_, path, sprite.material);
  TWholeTexture texture =
      OpenWholeTexture(files_, level_texture.empty() ? sprite.material : level_texture);
  const TTexturePicture picture = FirstPicture(texture, palette_);
  ShowOpenedTexture(sprite.material, std::move(texture.material), picture);
  const TSpriteFields& fields = sprite.fields;
  for (const auto& [box, text] :
       {std::pair{&Edit1, &fields.xoff}, std::pair{&Edit2, &fields.yoff},
        std::pair{&Edit3, &fields.zoff}, std::pair{&Edit4, &fields.type},
        std::pair{&Edit5, &fields.width}, std::pair{&Edit6, &fields.height},
        std::pair{&Edit7, &fields.geo}, std::pair{&Edit8, &fields.light},
        std::pair{&Edit9, &fields.tex}, std::pair{&Edit10, &fields.extralight}}) {
    box->setText(Q(*text));
  }
  FindTrackBarStep();
  SaveDialog3.FileName = path;
  sprite_of_texture_ = true;
}

void TForm1::FindTrackBarStep() {
  const std::optional<double> width = NumberIn(Edit5.text());
  const std::optional<double> height = NumberIn(Edit6.text());
  if (!width || !height) return;
  const auto fits = [&](int position) {
    return width == NumberIn(Q(TrackBarSpriteSize(BaseJkuWidth_, position).JkuText())) &&
           height == NumberIn(Q(TrackBarSpriteSize(BaseJkuHeight_, position).JkuText()));
  };
  // A small texture's steps may write the same texts: the track bar stays at one that fits.
  int step = fits(TrackBar1.Position()) ? TrackBar1.Position() : -1;
  for (int position = kTrackBarMin; step < 0 && position <= kTrackBarMax; ++position) {
    if (fits(position)) step = position;
  }
  if (step < 0) return;
  {
    const QSignalBlocker quiet(TrackBar1);
    TrackBar1.setValue(step);
  }
  // The preview at the step's size; the boxes keep the file's texts.
  Image1.resize(TrackBarSpriteSize(BaseJkuWidth_, step).PreviewPixels(),
                TrackBarSpriteSize(BaseJkuHeight_, step).PreviewPixels());
  Image1.update();
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
  TakeMatDrop(event);
}

void TForm1::dragMoveEvent(QDragMoveEvent* event) {
  TakeMatDrop(event);
}

void TForm1::dropEvent(QDropEvent* event) {
  TakeMatDrop(event);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if ((type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop) &&
      TakeMatDrop(event)) {
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

void TForm1::RecentFileClick(const std::string& name) {
  if (RecentFileExists(files_, name)) {
    OpenMAT(name);
    return;
  }
  RecentFilesMenu1.Forget(name);
  ShowMessage(RecentFileMissingMessage(name));
}

void TForm1::RememberRecentFile(const std::string& full_name) {
  // A disk file is remembered by its full path, so the list serves from any current folder.
  const bool inside_container = full_name.find(kCompoundSeparator) != std::string::npos &&
                                !native_file::FileExists(full_name);
  const std::string name =
      inside_container ? full_name
                       : S(QDir::toNativeSeparators(QFileInfo(Q(full_name)).absoluteFilePath()));
  RecentFilesMenu1.Remember(name);
}

void TForm1::ShowPicture(const TTexturePicture& picture) {
  if (picture.true_colour) {
    Image1.SetPicture(*picture.true_colour, picture.format == TTextureFormat::kArgb1555);
  } else {
    Image1.SetPicture(*picture.bitmap, picture.transparent_index);
  }
}

void TForm1::ShowCels(TOpenedMaterial texture, TTextureFormat format) {
  texture_ = std::move(texture);
  shown_cel_ = 0;
  GroupBox5.ShowTexture(texture_.material->CelsInFile());
  ShowCelFacts(format, 0);
}

void TForm1::ShowCelFacts(TTextureFormat format, int cel) {
  const TMaterial& material = *texture_.material;
  GroupBox5.ShowFacts(format, material.CelProblem(cel).empty()
                                  ? std::optional<std::uint32_t>(material.Cel(cel).mip_count)
                                  : std::nullopt);
}

void TForm1::ShowCel(int cel) {
  const TTexturePicture picture = CelPicture(texture_, {cel, 0}, palette_);
  const bool same_size = QString::number(picture.size.width) == Label10.text() &&
                         QString::number(picture.size.height) == Label12.text();
  const QSize drawn = Image1.size();
  ShowPicture(picture);
  shown_cel_ = cel;
  ShowCelFacts(picture.format, cel);
  if (same_size) {
    // Cels of one size play without touching the sprite boxes or the preview's scale.
    Image1.resize(drawn);
    return;
  }
  Label10.setText(QString::number(picture.size.width));
  Label12.setText(QString::number(picture.size.height));
  ConvertSizes();
  TrackBar1Change();
}

void TForm1::SpinEdit1Change() {
  const int cel = SpinEdit1.value();
  if (!texture_.material || cel == shown_cel_) return;
  try {
    ShowCel(cel);
  } catch (...) {
    // The box names the cel shown.
    GroupBox5.ShowCelNumber(shown_cel_);
    throw;
  }
}

void TForm1::Timer1Timer() {
  if (!texture_.material || !GroupBox5.Animating()) return;
  const int next = shown_cel_ + 1 > GroupBox5.LastCel() ? 0 : shown_cel_ + 1;
  try {
    ShowCel(next);
  } catch (...) {
    // One message, not one every tick.
    GroupBox5.StopAnimation();
    throw;
  }
  GroupBox5.ShowCelNumber(next);
}

void TForm1::ConvertSizes() {
  // The labels are read back: they hold the integers that the open command wrote.
  BaseJkuWidth_ = PixelsToBaseJku(static_cast<std::uint16_t>(Label10.text().toUInt()));
  Label4.setText(Q(JkuText(BaseJkuWidth_)));
  Edit5.setText(Label4.text());
  BaseJkuHeight_ = PixelsToBaseJku(static_cast<std::uint16_t>(Label12.text().toUInt()));
  Label5.setText(Q(JkuText(BaseJkuHeight_)));
  Edit6.setText(Label5.text());
}

void TForm1::TrackBar1Change() {
  const int position = TrackBar1.Position();
  const TSpriteSize width = TrackBarSpriteSize(BaseJkuWidth_, position);
  Edit5.setText(Q(width.JkuText()));
  const TSpriteSize height = TrackBarSpriteSize(BaseJkuHeight_, position);
  Edit6.setText(Q(height.JkuText()));
  Image1.resize(width.PreviewPixels(), height.PreviewPixels());
  Image1.update();
}

TSpriteFields TForm1::SpriteFields() const {
  TSpriteFields fields;
  fields.xoff = S(Edit1.text());
  fields.yoff = S(Edit2.text());
  fields.zoff = S(Edit3.text());
  fields.type = S(Edit4.text());
  fields.width = S(Edit5.text());
  fields.height = S(Edit6.text());
  fields.geo = S(Edit7.text());
  fields.light = S(Edit8.text());
  fields.tex = S(Edit9.text());
  fields.extralight = S(Edit10.text());
  return fields;
}

void TForm1::OfferTextureName(TSaveDialog& dialog, const char* extension) const {
  dialog.FileName = InFolderOf(dialog.FileName, ExportFileName(S(Label14.text()), extension));
}

void TForm1::Button1Click() {
  // The sprite file saved or opened for the texture shown is offered again, to be replaced.
  if (!sprite_of_texture_) OfferTextureName(SaveDialog3, ".spr");
  if (!SaveDialog3.Execute()) return;
  sprite_of_texture_ = true;
  WriteSpriteFile(SaveDialog3.FileName, S(Label14.text()), SpriteFields());
  maketemplate();
}

void TForm1::maketemplate() {
  RichEdit1.setEnabled(true);
  RichEdit1.clear();
  // The box shows each CR LF as one line end.
  RichEdit1.insertPlainText(Q(ThingTemplateText(SaveDialog3.FileName)));
  RichEdit1.selectAll();
  RichEdit1.copy();
  SetStatusText(kTemplateCopiedStatus);
}

void TForm1::SavePreview(TSaveDialog& dialog, const char* extension, TPictureKind kind) {
  const TBitmap8* picture = Image1.Picture();
  const TRgbaImage* true_colour = Image1.TrueColourPicture();
  if (picture == nullptr && true_colour == nullptr) {
    ShowMessage(kNoTextureMessage);
    return;
  }
  OfferTextureName(dialog, extension);
  if (!dialog.Execute()) return;
  // The picture at the texture's own size, whatever size the preview is drawn at, and of the
  // dialog's kind whatever extension the user typed. BMP and JPEG carry no transparency; PNG
  // keeps the colour key, or the alpha of a 16-bit 1555 texture.
  if (picture != nullptr) {
    return SavePicture(*picture, dialog.FileName, kind,
                       kind == TPictureKind::kPng ? Image1.TransparentIndex() : std::nullopt);
  }
  SavePicture(*true_colour, dialog.FileName, kind,
              kind == TPictureKind::kPng && Image1.TrueColourAlpha());
}

void TForm1::BMP1Click() {
  SavePreview(SaveDialog1, ".bmp", TPictureKind::kBmp);
}

void TForm1::JPG1Click() {
  SavePreview(SaveDialog2, ".jpg", TPictureKind::kJpeg);
}

void TForm1::PNG1Click() {
  SavePreview(SaveDialog4, ".png", TPictureKind::kPng);
}

void TForm1::Exit1Click() {
  QCoreApplication::quit();
}

void TForm1::Contents1Click() {
  const QUrl url = HelpPageUrl(kMainWindowHelpContext);
  const std::string page = S(QDir::toNativeSeparators(url.toLocalFile()));
  // Said in any case: a browser asked may still fail out of sight.
  SetStatusText(Q("Help page: " + page));
  if (!OpenExternalDocument(url)) {
    ShowMessage("No program could show the help page. Open it in your browser: " + page);
  }
}

void TForm1::About1Click() {
  ShowMessage(kAboutText);
}

void TForm1::Colormap1Click() {
  GetFileOpen.SetFilter(kColormapFilter);
  const bool chosen = native_file::FileExists(files_.JkResourcePath)
                          ? GetFileOpen.ExecuteIn(files_.JkResourcePath, "misc\\cmp")
                          : GetFileOpen.Execute();
  if (chosen) UseColormap(GetFileOpen.FileName());
}

void TForm1::BuiltinPalette1Click() {
  UseColormap("");
}

void TForm1::UpdatePictureColours() {
  const TPictureColours& colours = colormap_in_use_.Colours(files_, colormap_);
  Panel4.SetAvailable(colours.HasLight());
  palette_ = colours.AtLight(Panel4.Level());
  StatusBar1Light.setText(colours.HasLight() ? QString("Light: %1").arg(Panel4.Level())
                                             : QString());
  StatusBar1Light.setVisible(colours.HasLight());
  const bool readable = colours.readable;
  StatusBar1Colormap.setText(readable && !colormap_.empty() ? Q(ExtractCompoundName(colormap_))
                                                            : kBuiltinPaletteText);
  // Told once: the textures opened afterwards are coloured alike without a word, until the file
  // can be read again.
  const bool tell = !readable && !colormap_warned_;
  colormap_warned_ = !readable;
  if (tell) {
    const std::string warning = "Cannot read the colormap " + colormap_ + ": " + colours.problem +
                                ". The built-in palette is used.";
    ReportMessage(TMessageKind::kWarning, warning);
    ShowWarningMessage(warning);
  }
}

void TForm1::TrackBar2Change() {
  UpdatePictureColours();
  Image1.SetColours(palette_);
  // The browser's thumbnails show the textures as this window shows them.
  if (TextureBrowser1) TextureBrowser1->SetPalette(palette_);
}

void TForm1::UseColormap(const std::string& colormap) {
  const TPictureColours& colours = colormap_in_use_.Colours(files_, colormap);
  if (!colours.readable) {
    throw Exception("Cannot read the colormap " + colormap + ": " + colours.problem);
  }
  colormap_ = colormap;
  StoreColormapSetting(colormap_);
  UpdatePictureColours();
  Image1.SetColours(palette_);
  if (TextureBrowser1) TextureBrowser1->SetPalette(palette_);
}
