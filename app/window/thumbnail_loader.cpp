/*
 * One mutex guards the queue, the requests under way and the results. Want replaces the queue;
 * each worker pops its front, marks it under way, decodes it unlocked and appends the result.
 * ready fires only when results go from none to some.
 */
#include "app/window/thumbnail_loader.h"

#include <algorithm>
#include <exception>
#include <new>
#include <tuple>

bool TThumbnailLoader::TRequest::operator<(const TRequest& other) const {
  // Requests with the same row, side and palette pointer are equal; this is how under_way_
  // recognises one already being decoded.
  return std::tie(row, side, palette) < std::tie(other.row, other.side, other.palette);
}

TThumbnailLoader::TThumbnailLoader(TGameFiles& files, std::shared_ptr<const TTextureList> list,
                                   std::function<void()> ready)
    : files_(files), list_(std::move(list)), ready_(std::move(ready)) {
  const unsigned count = std::max(1u, std::thread::hardware_concurrency());
  for (unsigned i = 0; i < count; ++i) workers_.emplace_back([this] { Work(); });
}

TThumbnailLoader::~TThumbnailLoader() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    queue_.clear();
  }
  wake_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

void TThumbnailLoader::Want(std::vector<TRequest> requests) {
  {
    std::lock_guard lock(mutex_);
    queue_.clear();
    for (TRequest& request : requests) {
      if (!under_way_.count(request)) queue_.push_back(std::move(request));
    }
  }
  wake_.notify_all();
}

std::vector<TThumbnailLoader::TResult> TThumbnailLoader::TakeResults() {
  std::lock_guard lock(mutex_);
  return std::exchange(results_, {});
}

std::size_t TThumbnailLoader::Pending() {
  std::lock_guard lock(mutex_);
  return queue_.size() + under_way_.size();
}

void TThumbnailLoader::Work() {
  for (;;) {
    TRequest request;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      // Stopping wins over queued work, so the destructor waits only for decodes already started.
      if (stopping_) return;
      request = std::move(queue_.front());
      queue_.pop_front();
      under_way_.insert(request);
    }
    TResult result{request, {}};
    try {
      const TTextureJob& job = list_->jobs[static_cast<std::size_t>(request.row)];
      const std::unique_ptr<TFile> file = OpenJobFile(job, files_, list_->container);
      result.thumbnail = DecodeThumbnail(*file, request.side, *request.palette);
    } catch (const std::bad_alloc&) {
      // Unlike in DecodeThumbnail, running out of memory becomes a problem here, so that it never
      // escapes the worker thread.
      result.thumbnail.problem = "Out of memory";
    } catch (const std::exception& e) {  // opening the file
      result.thumbnail.problem = e.what();
    }
    bool first = false;
    {
      std::lock_guard lock(mutex_);
      under_way_.erase(request);
      first = results_.empty();
      results_.push_back(std::move(result));
    }
    // Called outside the lock, so the callback may take the mutex itself.
    if (first && ready_) ready_();
  }
}
