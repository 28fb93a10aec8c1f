#include "platform/nav/NavMeshCache.h"

#include <algorithm>
#include <cstdio>
#include "platform/app/InputFiles.h"

#include <iterator>
#include <system_error>

namespace platform::nav {

namespace fs = std::filesystem;

NavMeshCache::NavMeshCache(size_t capacity, fs::path folder, Loader load, Warn warn)
    : capacity_(std::max<size_t>(capacity, 1)),
      folder_(std::move(folder)),
      load_(std::move(load)),
      warn_(std::move(warn)) {}

fs::path NavMeshCache::fileFor(uint64_t key) const {
  char name[40];
  // Sixteen hex digits with leading zeros, so key 255 gives navmesh-00000000000000ff.bin. That is
  // 28 characters and fits the buffer.
  std::snprintf(name, sizeof name, "navmesh-%016llx.bin", static_cast<unsigned long long>(key));
  return folder_ / name;
}

std::shared_ptr<NavMesh> NavMeshCache::find(uint64_t key, Source* from) {
  if (from) *from = Source::None;
  for (auto it = recent_.begin(); it != recent_.end(); ++it) {
    if (it->first != key) continue;
    // Moves the node to the front without copying, so the mesh used longest ago stays last and is
    // dropped first: a hit on C turns A, B, C into C, A, B.
    recent_.splice(recent_.begin(), recent_, it);
    if (from) *from = Source::Memory;
    return recent_.front().second;
  }
  if (folder_.empty()) return nullptr;
  std::shared_ptr<NavMesh> mesh = loadFile(key);
  if (mesh) {
    remember(key, mesh);
    if (from) *from = Source::Disk;
  }
  return mesh;
}

std::shared_ptr<NavMesh> NavMeshCache::loadFile(uint64_t key) {
  const fs::path file = fileFor(key);
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(file, ec))) return nullptr;
  std::vector<uint8_t> bytes;
  try {
    const std::string read = app::readInputFile(file, app::files::kNavigationCache);
    bytes.assign(read.begin(), read.end());
  } catch (const app::InputFileError& e) {
    // Not a file of ours (a folder, a FIFO, a link to a device) or too large to be one: left
    // where it is, and the mesh is built as if there were no cache.
    warn_(std::string("navigation: ") + e.what() + "; the mesh is built without it");
    return nullptr;
  }
  try {
    return std::shared_ptr<NavMesh>(load_(bytes));
  } catch (const NavError& e) {
    // Kept for a look rather than deleted; the next build writes a fresh file.
    fs::path aside = file;
    aside += ".damaged";
    fs::rename(file, aside, ec);
    warn_("navigation: cached mesh " + file.string() + " is damaged (" + e.what() + "); set aside as " +
          aside.filename().string() + " and rebuilt");
    return nullptr;
  }
}

bool NavMeshCache::insert(uint64_t key, std::shared_ptr<NavMesh> mesh) {
  bool kept = false;
  if (!folder_.empty()) {
    // Written beside its final name and renamed over it, so a crash never leaves half a file
    // under a name that a later run would trust.
    const fs::path file = fileFor(key);
    std::error_code ec;
    fs::create_directories(folder_, ec);
    const std::vector<uint8_t> bytes = mesh->serialize();
    try {
      app::writeOutputFile(file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
      kept = true;
    } catch (const app::OutputFileError& e) {
      warn_(std::string("navigation: the mesh cache is not kept: ") + e.what());
    }
  }
  remember(key, std::move(mesh));
  return kept;
}

void NavMeshCache::remember(uint64_t key, std::shared_ptr<NavMesh> mesh) {
  // The old entry goes first, so a key is held once and replacing it pushes no other mesh out.
  // Dropping an entry releases only the cache's share; a mesh in use lives on.
  recent_.remove_if([key](const auto& e) { return e.first == key; });
  recent_.emplace_front(key, std::move(mesh));
  while (recent_.size() > capacity_) recent_.pop_back();
}

}  // namespace platform::nav
