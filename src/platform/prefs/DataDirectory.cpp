/*
 * Turns a flag value, environment variables and the password database into the paths for data,
 * cache and settings. Variables are read only through the `EnvironmentLookup` the caller passes,
 * so a different lookup changes the outcome without touching the process. `dataDirectory` picks
 * the root; the other two functions take such a root as their argument and do no search of their
 * own.
 */
#include "platform/prefs/DataDirectory.h"

#include "platform/prefs/PrefsError.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace platform::prefs {

namespace {

constexpr const char* kAppFolder = "commando";
constexpr const char* kFileName = "prefs.db";

// Folds an empty string into "unset", so one `if` at the call site covers both: HOME="" moves on
// to the password database.
std::optional<std::string> nonEmpty(std::optional<std::string> value) {
  if (value && value->empty()) return std::nullopt;
  return value;
}

std::optional<std::string> homeFromPasswordDatabase() {
  long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when it has no size to suggest, hence the fixed fallback.
  std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  // A user without an entry still yields 0, with `found` left null, so both need checking.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
      !found->pw_dir || found->pw_dir[0] == '\0') {
    return std::nullopt;
  }
  // `pw_dir` points into `buffer`, which dies on return, so the text is copied out.
  return std::string(found->pw_dir);
}

}  // namespace

EnvironmentLookup processEnvironment() {
  return [](const std::string& name) -> std::optional<std::string> {
    const char* value = std::getenv(name.c_str());
    // Building a std::string from a null pointer is undefined, so unset has to leave here.
    if (value == nullptr) return std::nullopt;
    return std::string(value);
  };
}

std::filesystem::path dataDirectory(const std::optional<std::string>& flagValue,
                                    const EnvironmentLookup& environment) {
  if (auto flag = nonEmpty(flagValue)) return std::filesystem::absolute(*flag);
  if (auto overridden = nonEmpty(environment("COMMANDO_DATA_DIR"))) {
    return std::filesystem::absolute(*overridden);
  }
  if (auto xdg = nonEmpty(environment("XDG_DATA_HOME"))) {
    std::filesystem::path base(*xdg);
    if (base.is_absolute()) return base / kAppFolder;
  }
  auto home = nonEmpty(environment("HOME"));
  if (!home) home = homeFromPasswordDatabase();
  if (!home) {
    throw PrefsError(
        "prefs: cannot find a data folder: HOME is not set and the user has no home "
        "directory; pass --data-dir or set COMMANDO_DATA_DIR");
  }
  return std::filesystem::path(*home) / ".local" / "share" / kAppFolder;
}

std::filesystem::path cacheDirectory(const std::filesystem::path& dataDirectory, const EnvironmentLookup& environment) {
  // The override is used as given, with no `kAppFolder` appended.
  if (auto overridden = nonEmpty(environment("COMMANDO_CACHE_DIR"))) return std::filesystem::absolute(*overridden);
  return dataDirectory;
}

std::filesystem::path prefsFile(const std::filesystem::path& dataDirectory) {
  return dataDirectory / kFileName;
}

}  // namespace platform::prefs
