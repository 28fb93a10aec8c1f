#pragma once

#include "platform/prefs/Prefs.h"
#include "platform/prefs/sqlite/MoveAside.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace platform::prefs {

enum class Journal {
  // No longer used: SQLite's log frames do not survive a crash with page checksums. Asking
  // for it gives the rollback journal.
  WriteAheadLog,
  // Several fsyncs per write (about 1 ms); what every store uses.
  Rollback,
};

struct SqlitePrefsOptions {
  Journal journal = Journal::Rollback;
  // How long a write or the opening waits for another process that holds the file.
  int busyTimeoutMs = 2000;
};

// The stored settings in one SQLite file (normally dataDirectory()/prefs.db). Every set*
// is one committed transaction, synced to disk before it returns: a crash, a kill or a power
// cut loses no write that returned true and never leaves a half-written value.
//
// Every page carries a checksum (SQLite's cksumvfs shim, in the 8 reserved bytes at the end
// of each page), and the file's size must be what its header promises: a store that was cut
// short or had bits flipped is found on opening and never read as values. A store written
// before checksums (format 1) is given them on opening, its values kept.
//
// Opening creates the folders it needs; a new store is made complete under a temporary name
// and renamed into place, so a file at the store's name that is empty or has no settings
// table is damage. A damaged file (not a database, cut short, a page whose checksum fails,
// SQLite's integrity check failing, another program's data, no usable settings table) is
// moved aside with its journal files (see MoveAside.h), reported in one logger line naming
// both paths, and a fresh store starts; it is never emptied or overwritten.
//
// Faults of the machine rather than of the file never set it aside: a journal, log or
// shared-memory file that is not a regular file (a folder, a FIFO: SQLite would fail or wait
// on it), or a folder or file SQLite cannot write. The store is then read from a private copy,
// reported once, and plays on without saving: every write holds for the session and returns
// false. Locked by another process past the busy timeout, opening throws PrefsError and
// touches nothing.
//
// The logger receives one line per problem: damaged files, writes that failed, rows that
// cannot be read. Without a logger, lines go to standard error.
class SqlitePrefs final : public Prefs {
 public:
  using Logger = std::function<void(const std::string& line)>;

  explicit SqlitePrefs(const std::filesystem::path& file, Logger logger = {},
                       SqlitePrefsOptions options = {});
  ~SqlitePrefs() override;

  const std::filesystem::path& file() const { return file_; }
  // The journal in use: always Rollback.
  Journal journal() const { return journal_; }

 protected:
  bool storeValue(const std::string& key, const Value& value) override;
  bool eraseAllValues() override;
  bool flushToStorage() override;

 private:
  struct Connection;
  struct Opened;

  Opened open(const std::filesystem::path& file);
  void createFresh();
  void openFromCopy(const std::string& why);
  void report(const std::string& line) const;

  std::filesystem::path file_;
  Logger logger_;
  SqlitePrefsOptions options_;
  Journal journal_ = Journal::WriteAheadLog;
  std::unique_ptr<Connection> db_;
  // Set when the store is read from a private copy and nothing is saved.
  std::filesystem::path copyFolder_;
  std::string notSaving_;
  bool toldNotSaving_ = false;
};

}  // namespace platform::prefs
