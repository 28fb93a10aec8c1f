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

FolderFeatures& folderFeatures() {
#ifdef __EMSCRIPTEN__
  static FolderFeatures features{false, false};
#else
  static FolderFeatures features;
#endif
  return features;
}

namespace {

bool isPresent(const fs::path& file) {
  std::error_code ignored;
  return fs::exists(fs::symlink_status(file, ignored));
}

// What link() says on a file system that has no hard links (FAT, some network shares, the
// page's): the caller falls back to what works without them.
bool meansNoLinks(int error) {
  return error == EPERM || error == EMLINK || error == ENOTSUP || error == EOPNOTSUPP || error == ENOSYS;
}

// Copies `from` to a new file `to` (never over one) and syncs it. A failed copy leaves nothing.
bool copyNoReplace(const fs::path& from, const fs::path& to) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  struct stat st {};
  const int out = ::fstat(in, &st) == 0 ? ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 0777) : -1;
  if (out < 0) {
    const int saved = errno;
    ::close(in);
    errno = saved;
    return false;
  }
  bool ok = true;
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(in, buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    for (ssize_t put = 0; put < got && ok;) {
      const ssize_t wrote = ::write(out, buffer + put, static_cast<size_t>(got - put));
      if (wrote < 0 && errno != EINTR) ok = false;
      if (wrote > 0) put += wrote;
    }
    if (!ok) break;
  }
  if (ok && ::fsync(out) != 0 && errno != EINVAL && errno != ENOSYS) ok = false;
  const int saved = errno;
  if (::close(out) != 0 && ok) ok = false;
  ::close(in);
  if (!ok) {
    ::unlink(to.c_str());
    errno = saved;
  }
  return ok;
}

}  // namespace

// A rename that fails with EEXIST instead of replacing the target. Some file systems lack
// renameat2's flag; a hard link followed by an unlink gives the same guarantee there.
bool renameNoReplace(const fs::path& from, const fs::path& to) {
  FolderFeatures& features = folderFeatures();
#ifndef __EMSCRIPTEN__
  if (features.noReplaceRename) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
  }
#endif
  if (features.hardLinks) {
    if (::link(from.c_str(), to.c_str()) == 0) {
      if (::unlink(from.c_str()) != 0) {
        const int saved = errno;
        ::unlink(to.c_str());
        errno = saved;
        return false;
      }
      return true;
    }
    if (!meansNoLinks(errno)) return false;
  }
  // Neither: a look before the rename. Only another program renaming onto the same name in
  // the instant between could be replaced; the page's file system has one thread and no
  // other program.
  if (isPresent(to)) {
    errno = EEXIST;
    return false;
  }
  return std::rename(from.c_str(), to.c_str()) == 0;
}

bool addNameNoReplace(const fs::path& from, const fs::path& to) {
  if (folderFeatures().hardLinks) {
    if (::link(from.c_str(), to.c_str()) == 0) return true;
    if (!meansNoLinks(errno)) return false;
  }
  return copyNoReplace(from, to);
}

namespace {


constexpr const char* kCompanionSuffixes[] = {"-journal", "-wal", "-shm"};

fs::path withSuffix(const fs::path& file, const std::string& suffix) { return fs::path(file.native() + suffix); }

// One file under two names, or (where a set-aside had to copy instead of link) two files
// with the same bytes: either way, removing one of the names loses nothing.
bool sameFileOrBytes(const fs::path& a, const fs::path& b) {
  struct stat sa {}, sb {};
  if (::lstat(a.c_str(), &sa) != 0 || ::lstat(b.c_str(), &sb) != 0) return false;
  if (sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino) return true;
  if (!S_ISREG(sa.st_mode) || !S_ISREG(sb.st_mode) || sa.st_size != sb.st_size) return false;
  std::FILE* fa = std::fopen(a.c_str(), "rb");
  std::FILE* fb = fa ? std::fopen(b.c_str(), "rb") : nullptr;
  bool same = fa && fb;
  char ba[65536], bb[sizeof ba];
  while (same) {
    const size_t na = std::fread(ba, 1, sizeof ba, fa), nb = std::fread(bb, 1, sizeof bb, fb);
    same = na == nb && std::memcmp(ba, bb, na) == 0 && !std::ferror(fa) && !std::ferror(fb);
    if (na < sizeof ba) break;
  }
  if (fa) std::fclose(fa);
  if (fb) std::fclose(fb);
  return same;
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
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0 && sameFileOrBytes(entry.path(), companion))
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
      if (!isPresent(main) && sameFileOrBytes(entry.path(), withSuffix(file, suffix))) ::unlink(entry.path().c_str());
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
      if (addNameNoReplace(from, to)) {
        linked.push_back(to);
      } else if (errno == EEXIST) {
        raced = true;  // someone took the number meanwhile
        break;
      } else {
        const int error = errno;
        for (const fs::path& made : linked) ::unlink(made.c_str());
        fail(from, to, error);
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
