#pragma once
// The build list (index to scene name and file) and scene loading: at once (at the start of
// the next frame) or in the background, with a progress value and a done flag.
#include <atomic>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/SceneFile.h"

namespace platform {

class Engine;

struct SceneEntry {
  std::string name;
  std::string file;  // relative to the scene folder
};

// A background load. progress runs 0 -> 0.9 while reading, 1 once the scene is active; it
// moves only at the end of a frame, so a frame sees the same value however fast the reading
// thread is.
class AsyncLoad {
 public:
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  bool failed() const { return failed_; }
  bool allowSceneActivation = true;

 private:
  friend class SceneManager;
  int index_ = -1;
  std::future<SceneDesc> parsed_;
  float progress_ = 0;
  bool done_ = false;
  bool failed_ = false;
};

class SceneManager {
 public:
  SceneManager(Engine& engine, std::string sceneDirectory)
      : engine_(engine), directory_(std::move(sceneDirectory)) {}
  ~SceneManager();

  void setBuildList(std::vector<SceneEntry> scenes) { build_ = std::move(scenes); }
  const std::vector<SceneEntry>& buildList() const { return build_; }
  int indexOf(const std::string& name) const;
  // A build index or a scene name, as text; -1 when it names nothing.
  int resolve(const std::string& indexOrName) const;
  std::string fileOf(int index) const;

  // Loads at the start of the next frame. Returns false (and logs) for an unknown scene.
  bool load(int index);
  bool load(const std::string& name);
  std::shared_ptr<AsyncLoad> loadAsync(int index);
  std::shared_ptr<AsyncLoad> loadAsync(const std::string& name);

  int activeIndex() const { return active_; }
  std::string activeName() const { return active_ >= 0 ? build_[active_].name : std::string(); }
  bool loadPending() const { return pending_.has_value(); }

  // Engine hooks.
  void processPending();   // frame start
  void processAsync(bool waitForReading);  // end of frame
  // Loads a scene now; throws SceneError and keeps the current scene when it is bad.
  void loadNow(int index);
  void loadDesc(int index, const SceneDesc& desc);

 private:
  Engine& engine_;
  std::string directory_;
  std::vector<SceneEntry> build_;
  int active_ = -1;
  std::optional<int> pending_;
  std::vector<std::shared_ptr<AsyncLoad>> async_;
};

}  // namespace platform
