#pragma once

#include "platform/prefs/Prefs.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace platform::prefs {

enum class Journal {
  // One fsync per write, on the log; the default.
  WriteAheadLog,
  // For file systems without shared memory (some network mounts): several fsyncs per
  // write, about five times slower.
  Rollback,
};

struct SqlitePrefsOptions {
  Journal journal = Journal::WriteAheadLog;
  // How long a write or the opening waits for another process that holds the file.
  int busyTimeoutMs = 2000;
};

// The stored settings in one SQLite file (normally dataDirectory()/prefs.db). Every set*
// is one committed transaction, synced to disk before it returns: a crash, a kill or a power
// cut loses no write that returned true and never leaves a half-written value.
//
// Opening creates the folders it needs. A file that is not a database, fails SQLite's
// integrity check or holds another program's data is moved aside (see MoveAside.h), reported
// in one logger line naming both paths, and a fresh store starts; it is never emptied or
// overwritten. Anything else that stops the store opening (no permission, locked by another
// process past the busy timeout) throws PrefsError and touches nothing.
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
  // The journal in use, which is Rollback when the write-ahead log was asked for but the
  // file system cannot hold one.
  Journal journal() const { return journal_; }

 protected:
  bool storeValue(const std::string& key, const Value& value) override;
  bool eraseAllValues() override;
  bool flushToStorage() override;

 private:
  struct Connection;
  struct Opened;

  Opened open();
  void report(const std::string& line) const;

  std::filesystem::path file_;
  Logger logger_;
  SqlitePrefsOptions options_;
  Journal journal_ = Journal::WriteAheadLog;
  std::unique_ptr<Connection> db_;
};

}  // namespace platform::prefs
