/*
 * Finds meshes by key in a short list in memory, then in a folder, and puts a mesh read from disk
 * into the list. insert() goes the other way: disk first, then the list. remember() does the
 * adding for both and keeps keys unique, the newest entry in front and the list within capacity_.
 * Disk trouble ends in a miss or a warning, so the caller can still build or use its mesh.
 */
#include "platform/nav/NavMeshCache.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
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
  if (!fs::exists(file, ec)) return nullptr;
  std::vector<uint8_t> bytes;
  bool readable = false;
  {
    // The inner block closes the file before the handler below may rename it, which some systems
    // refuse for an open file.
    std::ifstream in(file, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    readable = !in.bad();
  }
  try {
    if (!readable) throw NavError("cannot read the file");
    return std::shared_ptr<NavMesh>(load_(bytes));
  } catch (const NavError& e) {
    // Kept for a look rather than deleted; the next build writes a fresh file.
    fs::path aside = file;
    // Appended to the whole name, giving a name fileFor() does not produce, so later lookups pass
    // the set-aside file by.
    aside += ".damaged";
    fs::rename(file, aside, ec);
    warn_("navigation: cached mesh " + file.string() + " is damaged (" + e.what() + "); set aside as " +
          aside.filename().string() + " and rebuilt");
    return nullptr;
  }
}

void NavMeshCache::insert(uint64_t key, std::shared_ptr<NavMesh> mesh) {
  if (!folder_.empty()) {
    // Written beside its final name and renamed over it, so a crash never leaves half a file
    // under a name that a later run would trust.
    const fs::path file = fileFor(key);
    fs::path partial = file;
    partial += ".partial";
    std::error_code ec;
    fs::create_directories(folder_, ec);
    const std::vector<uint8_t> bytes = mesh->serialize();
    bool written = false;
    {
      std::ofstream out(partial, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
      // Pushes buffered bytes out before the state is tested; otherwise a full disk might show
      // only on closing, after the check.
      out.flush();
      written = out.good();
    }
    if (written) fs::rename(partial, file, ec);
    // A folder that could not be made shows up as a failed open, and the rename overwrites ec, so
    // after a good write ec speaks for the rename alone.
    if (!written || ec) {
      fs::remove(partial, ec);
      warn_("navigation: cannot write the mesh cache " + file.string());
    }
  }
  // Done even after a failed write, so this run can still reuse the mesh from memory.
  remember(key, std::move(mesh));
}

void NavMeshCache::remember(uint64_t key, std::shared_ptr<NavMesh> mesh) {
  // The old entry goes first, so a key is held once and replacing it pushes no other mesh out.
  // Dropping an entry releases only the cache's share; a mesh in use lives on.
  recent_.remove_if([key](const auto& e) { return e.first == key; });
  recent_.emplace_front(key, std::move(mesh));
  while (recent_.size() > capacity_) recent_.pop_back();
}

}  // namespace platform::nav
