#include "platform/prefs/sqlite/SqlitePrefs.h"

#include "platform/prefs/PrefsError.h"
#include "platform/prefs/sqlite/MoveAside.h"

#include <sqlite3.h>

#include <csignal>
#include <cstring>
#include <fstream>
#include <mutex>
#include <signal.h>
#include <iostream>
#include <limits>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

// Durability: every write is a single statement in autocommit mode, which SQLite runs as its
// own transaction and commits before sqlite3_step returns. With synchronous=FULL that commit
// is on disk, not just in the page cache, so the store survives a power cut as well as a
// kill. The write-ahead log is the default journal because it makes that commit one append
// and one fsync of the log; a rollback journal needs the journal written and synced, the
// database written and synced, and the journal deleted. Measured on the development machine
// with bench/prefs: about 0.18 ms per write with the log, 1 ms with the rollback journal.
// The log is folded into the main file by SQLite's automatic checkpoints, by save(), and
// when the store closes.

namespace platform::prefs {

namespace {

// "CMDO" in the database header's application-id field marks a file as one of our stores, so
// another program's database that happens to sit at our path is never written into.
// kCreateSchema spells it in decimal.
constexpr int kApplicationId = 0x434D444F;  // 1129137231

// Only constant text: values always travel as bound parameters.
constexpr const char* kCreateSchema = R"sql(
  BEGIN IMMEDIATE;
  CREATE TABLE IF NOT EXISTS prefs (
    name  TEXT PRIMARY KEY NOT NULL,
    type  TEXT NOT NULL CHECK (type IN ('int', 'float', 'string')),
    value
  ) WITHOUT ROWID;
  PRAGMA application_id = 1129137231;
  PRAGMA user_version = 1;
  COMMIT;
)sql";
constexpr const char* kUpsert =
    "INSERT OR REPLACE INTO prefs (name, type, value) VALUES (?1, ?2, ?3)";
constexpr const char* kDeleteAll = "DELETE FROM prefs";
constexpr const char* kSelectAll = "SELECT name, type, value FROM prefs";

// Thrown inside open() when the file itself is unusable; anything else is a PrefsError.
struct Damaged {
  std::string reason;
};

// While opening, every failure is taken as the file's own fault (a flipped bit in the header
// can surface as almost any code) except those that say the machine is in the way: another
// process holding the file, no permission, no space. A file set aside is kept, never lost.
bool meansDamaged(int rc) {
  switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
    case SQLITE_FULL:
    case SQLITE_AUTH:
    case SQLITE_INTERRUPT:
      return false;
    case SQLITE_IOERR:  // a read past what the header promises is damage; a failed write is not
      return rc == SQLITE_IOERR_SHORT_READ || rc == SQLITE_IOERR_READ;
    default:
      return true;
  }
}

std::string columnText(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  if (text == nullptr) return {};
  return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
}

// The value a stored row holds, or nothing when its type name and storage class disagree
// (possible only if someone edited the file by hand).
std::optional<Value> rowValue(const std::string& type, sqlite3_stmt* row, int column) {
  const int storage = sqlite3_column_type(row, column);
  if (type == "int" && storage == SQLITE_INTEGER) {
    const sqlite3_int64 number = sqlite3_column_int64(row, column);
    if (number < std::numeric_limits<std::int32_t>::min() ||
        number > std::numeric_limits<std::int32_t>::max()) {
      return std::nullopt;
    }
    return Value(static_cast<std::int32_t>(number));
  }
  if (type == "float") {
    // SQLite stores a NaN as NULL.
    if (storage == SQLITE_NULL) return Value(std::numeric_limits<float>::quiet_NaN());
    if (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER) {
      return Value(static_cast<float>(sqlite3_column_double(row, column)));
    }
    return std::nullopt;
  }
  if (type == "string" && storage == SQLITE_TEXT) {
    std::string text = columnText(row, column);
    if (!isValidUtf8(text)) return std::nullopt;
    return Value(std::move(text));
  }
  return std::nullopt;
}

// SQLite would find this out as well, but only after playing back or discarding any journal
// beside the file, and a journal next to a file that is not a database is no journal of
// ours: it must be set aside with the file, untouched.
// Only a plain file (or a link to one) can be a store: opening a FIFO would wait for a writer
// forever, and a folder or a device is nothing SQLite can use.
bool isPlainFileOrAbsent(const std::filesystem::path& file) {
  std::error_code ec;
  const auto status = std::filesystem::status(file, ec);
  return !std::filesystem::exists(status) || std::filesystem::is_regular_file(status);
}

// A file past the process's size limit must fail a write (EFBIG, which SQLite reports as an
// error we handle), not kill the game with SIGXFSZ.
void survivingFileSizeLimits() {
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction current {};
    if (sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) std::signal(SIGXFSZ, SIG_IGN);
  });
}

bool hasDatabaseHeader(const std::filesystem::path& file) {
  static constexpr char kMagic[] = "SQLite format 3";  // 16 bytes with its terminator
  std::ifstream in(file, std::ios::binary);
  if (!in) return true;  // absent (a fresh store) or unreadable (SQLite says why)
  char header[20] = {};
  in.read(header, sizeof header);
  if (in.gcount() == 0) return true;  // an empty file is an empty database
  if (in.gcount() < static_cast<std::streamsize>(sizeof kMagic) || std::memcmp(header, kMagic, sizeof kMagic) != 0)
    return false;
  // The file format's write and read versions (1 for a rollback journal, 2 for a log). Any
  // other write version would open the file read-only, so that no setting could be saved.
  if (in.gcount() < 20) return false;
  const auto version = [](char v) { return v == 1 || v == 2; };
  return version(header[18]) && version(header[19]);
}

}  // namespace

struct SqlitePrefs::Connection {
  sqlite3* db = nullptr;
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* deleteAll = nullptr;

  Connection() = default;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() {
    sqlite3_finalize(upsert);
    sqlite3_finalize(deleteAll);
    sqlite3_close_v2(db);
  }

  std::string message() const { return db ? sqlite3_errmsg(db) : "out of memory"; }

  // Leaves the connection in autocommit mode after a failed statement, so the next write is
  // again a transaction of its own.
  void rollbackIfOpen() const {
    if (db && !sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  }
};

struct SqlitePrefs::Opened {
  std::unique_ptr<Connection> connection;  // empty when the file is damaged
  std::string damage;
  std::vector<std::pair<std::string, Value>> values;
};

SqlitePrefs::SqlitePrefs(const std::filesystem::path& file, Logger logger,
                         SqlitePrefsOptions options)
    : file_(std::filesystem::absolute(file)), logger_(std::move(logger)), options_(options) {
  std::error_code ec;
  std::filesystem::create_directories(file_.parent_path(), ec);
  if (ec) {
    throw PrefsError("prefs: cannot create the data folder " + file_.parent_path().string() +
                     ": " + ec.message());
  }

  survivingFileSizeLimits();
  const auto companionsBefore = companionFiles(file_);
  Opened opened = open();
  if (!opened.connection) {
    const std::filesystem::path aside = moveAside(file_, companionsBefore);
    report("prefs: cannot use " + file_.string() + " (" + opened.damage + "); moved it to " +
           aside.string() + " and started a fresh store");
    opened = open();
    if (!opened.connection) {
      throw PrefsError("prefs: a fresh store at " + file_.string() + " is unusable too (" +
                       opened.damage + ")");
    }
  }
  db_ = std::move(opened.connection);
  for (auto& [key, value] : opened.values) adoptStoredValue(std::move(key), std::move(value));
}

SqlitePrefs::~SqlitePrefs() = default;

SqlitePrefs::Opened SqlitePrefs::open() {
  Opened opened;
  auto connection = std::make_unique<Connection>();
  Connection& c = *connection;

  auto fail = [&](int rc, const std::string& doing) {
    if (meansDamaged(rc)) throw Damaged{c.message()};
    throw PrefsError("prefs: cannot " + doing + " " + file_.string() + ": " + c.message());
  };
  auto exec = [&](const char* sql, const std::string& doing) {
    const int rc = sqlite3_exec(c.db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
      c.rollbackIfOpen();
      fail(rc, doing);
    }
  };
  // For statements that answer one row of one column.
  auto query = [&](const char* sql) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(c.db, sql, -1, &statement, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(statement);
    if (rc != SQLITE_ROW) {
      sqlite3_finalize(statement);
      fail(rc, "read");
    }
    std::string answer = columnText(statement, 0);
    sqlite3_finalize(statement);
    return answer;
  };
  auto prepare = [&](const char* sql, sqlite3_stmt** statement) {
    const int rc = sqlite3_prepare_v2(c.db, sql, -1, statement, nullptr);
    if (rc != SQLITE_OK) fail(rc, "read");
  };

  try {
    if (!isPlainFileOrAbsent(file_)) throw Damaged{"it is not a plain file"};
    if (!hasDatabaseHeader(file_)) throw Damaged{"it is not a database"};
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX |
                      SQLITE_OPEN_EXRESCODE;
    if (int rc = sqlite3_open_v2(file_.c_str(), &c.db, flags, nullptr); rc != SQLITE_OK) {
      fail(rc, "open");
    }
    if (sqlite3_db_readonly(c.db, "main") == 1) {
      throw PrefsError("prefs: cannot write " + file_.string() + ": the file is read-only");
    }
    // Until the file is known to be good, closing must not fold a leftover write-ahead log
    // into it: a damaged file is set aside as it was found. For the same reason every check
    // below only reads, until the file has passed them all.
    sqlite3_db_config(c.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(c.db, options_.busyTimeoutMs);

    if (std::string integrity = query("PRAGMA quick_check(1)"); integrity != "ok") {
      throw Damaged{integrity};
    }
    const bool fresh = query("SELECT count(*) FROM sqlite_schema") == "0";
    if (!fresh) {
      if (query("PRAGMA application_id") != std::to_string(kApplicationId)) {
        throw Damaged{"it holds another program's data"};
      }
      // Ours, but without a table our statements fit: ours and broken.
      for (const char* sql : {kSelectAll, kUpsert}) {
        sqlite3_stmt* probe = nullptr;
        const int rc = sqlite3_prepare_v2(c.db, sql, -1, &probe, nullptr);
        sqlite3_finalize(probe);
        if ((rc & 0xff) == SQLITE_ERROR) {
          throw Damaged{"its settings table is unusable: " + c.message()};
        }
        if (rc != SQLITE_OK) fail(rc, "read");
      }
    }

    const bool wantLog = options_.journal == Journal::WriteAheadLog;
    const std::string mode =
        query(wantLog ? "PRAGMA journal_mode = WAL" : "PRAGMA journal_mode = DELETE");
    journal_ = mode == "wal" ? Journal::WriteAheadLog : Journal::Rollback;
    if (wantLog && journal_ != Journal::WriteAheadLog) {
      report("prefs: " + file_.string() +
             ": this file system cannot hold a write-ahead log; using a rollback journal");
    }
    exec("PRAGMA synchronous = FULL", "configure");
    if (fresh) exec(kCreateSchema, "create the settings table in");

    prepare(kUpsert, &c.upsert);
    prepare(kDeleteAll, &c.deleteAll);

    sqlite3_stmt* rows = nullptr;
    prepare(kSelectAll, &rows);
    int rc;
    while ((rc = sqlite3_step(rows)) == SQLITE_ROW) {
      std::string name = columnText(rows, 0);
      const std::string type = columnText(rows, 1);
      if (auto value = rowValue(type, rows, 2)) {
        opened.values.emplace_back(std::move(name), std::move(*value));
      } else {
        // Left in the file untouched; the next write of this key replaces it.
        report("prefs: " + file_.string() + ": ignoring key '" + name +
               "', whose stored value is not a valid " + type);
      }
    }
    sqlite3_finalize(rows);
    if (rc != SQLITE_DONE) fail(rc, "read");

    sqlite3_db_config(c.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  } catch (const Damaged& damaged) {
    opened.damage = damaged.reason;
    opened.values.clear();
    return opened;
  }
  opened.connection = std::move(connection);
  return opened;
}

bool SqlitePrefs::storeValue(const std::string& key, const Value& value) {
  sqlite3_stmt* statement = db_->upsert;
  const std::string_view type = typeName(typeOf(value));
  sqlite3_bind_text64(statement, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
  sqlite3_bind_text64(statement, 2, type.data(), type.size(), SQLITE_STATIC, SQLITE_UTF8);
  switch (typeOf(value)) {
    case ValueType::Int:
      sqlite3_bind_int(statement, 3, std::get<std::int32_t>(value));
      break;
    case ValueType::Float:
      // Every float converts to a double and back exactly.
      sqlite3_bind_double(statement, 3, std::get<float>(value));
      break;
    case ValueType::String: {
      const std::string& text = std::get<std::string>(value);
      sqlite3_bind_text64(statement, 3, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
      break;
    }
  }
  const int rc = sqlite3_step(statement);
  const std::string message = rc == SQLITE_DONE ? std::string() : db_->message();
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  if (rc == SQLITE_DONE) return true;
  db_->rollbackIfOpen();
  report("prefs: could not store '" + key + "' in " + file_.string() + " (" + message +
         "); the new value holds only until the game closes");
  return false;
}

bool SqlitePrefs::eraseAllValues() {
  const int rc = sqlite3_step(db_->deleteAll);
  const std::string message = rc == SQLITE_DONE ? std::string() : db_->message();
  sqlite3_reset(db_->deleteAll);
  if (rc == SQLITE_DONE) return true;
  db_->rollbackIfOpen();
  report("prefs: could not delete the keys in " + file_.string() + " (" + message + ")");
  return false;
}

bool SqlitePrefs::flushToStorage() {
  if (journal_ != Journal::WriteAheadLog) return true;
  // Passive: never waits for another process, and never needed for durability.
  const int rc =
      sqlite3_wal_checkpoint_v2(db_->db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  if (rc == SQLITE_OK) return true;
  report("prefs: could not fold the write-ahead log into " + file_.string() + " (" +
         db_->message() + ")");
  return false;
}

void SqlitePrefs::report(const std::string& line) const {
  if (logger_) {
    logger_(line);
  } else {
    std::cerr << line << '\n';
  }
}

}  // namespace platform::prefs
