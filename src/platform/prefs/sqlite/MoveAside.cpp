#include "platform/prefs/sqlite/MoveAside.h"

#include "platform/prefs/PrefsError.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::prefs {

namespace fs = std::filesystem;

// A rename that fails with EEXIST instead of replacing the target. Some file systems lack
// renameat2's flag; a hard link followed by an unlink gives the same guarantee there.
bool renameNoReplace(const fs::path& from, const fs::path& to) {
#ifdef __EMSCRIPTEN__
  // The page's file system has neither the flag nor hard links, and only the game's one
  // thread touches it: a look before the rename is as good.
  if (std::error_code ignored; fs::exists(fs::symlink_status(to, ignored))) {
    errno = EEXIST;
    return false;
  }
  return std::rename(from.c_str(), to.c_str()) == 0;
#else
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  if (::unlink(from.c_str()) != 0) {
    const int saved = errno;
    ::unlink(to.c_str());
    errno = saved;
    return false;
  }
  return true;
#endif
}

namespace {


constexpr const char* kCompanionSuffixes[] = {"-journal", "-wal", "-shm"};

fs::path withSuffix(const fs::path& file, const std::string& suffix) { return fs::path(file.native() + suffix); }

bool isPresent(const fs::path& file) {
  std::error_code ignored;
  return fs::exists(fs::symlink_status(file, ignored));
}

bool sameFile(const fs::path& a, const fs::path& b) {
  struct stat sa {}, sb {};
  return ::lstat(a.c_str(), &sa) == 0 && ::lstat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

[[noreturn]] void fail(const fs::path& from, const fs::path& to, int error) {
  throw PrefsError("prefs: cannot move " + from.string() + " aside to " + to.string() + ": " + std::strerror(error));
}

// The first "<name>.damaged-<n>" whose set (the file and each companion name) is all free.
fs::path freeTarget(const fs::path& file) {
  for (int n = 1;; ++n) {
    const fs::path target = withSuffix(file, ".damaged-" + std::to_string(n));
    const bool taken = isPresent(target) || std::any_of(std::begin(kCompanionSuffixes), std::end(kCompanionSuffixes),
                                                        [&](const char* s) { return isPresent(withSuffix(target, s)); });
    if (!taken) return target;
  }
}

// The folder's entry of a set-aside companion that is the same file as `companion`, if any.
bool keptInASetAside(const fs::path& file, const fs::path& companion, const std::string& suffix) {
  const std::string prefix = file.filename().string() + ".damaged-";
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(file.parent_path(), ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) == 0 && name.size() > suffix.size() &&
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0 && sameFile(entry.path(), companion))
      return true;
  }
  return false;
}

}  // namespace

std::vector<fs::path> companionFiles(const fs::path& file) {
  std::vector<fs::path> found;
  for (const char* suffix : kCompanionSuffixes) {
    if (auto companion = withSuffix(file, suffix); isPresent(companion)) found.push_back(companion);
  }
  return found;
}

MoveAsideStep& moveAsideStepHook() {
  static MoveAsideStep hook;
  return hook;
}

fs::path moveAside(const fs::path& file, const std::vector<fs::path>& companions) {
  const MoveAsideStep& onStep = moveAsideStepHook();
  int step = 0;
  const auto done = [&] {
    if (onStep) onStep(++step);
  };
  // A set-aside killed before its main file moved left other names of these companions
  // under a number of its own: they go, so that the set is made whole under one number.
  const std::string prefix = file.filename().string() + ".damaged-";
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(file.parent_path(), ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) != 0) continue;
    for (const char* suffix : kCompanionSuffixes) {
      const std::string s(suffix);
      if (name.size() <= s.size() || name.compare(name.size() - s.size(), s.size(), s) != 0) continue;
      const fs::path main = entry.path().parent_path() / name.substr(0, name.size() - s.size());
      if (!isPresent(main) && sameFile(entry.path(), withSuffix(file, suffix))) ::unlink(entry.path().c_str());
    }
  }
  for (;;) {
    const fs::path target = freeTarget(file);
    // 1. The file's own companions get their new names beside the old ones.
    std::vector<fs::path> linked;
    bool raced = false;
    for (const char* suffix : kCompanionSuffixes) {
      const fs::path from = withSuffix(file, suffix), to = withSuffix(target, suffix);
      if (!isPresent(from) || std::find(companions.begin(), companions.end(), from) == companions.end()) continue;
      if (::link(from.c_str(), to.c_str()) == 0) {
        linked.push_back(to);
      } else if (errno == EEXIST) {
        raced = true;  // someone took the number meanwhile
        break;
      } else if (!renameNoReplace(from, to)) {
        // A file system without hard links: renamed instead, one by one.
        fail(from, to, errno);
      }
      done();
    }
    // 2. The main file: the step that decides.
    if (!raced && renameNoReplace(file, target)) {
      done();
      // 3. The old names: other names of the set now, or files our own look made.
      for (const char* suffix : kCompanionSuffixes) {
        const fs::path from = withSuffix(file, suffix);
        if (!isPresent(from)) continue;
        std::error_code ignored;
        fs::remove(from, ignored);
        done();
      }
      return target;
    }
    const int error = raced ? EEXIST : errno;
    for (const fs::path& to : linked) ::unlink(to.c_str());
    if (error != EEXIST) fail(file, target, error);
  }
}

bool setAsideLeftovers(const fs::path& file) {
  std::vector<std::string> strays;
  for (const char* suffix : kCompanionSuffixes) {
    const fs::path companion = withSuffix(file, suffix);
    if (!isPresent(companion)) continue;
    std::error_code ignored;
    // The shared-memory index holds nothing a database needs.
    if (std::string(suffix) == "-shm" || keptInASetAside(file, companion, suffix)) {
      fs::remove(companion, ignored);
    } else {
      strays.push_back(suffix);
    }
  }
  if (strays.empty()) return false;
  const fs::path target = freeTarget(file);
  for (const std::string& suffix : strays) {
    const fs::path from = withSuffix(file, suffix), to = withSuffix(target, suffix);
    if (!renameNoReplace(from, to)) fail(from, to, errno);
  }
  return true;
}

}  // namespace platform::prefs
