// TTextureModel: the texture browser's list of one source's textures, those that the filter and the
// folder choice let through, and their thumbnails.
//
// A thumbnail is decoded only when the view paints its texture's place, or the place lies within a
// screen's length before or after what it painted (so that scrolling on finds them ready). The
// thumbnails decoded are kept up to kCacheBytes; past that those painted longest ago go first,
// never those on screen.
// What a texture's file says (its size, cels, format, or why it cannot be shown) is kept for good
// once read: a few bytes a texture.
#pragma once

#include <QAbstractListModel>
#include <QImage>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/window/thumbnail.h"
#include "app/window/thumbnail_loader.h"
#include "batch/texture_job.h"
#include "imaging/palette.h"
#include "vfs/game_files.h"
#include "vfs/wild_card_mask.h"

// The mask for the browser's filter box: the tools' masks ("*door*;*gate*"), where a pattern
// without a wildcard finds the names that hold it ("door" is "*door*"); blank patterns are dropped,
// and nothing typed lets everything through ("*").
std::string BrowserMask(const std::string& typed);

// The folder of a texture's name: everything up to its last "\" or "/", that included; empty at
// the top.
std::string FolderOf(const std::string& name);

class TTextureModel : public QAbstractListModel {
  Q_OBJECT

 public:
  // 64 MiB: at the largest thumbnails (256 × 256, 256 KiB each) 256 of them, many screens full; at
  // 96 × 96 about 1,800.
  static constexpr std::size_t kCacheBytes = std::size_t{64} << 20;

  enum Role { kStateRole = Qt::UserRole + 1 };
  enum class TState { kWaiting, kShown, kDamaged };

  // The textures of `list`, read through `files` (which outlives the model), all shown.
  TTextureModel(TGameFiles& files, TTextureList list, int side, const TPalette& palette,
                QObject* parent = nullptr);
  ~TTextureModel() override;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  // DisplayRole: the file name; ToolTipRole: the full name and what the file says; DecorationRole:
  // the thumbnail (a QImage, perhaps of another side while the right one is decoded);
  // kStateRole: a TState.
  QVariant data(const QModelIndex& index, int role) const override;

  // The textures' source: the container's path, empty for a folder.
  const std::string& Container() const { return list_->container; }
  std::size_t TextureCount() const { return list_->jobs.size(); }
  // The texture shown at `row`.
  const TTextureJob& Texture(int row) const;
  // Its name as the main window opens it: container>inner\path, or the file's path.
  std::string FullName(int row) const;
  // The folders that hold textures, sorted.
  std::vector<std::string> Folders() const;

  // The textures whose file names the mask lets through (see BrowserMask), in `folder` when one
  // is given.
  void SetFilter(const std::string& typed);
  void SetFolder(std::optional<std::string> folder);
  // Thumbnails of another side, or in another palette, are decoded again where they are painted;
  // until then the old ones stand in.
  void SetThumbnailSide(int side);
  int ThumbnailSide() const { return side_; }
  void SetPalette(const TPalette& palette);

  // Whether the texture at `row` has its thumbnail at the side and in the palette asked for now, or
  // is known to have none.
  bool ThumbnailDone(int row) const;
  // The view painted the texture at `row`: its thumbnail is wanted (the delegate calls this). Soon
  // after, the thumbnails of every row on screen are asked for, with those near them.
  void Painted(int row) const;
  // Tells the first and last rows on screen, or -1 for none; without it, the rows painted since the
  // last request stand for them. A paint may cover only some rows (one thumbnail that came in).
  void SetScreenRows(std::function<std::pair<int, int>()> screen_rows) {
    screen_rows_ = std::move(screen_rows);
  }
  // Thumbnails asked for and not yet decoded.
  std::size_t ThumbnailsPending() const { return loader_->Pending(); }
  // Thumbnails held, and their bytes.
  std::size_t ThumbnailsHeld() const;
  std::size_t ThumbnailBytes() const { return bytes_; }
  // The textures whose files were read for a thumbnail.
  std::size_t TexturesRead() const;
  // The bound of the thumbnails held (kCacheBytes unless set).
  void SetCacheBytes(std::size_t bytes) { cache_bytes_ = bytes; }

 signals:
  // Decoded thumbnails have come in, and their places changed.
  void ThumbnailsArrived();

 private:
  struct TItem {
    std::string file_name;
    std::string folder;
    bool read = false;  // the facts below come from the file
    TThumbnail facts;   // without its image
    QImage image;
    int image_side = 0;
    const TPalette* image_palette = nullptr;
    mutable std::uint64_t used = 0;  // when last painted or decoded
  };

  void Filter();
  // Asks the loader for the thumbnails painted since the last call and those near them.
  void RequestPainted();
  bool Current(const TItem& item) const;
  void TakeResults();
  void Evict();

  TGameFiles& files_;
  std::shared_ptr<const TTextureList> list_;
  std::vector<TItem> items_;  // one per texture
  std::vector<int> shown_;    // the textures shown, in order
  std::vector<int> row_of_;   // each texture's row, or -1
  TWildCardMask mask_;
  std::optional<std::string> folder_;
  int side_;
  std::shared_ptr<const TPalette> palette_;
  std::size_t bytes_ = 0;
  std::size_t cache_bytes_ = kCacheBytes;
  std::function<std::pair<int, int>()> screen_rows_;
  mutable std::vector<int> painted_;  // rows painted since the last request
  mutable std::uint64_t tick_ = 0;
  mutable bool request_due_ = false;
  std::unique_ptr<TThumbnailLoader> loader_;
};
