/*
 * Takes requests to change scene and carries them out at set points of the frame. load only notes
 * an index for processPending, while loadAsync starts a reading task that processAsync polls and
 * then activates. Both ways parse the whole file first and end in loadDesc, which builds the scene
 * and swaps it in.
 */
#include "platform/engine/SceneManager.h"

#include <charconv>

#include "platform/engine/Engine.h"
#include "platform/engine/SceneBuilder.h"

namespace platform {
namespace {

#ifdef __EMSCRIPTEN__
// The page has no threads: a background read is done in the first end-of-frame slice after
// it was asked for, which is when a reading thread is found done on the desktop too.
constexpr auto kReadPolicy = std::launch::deferred;
#else
constexpr auto kReadPolicy = std::launch::async;
#endif

}  // namespace

SceneManager::~SceneManager() {
  // The reading tasks use the engine's prefab library by reference, and a caller may hold its
  // AsyncLoad longer than this manager lives, so the wait happens here.
  for (auto& a : async_)
    if (a->parsed_.valid()) a->parsed_.wait();
}

int SceneManager::indexOf(const std::string& name) const {
  for (size_t i = 0; i < build_.size(); ++i)
    if (build_[i].name == name) return static_cast<int>(i);
  return -1;
}

int SceneManager::resolve(const std::string& s) const {
  int index = -1;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), index);
  // Only text that is a number to its last character counts as an index: "2" is one, "2 Docks" is
  // looked up as a name. An index outside the list gives -1 without being tried as a name.
  if (ec == std::errc() && end == s.data() + s.size())
    return index >= 0 && index < static_cast<int>(build_.size()) ? index : -1;
  return indexOf(s);
}

std::string SceneManager::fileOf(int index) const { return directory_ + "/" + build_.at(index).file; }

bool SceneManager::load(int index) {
  if (index < 0 || index >= static_cast<int>(build_.size())) {
    engine_.log().warn("no scene with build index " + std::to_string(index));
    return false;
  }
  pending_ = index;
  return true;
}

bool SceneManager::load(const std::string& name) {
  const int i = indexOf(name);
  if (i < 0) {
    engine_.log().warn("no scene named \"" + name + "\" in the build list");
    return false;
  }
  return load(i);
}

std::shared_ptr<AsyncLoad> SceneManager::loadAsync(int index) {
  auto op = std::make_shared<AsyncLoad>();
  if (index < 0 || index >= static_cast<int>(build_.size())) {
    engine_.log().warn("no scene with build index " + std::to_string(index));
    op->failed_ = true;
    op->done_ = true;
    return op;
  }
  op->index_ = index;
  const std::string file = fileOf(index);
  const std::string name = build_[index].name;
  PrefabLibrary& prefabs = engine_.prefabs();
  // File and name are captured by value, so the task does not read build_, which setBuildList may
  // replace meanwhile.
  op->parsed_ = std::async(kReadPolicy,
                           [file, name, &prefabs] { return parseSceneFile(file, name, prefabs); });
  async_.push_back(op);
  return op;
}

std::shared_ptr<AsyncLoad> SceneManager::loadAsync(const std::string& name) {
  const int i = indexOf(name);
  if (i < 0) engine_.log().warn("no scene named \"" + name + "\" in the build list");
  return loadAsync(i);
}

void SceneManager::processPending() {
  if (!pending_) return;
  const int index = *pending_;
  // Cleared first, so a failed load is not retried and one requested while loadNow runs is kept
  // for the next call.
  pending_.reset();
  try {
    loadNow(index);
  } catch (const SceneError& e) {
    engine_.log().warn(std::string("scene load failed: ") + e.what());
  }
}

void SceneManager::processAsync(bool waitForReading) {
  for (auto it = async_.begin(); it != async_.end();) {
    AsyncLoad& op = **it;
    // A deferred future never turns ready by polling; wait runs the read here, on this thread.
    if (waitForReading || op.parsed_.wait_for(std::chrono::seconds(0)) == std::future_status::deferred)
      op.parsed_.wait();
    if (op.parsed_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
      ++it;
      continue;
    }
    op.progress_ = 0.9f;  // read
    if (!op.allowSceneActivation) {
      ++it;
      continue;
    }
    try {
      // get rethrows a SceneError raised while reading, so reading and building failures end in
      // the same catch.
      loadDesc(op.index_, op.parsed_.get());
    } catch (const SceneError& e) {
      engine_.log().warn(std::string("scene load failed: ") + e.what());
      op.failed_ = true;
    }
    op.progress_ = 1.0f;
    op.done_ = true;
    it = async_.erase(it);
  }
}

void SceneManager::loadNow(int index) {
  loadDesc(index, parseSceneFile(fileOf(index), build_.at(index).name, engine_.prefabs()));
}

void SceneManager::loadDesc(int index, const SceneDesc& desc) {
  SceneBuilder builder(engine_);
  // The unload is passed in as a callback: if buildScene throws before calling it, the old scene
  // and active_ are untouched.
  builder.buildScene(desc, [&] {
    engine_.unloadScene();
    active_ = index;
  });
  engine_.sceneStarted(index);
}

}  // namespace platform
