#pragma once

#include <filesystem>
#include <vector>

namespace platform::prefs {

// The journal, write-ahead log and shared-memory files that SQLite keeps beside `file` and
// that exist right now.
std::vector<std::filesystem::path> companionFiles(const std::filesystem::path& file);

// Renames a database file that cannot be used to "<name>.damaged-<n>", n the first number not
// taken, together with `companions` (as companionFiles() found them before SQLite first
// touched the file), renamed "<name>.damaged-<n>-wal" and so on so the sqlite3 shell still
// pairs them. Companion files that appeared since were made by our own look at the file and
// hold nothing of it; they are removed, so a fresh store never meets a stranger's log.
// Never replaces an existing file. Returns the new path of the main file; throws PrefsError
// when a file cannot be moved, leaving the main file where it was if it had not moved yet.
std::filesystem::path moveAside(const std::filesystem::path& file,
                                const std::vector<std::filesystem::path>& companions);

}  // namespace platform::prefs
