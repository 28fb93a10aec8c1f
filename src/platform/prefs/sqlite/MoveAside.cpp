/*
 * Sets a database file aside under a numbered name, along with its companion files. The caller
 * lists the companions before SQLite opens the file, because moveAside() deletes those missing
 * from that list. The main file moves first and so claims the number; the companions follow under
 * the same one. If a companion then cannot be moved, the exception leaves the files already
 * renamed under their new names.
 */
#include "platform/prefs/sqlite/MoveAside.h"

#include "platform/prefs/PrefsError.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace platform::prefs {

namespace {

constexpr const char* kCompanionSuffixes[] = {"-journal", "-wal", "-shm"};

std::filesystem::path withSuffix(const std::filesystem::path& file, const std::string& suffix) {
  return std::filesystem::path(file.native() + suffix);
}

// Looks at a link itself, not its target, so a dangling link still counts as present.
bool isPresent(const std::filesystem::path& file) {
  std::error_code ignored;
  return std::filesystem::exists(std::filesystem::symlink_status(file, ignored));
}

// A rename that fails with EEXIST instead of replacing the target. Some file systems lack
// renameat2's flag; a hard link followed by an unlink gives the same guarantee there.
bool renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
    return true;
  }
  // Any other error, EEXIST included, is final and stays in errno for the caller.
  if (errno != EINVAL && errno != ENOSYS) return false;
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  if (::unlink(from.c_str()) != 0) {
    // Dropping the new link can change errno, so the first error is kept for the caller.
    const int saved = errno;
    ::unlink(to.c_str());
    errno = saved;
    return false;
  }
  return true;
}

[[noreturn]] void fail(const std::filesystem::path& from, const std::filesystem::path& to,
                       int error) {
  throw PrefsError("prefs: cannot move " + from.string() + " aside to " + to.string() + ": " +
                   std::strerror(error));
}

}  // namespace

std::vector<std::filesystem::path> companionFiles(const std::filesystem::path& file) {
  std::vector<std::filesystem::path> found;
  for (const char* suffix : kCompanionSuffixes) {
    if (auto companion = withSuffix(file, suffix); isPresent(companion)) found.push_back(companion);
  }
  return found;
}

std::filesystem::path moveAside(const std::filesystem::path& file,
                                const std::vector<std::filesystem::path>& companions) {
  // A number is taken when any file of the set already uses it.
  std::filesystem::path target;
  for (int n = 1;; ++n) {
    target = withSuffix(file, ".damaged-" + std::to_string(n));
    // The rename below tests only the main name. A leftover "prefs.db.damaged-1-wal" would
    // otherwise stop the log's move after the main file had gone.
    const bool companionTaken = std::any_of(
        std::begin(kCompanionSuffixes), std::end(kCompanionSuffixes),
        [&](const char* suffix) { return isPresent(withSuffix(target, suffix)); });
    if (companionTaken) continue;
    if (renameNoReplace(file, target)) break;
    // EEXIST means the number is taken: with 1 and 2 in use, the loop settles on 3.
    if (errno != EEXIST) fail(file, target, errno);
  }

  for (const char* suffix : kCompanionSuffixes) {
    const auto from = withSuffix(file, suffix);
    if (!isPresent(from)) continue;
    if (std::find(companions.begin(), companions.end(), from) == companions.end()) {
      std::error_code ignored;
      std::filesystem::remove(from, ignored);
      continue;
    }
    const auto to = withSuffix(target, suffix);
    if (!renameNoReplace(from, to)) fail(from, to, errno);
  }
  return target;
}

}  // namespace platform::prefs
