#pragma once
#include "platform/render/Image.h"

#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <string>
#include <thread>

namespace platform::render {

struct ScreenshotResult {
  std::string path;
  std::string error;  // empty when the file was written
  bool ok() const { return error.empty(); }
};

// Encodes and writes PNGs on a thread of its own: encoding a 1280x720 frame takes far longer
// than a frame, so the game never waits for it. Its thread starts with the first picture;
// destruction finishes every picture already handed in.
class ScreenshotWriter {
 public:
  ScreenshotWriter() = default;
  ~ScreenshotWriter();
  ScreenshotWriter(const ScreenshotWriter&) = delete;
  ScreenshotWriter& operator=(const ScreenshotWriter&) = delete;

  std::future<ScreenshotResult> write(Image image, std::string path);
  // Blocks until every picture handed in so far is written.
  void flush();

 private:
  struct Job {
    Image image;
    std::string path;
    std::promise<ScreenshotResult> done;
  };
  void run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<Job> jobs_;
  bool busy_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace platform::render
