/*
 * Pictures queue under one mutex and a single worker saves them in order; under Emscripten write()
 * saves at once instead. write() returns a future that run() fulfils after the save. wake_ signals
 * a new job or shutdown, idle_ an emptied queue.
 */
#include "platform/render/ScreenshotWriter.h"

#include <exception>

namespace platform::render {

ScreenshotWriter::~ScreenshotWriter() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  // Not joinable when no picture ever started the thread.
  if (thread_.joinable()) thread_.join();
}

namespace {

ScreenshotResult save(const Image& image, const std::string& path) {
  ScreenshotResult result{path, {}};
  try {
    image.savePng(path);
  } catch (const std::exception& e) {
    // Caught here because an exception escaping the worker thread would terminate the program.
    result.error = e.what();
  }
  return result;
}

}  // namespace

std::future<ScreenshotResult> ScreenshotWriter::write(Image image, std::string path) {
#ifdef __EMSCRIPTEN__
  // The page has no threads: the picture is written in the frame that asked for it.
  std::promise<ScreenshotResult> done;
  done.set_value(save(image, path));
  return done.get_future();
#endif
  std::lock_guard lock(mutex_);
  jobs_.push_back({std::move(image), std::move(path), {}});
  std::future<ScreenshotResult> result = jobs_.back().done.get_future();
  if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
  wake_.notify_one();
  return result;
}

void ScreenshotWriter::flush() {
  std::unique_lock lock(mutex_);
  // An empty queue is not enough: the last job leaves jobs_ before it is saved, and busy_ covers
  // that gap.
  idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

void ScreenshotWriter::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    if (jobs_.empty()) return;  // stopping, and nothing left to write
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    busy_ = true;
    // Unlocked while saving, so write() can queue more without waiting for the disk.
    lock.unlock();

    job.done.set_value(save(job.image, job.path));

    lock.lock();
    busy_ = false;
    if (jobs_.empty()) idle_.notify_all();
  }
}

}  // namespace platform::render
