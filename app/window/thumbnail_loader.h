// TThumbnailLoader: decodes the texture browser's thumbnails on worker threads, one per processor,
// so that the window never waits for a texture. The browser says which thumbnails it wants, most
// wanted first; each new wish replaces the last, so that thumbnails scrolled past are never
// decoded. Finished thumbnails wait in a list until the browser takes them.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/window/thumbnail.h"
#include "batch/texture_job.h"
#include "imaging/palette.h"
#include "vfs/game_files.h"

class TThumbnailLoader {
 public:
  struct TRequest {
    int row = 0;  // the texture's place in the list
    int side = 0;
    std::shared_ptr<const TPalette> palette;
    bool operator<(const TRequest& other) const;
  };
  struct TResult {
    TRequest request;
    TThumbnail thumbnail;
  };

  // The textures of `list`, opened through `files` (which outlives the loader). `ready` is called
  // on a worker thread whenever results wait where there were none.
  TThumbnailLoader(TGameFiles& files, std::shared_ptr<const TTextureList> list,
                   std::function<void()> ready);
  // Waits for the thumbnails under way; the others are never decoded.
  ~TThumbnailLoader();
  TThumbnailLoader(const TThumbnailLoader&) = delete;
  TThumbnailLoader& operator=(const TThumbnailLoader&) = delete;

  // The thumbnails wanted now, most wanted first, in place of those wanted before. A request
  // being decoded is not asked for twice.
  void Want(std::vector<TRequest> requests);
  std::vector<TResult> TakeResults();
  // Requests waiting or under way.
  std::size_t Pending();

 private:
  void Work();

  TGameFiles& files_;
  std::shared_ptr<const TTextureList> list_;
  std::function<void()> ready_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<TRequest> queue_;
  std::set<TRequest> under_way_;
  std::vector<TResult> results_;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};
