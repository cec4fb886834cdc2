/*
 * Serves the browser's list: one item per texture of the list given, a filtered order of those
 * items as the rows, and thumbnails decoded on demand by a TThumbnailLoader. Paints record their
 * rows through Painted, which queues a single RequestPainted that asks the loader for the screen's
 * rows and a span around them. The loader's callback queues TakeResults on the model's thread,
 * which stores the images, keeps bytes_ as their total and evicts the least recently used ones
 * past cache_bytes_. Filter rebuilds shown_ (row to item) and row_of_ (item to row, or -1). An
 * image is stale once its side or palette object differs from the model's.
 */
#include "app/window/texture_model.h"

#include <QMetaObject>
#include <QString>
#include <algorithm>
#include <set>

#include "platform/ascii_case.h"
#include "sprite/sprite_sizing.h"
#include "vfs/compound_name.h"

namespace {

// Trims spaces and tabs only; a piece made only of blanks gives "".
std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Zero takes the plural: "0 cels", but "1 cel".
std::string CountOf(int count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

// Pieces are split at ';', trimmed, and dropped when empty; a piece without * or ? is wrapped in
// stars. "door; *gate*;" gives "*door*;*gate*", and nothing typed gives "*".
std::string BrowserMask(const std::string& typed) {
  std::string mask;
  std::size_t start = 0;
  // The <= makes the loop read the piece after the last ';', and run once on an empty text.
  while (start <= typed.size()) {
    const std::size_t end = std::min(typed.find(';', start), typed.size());
    const std::string piece = Trimmed(typed.substr(start, end - start));
    start = end + 1;
    if (piece.empty()) continue;
    if (!mask.empty()) mask += ';';
    mask += piece.find_first_of("*?") == std::string::npos ? "*" + piece + "*" : piece;
  }
  return mask.empty() ? "*" : mask;
}

// The separator stays, of either kind: "mat\\wall.mat" gives "mat\\", and a name without one gives
// "".
std::string FolderOf(const std::string& name) {
  const std::size_t end = name.find_last_of("\\/");
  return end == std::string::npos ? std::string() : name.substr(0, end + 1);
}

TTextureModel::TTextureModel(TGameFiles& files, TTextureList list, int side,
                             const TPalette& palette, QObject* parent)
    : QAbstractListModel(parent),
      files_(files),
      list_(std::make_shared<const TTextureList>(std::move(list))),
      side_(side),
      palette_(std::make_shared<const TPalette>(palette)) {
  // Each item splits its name into folder and file name; the mask is matched against the file name
  // only.
  items_.resize(list_->jobs.size());
  for (std::size_t i = 0; i < items_.size(); ++i) {
    const std::string& name = list_->jobs[i].name;
    items_[i].folder = FolderOf(name);
    items_[i].file_name = name.substr(items_[i].folder.size());
  }
  mask_.SetMask("*");
  // The callback only queues TakeResults on the model's own thread, whichever thread calls it;
  // list_ is shared with the loader as const.
  loader_ = std::make_unique<TThumbnailLoader>(files_, list_, [this] {
    QMetaObject::invokeMethod(
        this, [this] { TakeResults(); }, Qt::QueuedConnection);
  });
  // With the mask "*" and no folder, every texture is a row.
  Filter();
}

TTextureModel::~TTextureModel() {
  // The workers end before the items they would report to.
  loader_.reset();
}

int TTextureModel::rowCount(const QModelIndex& parent) const {
  // A flat list: any valid parent has no rows.
  return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

// row is a row under the current filter, mapped to the list through shown_.
const TTextureJob& TTextureModel::Texture(int row) const {
  return list_->jobs[static_cast<std::size_t>(shown_[static_cast<std::size_t>(row)])];
}

std::string TTextureModel::FullName(int row) const {
  const TTextureJob& job = Texture(row);
  // A container's texture is named as the container, the separator and its name; a folder's
  // texture as its disk path.
  return list_->container.empty() ? job.disk_path
                                  : list_->container + kCompoundSeparator + job.name;
}

std::vector<std::string> TTextureModel::Folders() const {
  std::set<std::string> folders;
  // A set, so each folder appears once and sorted, with the empty one for textures outside any
  // folder first; the filter does not narrow it.
  for (const TItem& item : items_) folders.insert(item.folder);
  return {folders.begin(), folders.end()};
}

QVariant TTextureModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const TItem& item =
      items_[static_cast<std::size_t>(shown_[static_cast<std::size_t>(index.row())])];
  switch (role) {
    case Qt::DisplayRole:
      return QString::fromStdString(item.file_name);
    case Qt::DecorationRole:
      return item.image.isNull() ? QVariant() : QVariant(item.image);
    // Waiting until the loader has read the texture, then shown, or damaged when it reported a
    // problem.
    case kStateRole:
      return static_cast<int>(!item.read                   ? TState::kWaiting
                              : item.facts.problem.empty() ? TState::kShown
                                                           : TState::kDamaged);
    case Qt::ToolTipRole: {
      std::string tip = FullName(index.row());
      if (!item.read) {
        tip += "\nReading...";
      } else if (!item.facts.problem.empty()) {
        tip += "\nCannot be shown: " + item.facts.problem;
      } else {
        const TImageInfo size = item.facts.size;
        tip += "\n" + std::to_string(size.width) + " \xC3\x97 " + std::to_string(size.height) +
               " pixels, " + JkuText(PixelsToBaseJku(size.width)) + " \xC3\x97 " +
               JkuText(PixelsToBaseJku(size.height)) + " JKU\n" +
               CountOf(item.facts.cels, "cel", "cels") + ", " + FormatText(item.facts.format) +
               ", " + CountOf(static_cast<int>(item.facts.mips), "mip level", "mip levels");
      }
      return QString::fromStdString(tip);
    }
    default:
      return {};
  }
}

void TTextureModel::SetFilter(const std::string& typed) {
  mask_.SetMask(BrowserMask(typed));
  Filter();
}

void TTextureModel::SetFolder(std::optional<std::string> folder) {
  folder_ = std::move(folder);
  Filter();
}

// With five items of which only 1 and 3 pass, shown_ becomes [1, 3] and row_of_ becomes [-1, 0,
// -1, 1, -1].
void TTextureModel::Filter() {
  beginResetModel();
  shown_.clear();
  row_of_.assign(items_.size(), -1);
  for (std::size_t i = 0; i < items_.size(); ++i) {
    const TItem& item = items_[i];
    if (folder_ && item.folder != *folder_) continue;
    if (!mask_.Matches(item.file_name)) continue;
    row_of_[i] = static_cast<int>(shown_.size());
    shown_.push_back(static_cast<int>(i));
  }
  // Painted rows are dropped because their numbers belonged to the rows before the reset.
  painted_.clear();
  endResetModel();
}

void TTextureModel::SetThumbnailSide(int side) {
  if (side == side_) return;
  side_ = side;
  // Every row changes so the view repaints; data goes on returning the images held until those of
  // the new side arrive.
  if (!shown_.empty()) emit dataChanged(index(0), index(rowCount() - 1));
}

void TTextureModel::SetPalette(const TPalette& palette) {
  // A new shared object each time, so even identical colours make every image stale, since Current
  // compares the pointer.
  palette_ = std::make_shared<const TPalette>(palette);
  if (!shown_.empty()) emit dataChanged(index(0), index(rowCount() - 1));
}

bool TTextureModel::Current(const TItem& item) const {
  // A texture that cannot be shown is done once read, whatever the side or palette.
  if (item.read && !item.facts.problem.empty()) return true;  // nothing to decode again
  return !item.image.isNull() && item.image_side == side_ && item.image_palette == palette_.get();
}

bool TTextureModel::ThumbnailDone(int row) const {
  return Current(items_[static_cast<std::size_t>(shown_[static_cast<std::size_t>(row)])]);
}

void TTextureModel::Painted(int row) const {
  // Though const, it marks the item's use with tick_ for eviction; request_due_ makes a whole run
  // of paints queue only one RequestPainted.
  items_[static_cast<std::size_t>(shown_[static_cast<std::size_t>(row)])].used = ++tick_;
  painted_.push_back(row);
  if (request_due_) return;
  request_due_ = true;
  auto* self = const_cast<TTextureModel*>(this);
  QMetaObject::invokeMethod(
      self, [self] { self->RequestPainted(); }, Qt::QueuedConnection);
}

void TTextureModel::RequestPainted() {
  request_due_ = false;
  if (painted_.empty()) return;
  auto [first, last] = std::minmax({*std::min_element(painted_.begin(), painted_.end()),
                                    *std::max_element(painted_.begin(), painted_.end())});
  if (screen_rows_) {
    const auto [screen_first, screen_last] = screen_rows_();
    if (screen_first >= 0) {
      first = std::min(first, screen_first);
      last = std::max(last, screen_last);
    }
  }
  painted_.clear();
  // last is clamped to the rows there are now.
  last = std::min(last, rowCount() - 1);
  if (first < 0 || last < first) return;
  // The screen first, then as much again after it (where scrolling goes on), then before it; no
  // more than the cache holds after an eviction, or the thumbnails near the screen would push out
  // one another and be asked for again at every paint.
  const int span = last - first + 1;
  // At side 96 a thumbnail counts 96 × 96 × 4 = 36,864 bytes, and room is at least the span, so
  // the screen is always asked for. With first 10 and last 19, the span is 10 and the rows run 10
  // to 29, then 9 down to 0, cut to room.
  const std::size_t thumbnail =
      static_cast<std::size_t>(side_) * static_cast<std::size_t>(side_) * 4;
  const std::size_t room =
      std::max(static_cast<std::size_t>(span), cache_bytes_ / 4 * 3 / thumbnail);
  std::vector<int> rows;
  for (int row = first; row <= std::min(last + span, rowCount() - 1); ++row) rows.push_back(row);
  for (int row = first - 1; row >= std::max(first - span, 0); --row) rows.push_back(row);
  if (rows.size() > room) rows.resize(room);
  std::vector<TThumbnailLoader::TRequest> requests;
  for (const int row : rows) {
    const int texture = shown_[static_cast<std::size_t>(row)];
    // Items already current are not asked for again.
    if (Current(items_[static_cast<std::size_t>(texture)])) continue;
    requests.push_back({texture, side_, palette_});
  }
  loader_->Want(std::move(requests));
}

void TTextureModel::TakeResults() {
  std::vector<TThumbnailLoader::TResult> results = loader_->TakeResults();
  if (results.empty()) return;
  int first = rowCount();
  int last = -1;
  for (TThumbnailLoader::TResult& result : results) {
    // request.row is an index into items_, not a row; row_of_ maps it to its row, or -1 when it is
    // filtered out.
    TItem& item = items_[static_cast<std::size_t>(result.request.row)];
    QImage image = std::move(result.thumbnail.image);
    // The facts are kept even when the image is not taken.
    item.facts = std::move(result.thumbnail);
    item.read = true;
    const bool current =
        result.request.side == side_ && result.request.palette.get() == palette_.get();
    // An old thumbnail stands in until the right one comes; an older one never replaces it.
    if (!image.isNull() && (current || item.image.isNull())) {
      bytes_ -= static_cast<std::size_t>(item.image.sizeInBytes());
      item.image = std::move(image);
      item.image_side = result.request.side;
      item.image_palette = result.request.palette.get();
      item.used = ++tick_;
      bytes_ += static_cast<std::size_t>(item.image.sizeInBytes());
    } else if (!item.facts.problem.empty() && !item.image.isNull()) {
      bytes_ -= static_cast<std::size_t>(item.image.sizeInBytes());
      item.image = QImage();
    }
    const int row = row_of_[static_cast<std::size_t>(result.request.row)];
    // Items filtered out change without a signal.
    if (row >= 0) {
      first = std::min(first, row);
      last = std::max(last, row);
    }
  }
  Evict();
  // One signal covers the range from the first to the last row changed, the rows between included.
  if (last >= 0) emit dataChanged(index(first), index(last));
  emit ThumbnailsArrived();
}

void TTextureModel::Evict() {
  if (bytes_ <= cache_bytes_) return;
  // What is on screen stays whatever was painted last.
  const auto [screen_first, screen_last] =
      screen_rows_ ? screen_rows_() : std::pair<int, int>{-1, -1};
  std::vector<std::size_t> held;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].image.isNull()) continue;
    const int row = row_of_[i];
    // With no rows on screen (-1, -1), no image is kept this way.
    if (row >= 0 && row >= screen_first && row <= screen_last) continue;
    held.push_back(i);
  }
  // Oldest use first, so the images least recently painted or received go first.
  std::sort(held.begin(), held.end(),
            [this](std::size_t a, std::size_t b) { return items_[a].used < items_[b].used; });
  // Down to three quarters, so that the next thumbnails do not evict one at a time.
  for (const std::size_t i : held) {
    // With a cache_bytes_ of 100 MB and 110 MB held, images go until 75 MB or less remain.
    if (bytes_ <= cache_bytes_ / 4 * 3) break;
    bytes_ -= static_cast<std::size_t>(items_[i].image.sizeInBytes());
    items_[i].image = QImage();
  }
}

std::size_t TTextureModel::ThumbnailsHeld() const {
  return static_cast<std::size_t>(std::count_if(
      items_.begin(), items_.end(), [](const TItem& item) { return !item.image.isNull(); }));
}

std::size_t TTextureModel::TexturesRead() const {
  return static_cast<std::size_t>(
      std::count_if(items_.begin(), items_.end(), [](const TItem& item) { return item.read; }));
}
