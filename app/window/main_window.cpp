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

#include "app/settings/colormap_setting.h"
#include "app/window/help_page.h"
#include "app/window/standing_figure.h"
#include "imaging/palette.h"
#include "imaging/picture_export.h"
#include "imaging/texture_picture.h"
#include "messages/message_report.h"
#include "platform/errors.h"
#include "platform/native_file.h"
#include "platform/qt/guarded_call.h"
#include "platform/qt/message_dialogs.h"
#include "platform/qt/modal_seam.h"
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
      GroupBox4(&Panel1),
      RichEdit1(&GroupBox4),
      GroupBox5(&Panel1),
      StatusBar1(this),
      StatusBar1Text(&StatusBar1),
      StatusBar1Colormap(&StatusBar1),
      MainMenu1(this),
      GetFileOpen(this),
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
  SaveMATas1.setTitle("Save MAT as");
  Name(SaveMATas1, "SaveMATas1");
  item(BMP1, "BMP1", "BMP");
  item(JPG1, "JPG1", "JPG");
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
  File1.addSeparator();
  SaveMATas1.addAction(&BMP1);
  SaveMATas1.addAction(&JPG1);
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
  Panel3.setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Panel3.setLineWidth(2);
  Panel3.setAutoFillBackground(true);
  QPalette white = Panel3.palette();
  white.setColor(QPalette::Window, Qt::white);
  Panel3.setPalette(white);
  Name(Image1, "Image1");
  Image1.setGeometry(2, 2, 0, 0);
  Name(Image2, "Image2");
  Image2.setGeometry(353 - 25 - 6, 15 + 312 - 65, 25, 65);
  Image2.setPixmap(StandingFigure());
  Image2.setAlignment(Qt::AlignCenter);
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
  Name(StatusBar1Colormap, "StatusBar1Colormap");
  StatusBar1.addPermanentWidget(&StatusBar1Colormap);
}

void TForm1::CreateDialogs() {
  OpenDialog1.Filter = "JK/MotS Textures|*.mat";
  SaveDialog1.Filter = "Bitmap|*.bmp";
  SaveDialog2.Filter = "JPG|*.jpg";
  SaveDialog3.Filter = "Jedi Knight Sprite|*.spr";
  SaveDialog3.FileName = "tallowmere.spr";
}

void TForm1::ConnectHandlers() {
  connect(&OpenMAT1, &QAction::triggered, this, Guarded([this] { OpenMAT1Click(); }));
  connect(&BMP1, &QAction::triggered, this, Guarded([this] { BMP1Click(); }));
  connect(&JPG1, &QAction::triggered, this, Guarded([this] { JPG1Click(); }));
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

void TForm1::FormShow() {
  SetStatusText(kLoadMatStatus);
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
  TWholeTexture texture = OpenWholeTexture(files_, name);
  const TTexturePicture picture = FirstPicture(texture, palette_);
  Label14.setText(Q(name));
  // The preview takes its own copy and the texture's size, whatever the track bar's position.
  ShowPicture(picture);
  Label10.setText(QString::number(picture.size.width));
  Label12.setText(QString::number(picture.size.height));
  ConvertSizes();
  Button1.setEnabled(true);
  TrackBar1.setEnabled(true);
  Save1.setEnabled(true);
  ShowCels(std::move(texture.material), picture.format);
  RememberRecentFile(picture.full_name);
  // Shown all the same, index 0 where the file ends: say so once it is there to see.
  if (!picture.cut_short.empty()) ShowWarningMessage(picture.cut_short);
}

void TForm1::FormDragDrop(const std::string& name) {
  OpenMAT(name);
}

bool TForm1::TakeMatDrop(QEvent* event) {
  auto* drag = static_cast<QDropEvent*>(event);
  const std::string name = DroppedMatFile(*drag->mimeData());
  if (name.empty()) return false;
  drag->acceptProposedAction();
  if (event->type() != QEvent::Drop) return true;
  // Opened once the drop is over: a message box must not hold the program the file came from.
  QMetaObject::invokeMethod(
      this, [this, name] { RunGuarded([&] { FormDragDrop(name); }); }, Qt::QueuedConnection);
  return true;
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
    Image1.SetPicture(*picture.true_colour);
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

void TForm1::Button1Click() {
  if (!SaveDialog3.Execute()) return;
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
  dialog.FileName = ExportFileName(S(Label14.text()), extension);
  if (!dialog.Execute()) return;
  // The picture at the texture's own size, whatever size the preview is drawn at, and of the
  // dialog's kind whatever extension the user typed. BMP and JPEG carry no transparency.
  if (picture != nullptr) return SavePicture(*picture, dialog.FileName, kind);
  SavePicture(*true_colour, dialog.FileName, kind, false);
}

void TForm1::BMP1Click() {
  SavePreview(SaveDialog1, ".bmp", TPictureKind::kBmp);
}

void TForm1::JPG1Click() {
  SavePreview(SaveDialog2, ".jpg", TPictureKind::kJpeg);
}

void TForm1::Exit1Click() {
  QCoreApplication::quit();
}

void TForm1::Contents1Click() {
  OpenExternalDocument(HelpPageUrl(kMainWindowHelpContext));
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
  palette_ = colours.palette;
  const bool readable = colours.readable;
  StatusBar1Colormap.setText(readable && !colormap_.empty() ? Q(ExtractCompoundName(colormap_))
                                                            : kBuiltinPaletteText);
  if (!readable) {
    const std::string warning = "Cannot read the colormap " + colormap_ + ": " + colours.problem +
                                ". The built-in palette is used.";
    ReportMessage(TMessageKind::kWarning, warning);
    ShowWarningMessage(warning);
  }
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
}
