#pragma once
// Built navigation meshes kept for reuse, keyed by the fingerprint of the geometry and build
// settings they came from: the few most recent in memory and, when given a folder, every one
// on disk. Reloading a scene (a replay, a retry) then costs a lookup instead of a build.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/nav/NavMesh.h"

namespace platform::nav {

class NavMeshCache {
 public:
  using Loader = std::function<std::unique_ptr<NavMesh>(const std::vector<uint8_t>&)>;
  using Warn = std::function<void(const std::string&)>;

  // `capacity` meshes stay in memory (at least one); `folder` may be empty for no disk cache.
  NavMeshCache(size_t capacity, std::filesystem::path folder, Loader load, Warn warn);

  enum class Source { None, Memory, Disk };
  // The mesh built for `key`, or null. A damaged file is reported, set aside and missed.
  std::shared_ptr<NavMesh> find(uint64_t key, Source* from = nullptr);
  // Remembers a freshly built mesh; written to the folder when there is one (true then). A
  // failed write is reported and costs only the next build.
  bool insert(uint64_t key, std::shared_ptr<NavMesh> mesh);

  std::filesystem::path fileFor(uint64_t key) const;
  size_t memoryCount() const { return recent_.size(); }

 private:
  std::shared_ptr<NavMesh> loadFile(uint64_t key);
  void remember(uint64_t key, std::shared_ptr<NavMesh> mesh);

  size_t capacity_;
  std::filesystem::path folder_;
  Loader load_;
  Warn warn_;
  std::list<std::pair<uint64_t, std::shared_ptr<NavMesh>>> recent_;  // most recent first
};

}  // namespace platform::nav
