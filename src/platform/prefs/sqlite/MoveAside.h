#pragma once

#include <filesystem>
#include <functional>
#include <vector>

namespace platform::prefs {

// The journal, write-ahead log and shared-memory files that SQLite keeps beside `file` and
// that exist right now.
std::vector<std::filesystem::path> companionFiles(const std::filesystem::path& file);

// What the data folder's file system offers the set-aside. Found out as it goes (a call that
// the file system refuses as unsupported falls back); tests switch a feature off to take the
// fallback on any machine. The page's file system has neither.
struct FolderFeatures {
  bool noReplaceRename = true;  // renameat2's RENAME_NOREPLACE
  bool hardLinks = true;
};
FolderFeatures& folderFeatures();

// Renames `from` to `to` unless `to` exists (false with errno EEXIST then); false with errno
// for any other failure. Where the file system lacks the no-replace flag, a hard link and an
// unlink; where it has no links either (the page's, FAT), a look and a rename.
bool renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to);

// Gives `from` a second name `to`, never replacing a file there (false with errno EEXIST):
// a hard link, or where the file system has none, a copy made durable before it returns.
bool addNameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to);

// Called after each step that changes the folder, numbered from 1; tests kill the process
// there to prove that a kill at any instant loses nothing.
using MoveAsideStep = std::function<void(int step)>;

// Renames a database file that cannot be used to "<name>.damaged-<n>", n the first number not
// taken, together with `companions` (as companionFiles() found them before SQLite first
// touched the file), renamed "<name>.damaged-<n>-wal" and so on so the sqlite3 shell still
// pairs them. Companion files that appeared since were made by our own look at the file and
// hold nothing of it; they are removed, so a fresh store never meets a stranger's log.
//
// Crash-safe: the companions are first linked (or, without hard links, copied) under their
// new names, then the main file is renamed (the one step that decides), then the old
// companion names are removed. Killed before the main file moved, the store is as it was;
// killed after, the set lies complete under its new name, and the old companion names left
// behind are other names of files in the set, or byte-equal copies of them (removed by
// setAsideLeftovers()). Never replaces an existing file. Returns the new
// path of the main file; throws PrefsError when a file cannot be moved, leaving the main file
// where it was if it had not moved yet.
std::filesystem::path moveAside(const std::filesystem::path& file,
                                const std::vector<std::filesystem::path>& companions);

// Called by every moveAside() when set; for tests, which kill the process there.
MoveAsideStep& moveAsideStepHook();

// With no main file at `file`, the companion files still at its names: each that is another
// name of a file set aside, or a byte-equal copy of one (a set-aside killed before it removed
// them), is removed; any other
// (a log without its database) is set aside as "<name>.damaged-<n>-wal" and so on, as it
// would replay a stranger's pages into a fresh store. True when something was set aside.
bool setAsideLeftovers(const std::filesystem::path& file);

}  // namespace platform::prefs
