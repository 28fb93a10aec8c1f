#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace platform::prefs {

// Reads one environment variable; empty optional when it is unset.
using EnvironmentLookup = std::function<std::optional<std::string>(const std::string& name)>;

// The process environment, through getenv.
EnvironmentLookup processEnvironment();

// Where the game keeps its data, first match wins:
//   1. flagValue (the --data-dir flag),
//   2. COMMANDO_DATA_DIR,
//   3. $XDG_DATA_HOME/commando,
//   4. $HOME/.local/share/commando, HOME falling back to the user's entry in the password
//      database.
// Empty values count as unset, and a relative XDG_DATA_HOME is ignored, as the XDG base
// directory rules ask. Relative flag or COMMANDO_DATA_DIR values are made absolute against
// the working directory, so the path in reports is the one a person can find. Throws
// PrefsError when nothing gives a folder. The folder is not created here.
std::filesystem::path dataDirectory(const std::optional<std::string>& flagValue,
                                    const EnvironmentLookup& environment = processEnvironment());

// Where the game keeps what it can make again (built navigation meshes, synthesised sounds):
// COMMANDO_CACHE_DIR when set (made absolute), else the data folder itself. The page keeps
// its caches apart from the settings, so that a cache the browser refuses to store never
// costs a setting.
std::filesystem::path cacheDirectory(const std::filesystem::path& dataDirectory,
                                     const EnvironmentLookup& environment = processEnvironment());

// The settings store inside a data folder: <dir>/prefs.db.
std::filesystem::path prefsFile(const std::filesystem::path& dataDirectory);

}  // namespace platform::prefs
