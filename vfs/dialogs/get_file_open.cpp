/*
 * Lets the user pick a file either on disk or inside a resource container. Execute runs OpenDialog
 * first, returns a plain file's path at once, and for a container opens it through OpenContainer
 * and runs this dialog modally over it. ExecuteIn skips OpenDialog and starts at a given folder.
 * While the dialog runs, container_, current_dir_ and lister_ (which fills DirList from the
 * container) move together. Every way out goes through CloseContainer, which empties DirList
 * before the container goes. Key presses on DirList and EBFname reach FormKeyDown through
 * eventFilter before the controls handle them.
 */
#include "vfs/dialogs/get_file_open.h"

#include <QKeyEvent>
#include <QStyle>

#include "platform/qt/guarded_call.h"
#include "platform/qt/modal_seam.h"
#include "vfs/container_cache.h"
#include "vfs/open_container.h"

namespace {

// The filter box starts with this single pair until SetFilter replaces it, so the list first uses
// the mask "*".
constexpr const char* kAllFilesFilter = "All files (*.*)|*";
// The result with which BNDisk ends the dialog.
constexpr int kDiskFileResult = 2;

}  // namespace

// lister_ is built on DirList, which is declared before it in the class and so already exists
// here.
TGetFileOpen::TGetFileOpen(QWidget* parent)
    : QDialog(parent),
      LBContainer(this),
      LBFileSize(this),
      DirList(this),
      EBFname(this),
      CBFilter(this),
      BNOpen(this),
      BNCancel(this),
      BNDirUp(this),
      BNDisk(this),
      lister_(DirList) {
  setObjectName("GetFileOpen");
  setWindowTitle("Open File inside ");
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(528, 348);

  LBContainer.setObjectName("LBContainer");
  LBContainer.setGeometry(128, 8, 392, 16);
  // The caption's buddy is DirList, so its & shortcut moves focus to the list.
  AddCaption("&Container file:", DirList, 8, 8, 116);
  LBFileSize.setObjectName("LBFileSize");
  LBFileSize.setGeometry(128, 30, 120, 16);
  LBFileSize.clear();
  AddCaption("&Current file size:", DirList, 8, 30, 116);
  BNDirUp.setObjectName("BNDirUp");
  BNDirUp.setGeometry(497, 52, 23, 22);
  BNDirUp.setIcon(style()->standardIcon(QStyle::SP_FileDialogToParent));
  BNDirUp.setToolTip("Return to parent directory");
  DirList.setObjectName("DirList");
  DirList.setGeometry(8, 52, 489, 217);
  EBFname.setObjectName("EBFname");
  EBFname.setGeometry(96, 280, 320, 22);
  AddCaption("&File Name:", EBFname, 8, 283, 84);
  CBFilter.setObjectName("CBFilter");
  CBFilter.setGeometry(96, 312, 320, 22);
  AddCaption("&File Type:", CBFilter, 8, 315, 84);
  // Starts the box on all files.
  CBFilter.SetFilter(kAllFilesFilter);
  BNOpen.setObjectName("BNOpen");
  BNOpen.setText("&Open");
  BNOpen.setGeometry(440, 279, 80, 25);
  // Open is the default button, so Enter in the name box clicks it; the other buttons lose
  // autoDefault so having focus does not make them the default.
  BNOpen.setDefault(true);
  BNCancel.setObjectName("BNCancel");
  BNCancel.setText("&Cancel");
  BNCancel.setGeometry(440, 311, 80, 25);
  BNCancel.setAutoDefault(false);
  BNDirUp.setAutoRaise(true);
  BNDisk.setObjectName("BNDisk");
  BNDisk.setText("&Disk file...");
  BNDisk.setToolTip("Choose a file on disk or another container instead");
  BNDisk.setGeometry(392, 26, 105, 24);
  BNDisk.setAutoDefault(false);
  // Hidden by default; only ExecuteIn shows it, for the length of its modal run.
  BNDisk.hide();

  OpenDialog.Title = "Open File";
  OpenDialog.MustExist = true;

  connect(&EBFname, &QLineEdit::textChanged, this, Guarded([this] { EBFnameChange(); }));
  connect(&BNOpen, &QPushButton::clicked, this, Guarded([this] { BNOpenClick(); }));
  connect(&BNCancel, &QPushButton::clicked, this, &QDialog::reject);
  // activated fires only on a user's choice, not on setCurrentIndex, so Execute setting the box
  // does not refill the list.
  connect(&CBFilter, &QComboBox::activated, this, Guarded([this] { CBFilterChange(); }));
  // The handlers work on the current item: the one clicked.
  connect(&DirList, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    DirList.setCurrentItem(item);
    RunGuarded([this] { DirListClick(); });
  });
  connect(&DirList, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    DirList.setCurrentItem(item);
    RunGuarded([this] { DirListDblClick(); });
  });
  connect(&BNDirUp, &QToolButton::clicked, this, Guarded([this] { BNDirUpClick(); }));
  connect(&BNDisk, &QPushButton::clicked, this, Guarded([this] { BNDiskClick(); }));
  // The form sees key presses before its controls do.
  DirList.installEventFilter(this);
  EBFname.installEventFilter(this);
  FormCreate();
}

TGetFileOpen::~TGetFileOpen() {
  CloseContainer();
}

// captions_ keeps each label for the dialog's lifetime; setBuddy ties the label's & shortcut to
// the control.
void TGetFileOpen::AddCaption(const QString& text, QWidget& buddy, int left, int top, int width) {
  auto caption = std::make_unique<QLabel>(text, this);
  caption->setGeometry(left, top, width, 16);
  caption->setBuddy(&buddy);
  captions_.push_back(std::move(caption));
}

void TGetFileOpen::FormCreate() {
  lister_.SetContainer(nullptr);
}

void TGetFileOpen::SetFilter(const std::string& filter) {
  OpenDialog.Filter = filter;
  // Zero leaves the open-file dialog with no filter index chosen, as the tests expect in its
  // request.
  OpenDialog.FilterIndex = 0;
  CBFilter.SetFilter(filter);
}

// The old container is closed before the new one is opened, and current_dir_ is cleared because a
// fresh container starts at its top folder; SetContainer must come before FillList, which does
// nothing without a container.
void TGetFileOpen::OpenContainerView(const std::string& path) {
  setWindowTitle(QString::fromStdString("Files inside " + path));
  CloseContainer();
  container_ = OpenContainer(path);
  current_dir_.clear();
  lister_.SetContainer(container_.get());
  lister_.FillList(CBFilter.Mask());
  LBContainer.setText(QString::fromStdString(path));
  LBFileSize.clear();
}

bool TGetFileOpen::Execute() {
  for (;;) {
    current_dir_.clear();
    const bool chosen = OpenDialog.Execute();
    // FilterIndex counts from 1, so index k selects box item k-1; it is applied before the cancel
    // check, so even a cancelled open-file dialog carries its choice over.
    if (OpenDialog.FilterIndex >= 1 && OpenDialog.FilterIndex <= CBFilter.count()) {
      CBFilter.setCurrentIndex(OpenDialog.FilterIndex - 1);
    }
    if (!chosen) return false;
    const std::string path = OpenDialog.FileName;
    if (!IsContainerFile(path)) {
      file_name_ = path;
      return true;
    }
    OpenContainerView(path);
    EBFname.clear();
    // Rejecting the browse dialog falls through to the cleanup below and loops back to the
    // open-file dialog.
    if (RunModalDialog(*this) == QDialog::Accepted) {
      TakeChoice(path);
      return true;
    }
    CloseContainer();
    current_dir_.clear();
    lister_.SetContainer(nullptr);
  }
}

bool TGetFileOpen::ExecuteIn(const std::string& path, const std::string& folder) {
  OpenContainerView(path);
  // A folder the container lacks leaves the list at the top.
  if (!folder.empty()) EnterFolder(folder);
  EBFname.clear();
  BNDisk.show();
  const int result = RunModalDialog(*this);
  BNDisk.hide();
  if (result == QDialog::Accepted) {
    TakeChoice(path);
    return true;
  }
  CloseContainer();
  current_dir_.clear();
  lister_.SetContainer(nullptr);
  // Only the BNDisk result goes on to Execute; Cancel returns false.
  return result == kDiskFileResult && Execute();
}

// For "res.gob", folder "sub" and name "c.cmp" this gives "res.gob>sub\c.cmp"; at the top it gives
// "res.gob>c.cmp".
void TGetFileOpen::TakeChoice(const std::string& path) {
  const std::string name = TContainerLister::StoredName(EBFname.text());
  file_name_ = current_dir_.empty() ? path + ">" + name : path + ">" + current_dir_ + "\\" + name;
  // The lister lets go of the container before CloseContainer frees it.
  lister_.SetContainer(nullptr);
  CloseContainer();
  current_dir_.clear();
}

void TGetFileOpen::CloseContainer() {
  if (!container_) return;
  // The items point into the container's directory: they go with it.
  DirList.clear();
  FreeIfUnpinned(container_);
  container_.reset();
}

bool TGetFileOpen::EnterFolder(const std::string& folder) {
  if (!container_ || !container_->ChangeDir(folder)) return false;
  // On failure the list and current_dir_ stay as they were.
  current_dir_ = container_->CurrentDir();  // a folder typed with "/" as the container names it
  lister_.FillList(CBFilter.Mask());
  EBFname.clear();
  return true;
}

// Rounds up to whole kilobytes: 1500 gives (1500+1023)/1024 = 2, "2Kb"; 3000 gives "3Kb"; 2048
// gives "2Kb"; a negative size counts as 0, "0Kb".
QString TGetFileOpen::SizeText(const TFileInfo* info) {
  if (info == nullptr) return {};
  const std::int64_t size = info->Size();
  return QString::number((std::max<std::int64_t>(size, 0) + 1023) / 1024) + "Kb";
}

// Backspace goes up from anywhere but the name box, where it still edits text; Enter acts only on
// a list item that has focus and a current item, and acts like a double-click on it.
bool TGetFileOpen::FormKeyDown(int key) {
  const bool in_list = DirList.hasFocus();
  if (key == Qt::Key_Backspace && !EBFname.hasFocus()) {
    BNDirUpClick();
    return true;
  }
  if ((key == Qt::Key_Return || key == Qt::Key_Enter) && in_list &&
      DirList.currentItem() != nullptr) {
    DirListDblClick();
    return true;
  }
  return false;
}

bool TGetFileOpen::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    bool used = false;
    // Only a key FormKeyDown used is swallowed; every other event goes on to the base filter.
    RunGuarded([&] { used = FormKeyDown(key); });
    if (used) return true;
  }
  return QDialog::eventFilter(watched, event);
}

// A name that is no entry of the current folder leaves info null, so the size label empties.
void TGetFileOpen::EBFnameChange() {
  const TFileInfo* info = nullptr;
  if (container_ && !EBFname.text().isEmpty()) {
    const std::string name = TContainerLister::StoredName(EBFname.text());
    info = container_->GetFileInfo(current_dir_.empty() ? name : current_dir_ + "\\" + name);
  }
  LBFileSize.setText(SizeText(info));
}

void TGetFileOpen::BNOpenClick() {
  if (EBFname.text().isEmpty()) return;
  // A folder's name typed or picked moves into it; anything else is the choice.
  const std::string name = TContainerLister::StoredName(EBFname.text());
  if (EnterFolder(current_dir_.empty() ? name : current_dir_ + "\\" + name)) return;
  accept();
}

// Refills the current folder with the new mask; the folder does not change.
void TGetFileOpen::CBFilterChange() {
  lister_.FillList(CBFilter.Mask());
}

void TGetFileOpen::DirListClick() {
  const QListWidgetItem* item = DirList.currentItem();
  // A single click on a folder does nothing, leaving the typed name and size as they were.
  if (item == nullptr || TContainerLister::IsFolder(*item)) return;
  EBFname.setText(TContainerLister::ShownName(TContainerLister::NameOf(*item)));
  LBFileSize.setText(SizeText(TContainerLister::FileInfoOf(*item)));
}

// A folder enters it; a file puts its shown name in the box and accepts the dialog, as Open would.
void TGetFileOpen::DirListDblClick() {
  const QListWidgetItem* item = DirList.currentItem();
  if (item == nullptr) return;
  const std::string name = TContainerLister::NameOf(*item);
  if (TContainerLister::IsFolder(*item)) {
    EnterFolder(current_dir_.empty() ? name : current_dir_ + "\\" + name);
    return;
  }
  EBFname.setText(TContainerLister::ShownName(name));
  accept();
}

// From "sub\deep" the loop cuts at the last "\" to "sub" and enters it; from "sub" no "\" is left,
// so it goes to "" at the top. At the top it does nothing.
void TGetFileOpen::BNDirUpClick() {
  if (current_dir_.empty() || !container_) return;
  // The parent is a folder of the container, as every folder on the way to an entry is; a damaged
  // name's doubled separators are passed over to the folder before them (the top always is one).
  std::string folder = current_dir_;
  do {
    const std::size_t end = folder.rfind('\\');
    folder = end == std::string::npos ? std::string() : folder.substr(0, end);
  } while (!EnterFolder(folder));
}

void TGetFileOpen::BNDiskClick() {
  // Ends the modal run with a result that is neither Accepted nor Rejected, so ExecuteIn can tell
  // it apart.
  done(kDiskFileResult);
}
