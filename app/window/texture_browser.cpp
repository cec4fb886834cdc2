/*
 * Builds the texture browser window and wires each control's signal to its handler. Each new
 * source gets a fresh TTextureModel that lists every texture there and filters them itself; the
 * model asks back through ScreenRows which rows are on screen. An export copies the selected rows'
 * jobs into a TExportRun, whose own thread runs them. ExportTimer polls the run's atomic counters
 * on the GUI thread, joins the thread once it reports finished and shows a summary. The destructor
 * cancels and joins a run still going, since the thread uses this browser's files_.
 */
#include "app/window/texture_browser.h"

#include <QItemSelectionModel>
#include <QLocale>
#include <QSignalBlocker>
#include <algorithm>

#include "batch/job_runner.h"
#include "batch/texture_conversion.h"
#include "platform/native_file.h"
#include "platform/native_path.h"
#include "platform/qt/guarded_call.h"
#include "platform/qt/message_dialogs.h"

namespace {

// Converts through QString::fromStdString, which reads the bytes as UTF-8.
QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

// Formats through the English locale, so the digits are grouped by commas whatever the system's
// locale: 2014 gives "2,014".
std::string Grouped(std::size_t number) {
  return QLocale(QLocale::English).toString(static_cast<qulonglong>(number)).toStdString();
}

struct PictureChoice {
  const char* text;
  const char* extension;
};
// Listed in CBFormat's order, so the combo box's index picks the entry: text names the format in
// the summary, and extension ends each exported file's name.
constexpr PictureChoice kPictureChoices[] = {{"PNG", ".png"}, {"BMP", ".bmp"}, {"JPEG", ".jpg"}};

// At most this many failures are named in the summary; the rest are counted.
constexpr std::size_t kFailuresNamed = 10;

}  // namespace

// The word follows total alone: a shown of 0 with a total of 1 gives "0 of 1 texture".
std::string TextureCountText(std::size_t shown, std::size_t total) {
  const std::string all = Grouped(total) + (total == 1 ? " texture" : " textures");
  return shown == total ? all : Grouped(shown) + " of " + all;
}

// An export under way: its jobs run on worker threads started from a thread of its own, so that
// the window goes on while they run.
struct TTextureBrowser::TExportRun {
  // Copies of the selected rows' jobs; the worker writes each one's outcome into it, and that
  // outcome is read back only after the thread is joined.
  std::vector<TTextureJob> jobs;
  std::string folder;
  std::string format;
  // Set by BNCancelClick or the destructor; RunJobs watches it through a pointer.
  std::atomic<bool> cancel{false};
  // Jobs finished so far, stored by the progress callback and shown by the timer.
  std::atomic<std::size_t> done{0};
  // The thread's last step, so a join made after the timer sees it does not hold up the window for
  // long.
  std::atomic<bool> finished{false};
  std::thread thread;
};

// Qt::Window makes this a window of its own even with a parent. The controls are built and
// connected before UpdateSourceButtons and UpdateCount set them; with no model yet, the count
// reads "No source chosen".
TTextureBrowser::TTextureBrowser(TGameFiles& files, const TPalette& palette, OpenHandler open,
                                 QWidget* parent)
    : QWidget(parent, Qt::Window), files_(files), palette_(palette), open_(std::move(open)) {
  setObjectName("TextureBrowser");
  setWindowTitle("Browse Textures");
  resize(900, 640);
  CreateControls();
  ConnectHandlers();
  UpdateSourceButtons();
  UpdateCount();
}

// The thread captures this and reads files_, so it is joined here before the members go.
TTextureBrowser::~TTextureBrowser() {
  if (export_) {
    export_->cancel = true;
    export_->thread.join();
  }
}

void TTextureBrowser::CreateControls() {
  const auto name = [](QObject& object, const char* text) { object.setObjectName(text); };
  name(BNJK, "BNJK");
  BNJK.setText("Jedi Knight");
  BNJK.setCheckable(true);
  name(BNMOTS, "BNMOTS");
  BNMOTS.setText("MotS");
  BNMOTS.setCheckable(true);
  name(BNSource, "BNSource");
  BNSource.setText("Source...");
  name(SourceMenu, "SourceMenu");
  name(ContainerSource1, "ContainerSource1");
  ContainerSource1.setText("&Container...");
  name(FolderSource1, "FolderSource1");
  FolderSource1.setText("&Folder...");
  SourceMenu.addAction(&ContainerSource1);
  SourceMenu.addAction(&FolderSource1);
  BNSource.setMenu(&SourceMenu);
  name(LBSource, "LBSource");
  // Plain text, so a path holding markup characters shows as typed.
  LBSource.setTextFormat(Qt::PlainText);
  LBSource.setTextInteractionFlags(Qt::TextSelectableByMouse);

  name(EBFilter, "EBFilter");
  EBFilter.setPlaceholderText("*door*;*gate*");
  EBFilter.setClearButtonEnabled(true);
  EBFilter.setToolTip(
      "Masks as the tools take them: * any run of characters, ? one character, ; "
      "between patterns; a pattern without either finds the names that hold it");
  name(CBFolder, "CBFolder");
  CBFolder.setSizeAdjustPolicy(QComboBox::AdjustToContents);
  name(TBSize, "TBSize");
  TBSize.setOrientation(Qt::Horizontal);
  TBSize.setRange(kThumbnailSideMin, kThumbnailSideMax);
  TBSize.setSingleStep(8);
  TBSize.setPageStep(32);
  TBSize.setValue(kThumbnailSideStart);
  TBSize.setFixedWidth(160);
  TBSize.setToolTip("Thumbnail size");

  name(LVTextures, "LVTextures");
  LVTextures.setViewMode(QListView::IconMode);
  LVTextures.setMovement(QListView::Static);
  LVTextures.setResizeMode(QListView::Adjust);
  LVTextures.setUniformItemSizes(true);
  LVTextures.setSelectionMode(QAbstractItemView::ExtendedSelection);
  LVTextures.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  LVTextures.setMouseTracking(true);
  LVTextures.setItemDelegate(&delegate_);
  // The cell size comes from the thumbnail side and the font, leaving room for the thumbnail and
  // its label; TBSizeChange sets it again for each new side.
  LVTextures.setGridSize(TThumbnailDelegate::CellSize(kThumbnailSideStart, fontMetrics()));

  name(LBCount, "LBCount");
  name(PBExport, "PBExport");
  // Hidden until an export runs, when they take LBCount's place.
  PBExport.setVisible(false);
  name(BNCancel, "BNCancel");
  BNCancel.setText("Cancel");
  BNCancel.setVisible(false);
  name(CBFormat, "CBFormat");
  for (const PictureChoice& choice : kPictureChoices) CBFormat.addItem(choice.text);
  CBFormat.setToolTip("The kind of picture Export Selected writes");
  name(BNExport, "BNExport");
  BNExport.setText("Export Selected...");
  name(ExportTimer, "ExportTimer");
  // At 100 ms, the progress bar refreshes ten times a second while an export runs.
  ExportTimer.setInterval(100);

  OpenDialog1.Filter = kContainerFilter;
  OpenDialog1.MustExist = true;
  OpenDialog1.Title = "Browse a Container";
  FolderDialog1.Title = "Browse a Folder";
  FolderDialog2.Title = "Export Selected Textures into";

  LBFilter.setText("Filter");
  LBFolder.setText("Folder");
  LBSize.setText("Size");
  Layout2.addWidget(&BNJK);
  Layout2.addWidget(&BNMOTS);
  Layout2.addWidget(&BNSource);
  // Stretch 1 gives the spare width to the source label, the filter box and the count or progress
  // bar, and the spare height to the list.
  Layout2.addWidget(&LBSource, 1);
  Layout3.addWidget(&LBFilter);
  Layout3.addWidget(&EBFilter, 1);
  Layout3.addWidget(&LBFolder);
  Layout3.addWidget(&CBFolder);
  Layout3.addWidget(&LBSize);
  Layout3.addWidget(&TBSize);
  Layout4.addWidget(&LBCount, 1);
  Layout4.addWidget(&PBExport, 1);
  Layout4.addWidget(&BNCancel);
  Layout4.addWidget(&CBFormat);
  Layout4.addWidget(&BNExport);
  Layout1.addLayout(&Layout2);
  Layout1.addLayout(&Layout3);
  Layout1.addWidget(&LVTextures, 1);
  Layout1.addLayout(&Layout4);
  setLayout(&Layout1);
}

void TTextureBrowser::ConnectHandlers() {
  connect(&BNJK, &QPushButton::clicked, this, Guarded([this] { BNJKClick(); }));
  connect(&BNMOTS, &QPushButton::clicked, this, Guarded([this] { BNMOTSClick(); }));
  connect(&ContainerSource1, &QAction::triggered, this,
          Guarded([this] { ContainerSource1Click(); }));
  connect(&FolderSource1, &QAction::triggered, this, Guarded([this] { FolderSource1Click(); }));
  connect(&EBFilter, &QLineEdit::textChanged, this, Guarded([this] { EBFilterChange(); }));
  connect(&CBFolder, &QComboBox::currentIndexChanged, this, Guarded([this] { CBFolderChange(); }));
  connect(&TBSize, &QSlider::valueChanged, this, Guarded([this] { TBSizeChange(); }));
  // activated passes an index, so this handler calls RunGuarded with a lambda that captures the
  // index by reference, instead of going through Guarded like the others.
  connect(&LVTextures, &QListView::activated, this,
          [this](const QModelIndex& index) { RunGuarded([&] { LVTexturesActivate(index); }); });
  connect(&BNExport, &QPushButton::clicked, this, Guarded([this] { BNExportClick(); }));
  connect(&BNCancel, &QPushButton::clicked, this, Guarded([this] { BNCancelClick(); }));
  connect(&ExportTimer, &QTimer::timeout, this, Guarded([this] { ExportTimerTimer(); }));
}

// ListTextures reads the source first with the mask "*", so the model holds every texture and
// filters them itself. If it throws, nothing here has changed yet and the old textures stay shown.
// The new model starts from the slider's side, the colormap and the filter text already typed;
// FillFolders then puts the folder choice back to "All folders" without signalling.
void TTextureBrowser::SetSource(const std::string& source) {
  TWildCardMask all;
  all.SetMask("*");
  TTextureList list = ListTextures(files_, source, all);
  auto model = std::make_unique<TTextureModel>(files_, std::move(list), TBSize.value(), palette_);
  model->SetScreenRows([this] { return ScreenRows(); });
  model->SetFilter(EBFilter.text().toStdString());
  // The view lets go of the old model (and its selection) first; its thumbnails still being
  // decoded are dropped.
  QItemSelectionModel* old_selection = LVTextures.selectionModel();
  LVTextures.setModel(model.get());
  // setModel gives the view a new selection model and does not delete the old one, so the old one
  // is freed here once the event loop comes back to it.
  if (old_selection != nullptr) old_selection->deleteLater();
  // Replaced only after the view holds the new model, so the old model is destroyed when the view
  // no longer points to it.
  model_ = std::move(model);
  source_ = source;
  LBSource.setText(Q(source));
  setWindowTitle(Q("Browse Textures - " + source));
  FillFolders();
  UpdateSourceButtons();
  UpdateCount();
}

void TTextureBrowser::ShowDefaultSource() {
  // Once a source is set, calling this again keeps it.
  if (!source_.empty()) return;
  // An unset or missing Jedi Knight container falls through to the menu.
  if (!files_.JkResourcePath.empty() && native_file::FileExists(files_.JkResourcePath)) {
    SetSource(files_.JkResourcePath);
    return;
  }
  // The menu opens beside its button; the user picks a container or a folder.
  SourceMenu.popup(BNSource.mapToGlobal(QPoint(0, BNSource.height())));
}

void TTextureBrowser::SetPalette(const TPalette& palette) {
  palette_ = palette;
  if (model_) model_->SetPalette(palette_);
}

// Samples the viewport rather than computing rows from the layout: one point at the middle of each
// column, on lines a cell height apart from the top, plus the bottom line. With a viewport 300
// high and cells 128 high, the lines are 0, 128, 256 and 299. Points over no item are skipped, and
// -1 remains when no point hits one.
std::pair<int, int> TTextureBrowser::ScreenRows() const {
  int first = -1;
  int last = -1;
  const QSize cell = LVTextures.gridSize();
  const QRect shown = LVTextures.viewport()->rect();
  if (cell.isEmpty() || shown.isEmpty()) return {first, last};
  // A point in each place of the grid that shows, the rows cut by the edges included.
  std::vector<int> lines;
  for (int y = 0; y < shown.height(); y += cell.height()) lines.push_back(y);
  lines.push_back(shown.height() - 1);
  for (const int y : lines) {
    for (int x = cell.width() / 2; x < shown.width(); x += cell.width()) {
      const QModelIndex index = LVTextures.indexAt(QPoint(x, y));
      if (!index.isValid()) continue;
      first = first < 0 ? index.row() : std::min(first, index.row());
      last = std::max(last, index.row());
    }
  }
  return {first, last};
}

bool TTextureBrowser::ScreenShown() const {
  if (!model_) return true;
  const auto [first, last] = ScreenRows();
  // With no rows on screen both ends are -1 and the loop does not run, so the screen counts as
  // shown.
  for (int row = std::max(first, 0); row <= last; ++row) {
    if (!model_->ThumbnailDone(row)) return false;
  }
  return true;
}

void TTextureBrowser::UpdateSourceButtons() {
  BNJK.setEnabled(!files_.JkResourcePath.empty());
  BNJK.setToolTip(Q(files_.JkResourcePath));
  // A button is checked only when it names the source shown; the emptiness test keeps it unchecked
  // when nothing is shown and its path is empty too.
  BNJK.setChecked(!source_.empty() && source_ == files_.JkResourcePath);
  BNMOTS.setEnabled(!files_.MotsResourcePath.empty());
  BNMOTS.setToolTip(Q(files_.MotsResourcePath));
  BNMOTS.setChecked(!source_.empty() && source_ == files_.MotsResourcePath);
}

void TTextureBrowser::UpdateCount() {
  if (!model_) {
    LBCount.setText("No source chosen");
    return;
  }
  // The rows left by the filter and the folder choice, out of all the source's textures.
  LBCount.setText(
      Q(TextureCountText(static_cast<std::size_t>(model_->rowCount()), model_->TextureCount())));
}

void TTextureBrowser::FillFolders() {
  // Signals are blocked, so clearing and refilling the box calls no CBFolderChange while it is
  // half filled.
  const QSignalBlocker blocker(CBFolder);
  CBFolder.clear();
  CBFolder.addItem("All folders");
  for (const std::string& folder : model_->Folders()) {
    // Each item's data is the folder as the model holds it; textures outside any folder have the
    // empty folder, shown as "(top level)". "All folders" carries no data.
    CBFolder.addItem(folder.empty() ? QString("(top level)") : Q(folder), Q(folder));
  }
  CBFolder.setCurrentIndex(0);
}

// The checkable button toggles itself on a click; resetting it from source_ before SetSource also
// leaves it right when SetSource throws.
void TTextureBrowser::BNJKClick() {
  UpdateSourceButtons();  // a click must not leave the button checked for another source
  SetSource(files_.JkResourcePath);
}

void TTextureBrowser::BNMOTSClick() {
  UpdateSourceButtons();
  SetSource(files_.MotsResourcePath);
}

void TTextureBrowser::ContainerSource1Click() {
  // A cancelled dialog leaves the source as it is.
  if (!OpenDialog1.Execute()) return;
  SetSource(OpenDialog1.FileName);
}

void TTextureBrowser::FolderSource1Click() {
  if (!FolderDialog1.Execute()) return;
  SetSource(FolderDialog1.FileName);
}

void TTextureBrowser::EBFilterChange() {
  if (!model_) return;
  model_->SetFilter(EBFilter.text().toStdString());
  UpdateCount();
}

void TTextureBrowser::CBFolderChange() {
  if (!model_) return;
  // Index 0 ("All folders"), or -1 for an empty box, means no folder. Any other index passes its
  // item's data, so "(top level)" passes an empty string, which matches only the textures outside
  // any folder.
  const int index = CBFolder.currentIndex();
  model_->SetFolder(
      index <= 0 ? std::nullopt
                 : std::optional<std::string>(CBFolder.itemData(index).toString().toStdString()));
  UpdateCount();
}

void TTextureBrowser::TBSizeChange() {
  // The grid changes even with no model, so the next source starts at this size; the model's new
  // side makes every thumbnail it holds stale.
  LVTextures.setGridSize(TThumbnailDelegate::CellSize(TBSize.value(), fontMetrics()));
  if (model_) model_->SetThumbnailSide(TBSize.value());
}

void TTextureBrowser::LVTexturesActivate(const QModelIndex& index) {
  if (!model_ || !index.isValid()) return;
  open_(model_->FullName(index.row()));
}

void TTextureBrowser::BNExportClick() {
  // One export at a time: a click while one runs does nothing.
  if (export_) return;
  std::vector<int> rows;
  if (model_) {
    for (const QModelIndex& index : LVTextures.selectionModel()->selectedIndexes()) {
      rows.push_back(index.row());
    }
  }
  if (rows.empty()) {
    ShowMessage(kNothingSelectedMessage);
    return;
  }
  // A cancelled folder dialog starts nothing.
  if (!FolderDialog2.Execute()) return;
  // Sorted, so the jobs follow the list's order rather than the order of selecting.
  std::sort(rows.begin(), rows.end());
  // An index of -1, with no kind chosen, falls back to the first kind.
  const PictureChoice& choice = kPictureChoices[std::max(0, CBFormat.currentIndex())];
  auto run = std::make_unique<TExportRun>();
  run->folder = FolderDialog2.FileName;
  run->format = choice.text;
  // The jobs are copies, so the model may be replaced while the export runs.
  for (const int row : rows) run->jobs.push_back(model_->Texture(row));
  // Targets and their folders are set up here on the GUI thread, before the worker starts.
  AssignTargets(run->jobs, NativePath(run->folder), choice.extension);
  MakeFolders(run->jobs);

  PBExport.setRange(0, static_cast<int>(run->jobs.size()));
  PBExport.setValue(0);
  PBExport.setVisible(true);
  BNCancel.setVisible(true);
  BNCancel.setEnabled(true);
  // The progress bar takes the count's place, and Export stays disabled until the summary.
  LBCount.setVisible(false);
  BNExport.setEnabled(false);
  // The run lives on the heap, so this reference stays valid when the unique_ptr moves into
  // export_.
  TExportRun& shared = *run;
  // The lambda keeps its own container and palette values, so a source or colormap picked during
  // the export does not reach it; files_ is reached through this.
  run->thread = std::thread([this, &shared, container = model_->Container(), palette = palette_] {
    TJobRun job_run;
    job_run.cancel = &shared.cancel;
    // Only the number done is kept; the total is the job count already set as PBExport's range.
    job_run.progress = [&shared](std::size_t done, std::size_t) { shared.done = done; };
    RunJobs(
        shared.jobs,
        [&](TTextureJob& job) { ConvertTexture(job, files_, container, palette, false); }, job_run);
    shared.finished = true;
  });
  export_ = std::move(run);
  ExportTimer.start();
}

void TTextureBrowser::BNCancelClick() {
  // Cancel only raises the flag; the timer still joins the thread and reports what was written.
  // The button is disabled so it is pressed once.
  if (!export_) return;
  export_->cancel = true;
  BNCancel.setEnabled(false);
}

void TTextureBrowser::ExportTimerTimer() {
  if (!export_) return;
  // Updated at every tick, finished or not, so the bar shows the last count before it hides.
  PBExport.setValue(static_cast<int>(export_->done.load()));
  if (!export_->finished) return;
  ExportTimer.stop();
  export_->thread.join();
  // Moved out, so Exporting() is false from here on and the run is freed when this returns, after
  // its jobs are read.
  const std::unique_ptr<TExportRun> run = std::move(export_);
  PBExport.setVisible(false);
  BNCancel.setVisible(false);
  LBCount.setVisible(true);
  BNExport.setEnabled(true);

  std::size_t written = 0;
  bool cancelled = false;
  std::vector<std::string> failures;
  // Each job counts once: cancelled, failed with its error, or written. With 5 jobs, 1 failed and
  // 1 cancelled, the summary begins "Export cancelled: 3 of 5 textures exported to" the folder,
  // then names the failure.
  for (const TTextureJob& job : run->jobs) {
    if (job.cancelled) {
      cancelled = true;
    } else if (!job.error.empty()) {
      failures.push_back(job.name + ": " + job.error);
    } else {
      ++written;
    }
  }
  const std::size_t total = run->jobs.size();
  std::string text =
      (written == total ? Grouped(total) : Grouped(written) + " of " + Grouped(total)) +
      (total == 1 ? " texture" : " textures") + " exported to " + run->folder + " as " +
      run->format + ".";
  if (cancelled) text = "Export cancelled: " + text;
  if (!failures.empty()) {
    // Lines are separated by \r\n.
    text += "\r\n\r\n" + Grouped(failures.size()) + " failed:";
    // With 13 failures, the first ten are named and the list ends with "... and 3 more".
    for (std::size_t i = 0; i < std::min(failures.size(), kFailuresNamed); ++i) {
      text += "\r\n" + failures[i];
    }
    if (failures.size() > kFailuresNamed) {
      text += "\r\n... and " + Grouped(failures.size() - kFailuresNamed) + " more";
    }
  }
  ShowMessage(text);
}
