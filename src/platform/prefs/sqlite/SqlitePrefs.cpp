#include "platform/prefs/sqlite/SqlitePrefs.h"

#include "platform/prefs/PrefsError.h"
#include "platform/prefs/sqlite/MoveAside.h"

#include "platform/app/InputFiles.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>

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
// kill. The journal is SQLite's rollback journal: the write-ahead log was faster (measured
// with bench/prefs: about 0.18 ms per write against 1 ms) but cannot carry page checksums
// through a crash (see open()); the game writes a key only when its value changes, a few
// times a level. Stores of format 1 in write-ahead mode are folded back on opening.

// SQLite's page-checksum shim (ext/misc/cksumvfs.c, built beside this file).
extern "C" int sqlite3_register_cksumvfs(const char* unused);

namespace platform::prefs {

namespace {

// "CMDO" in the database header's application-id field marks a file as one of our stores, so
// another program's database that happens to sit at our path is never written into.
// kCreateSchema spells it in decimal.
constexpr std::uint32_t kApplicationId = 0x434D444F;  // 1129137231

// The store's format, in the header's user-version field: 1 before page checksums, 2 with
// them (8 reserved bytes at the end of every page).
constexpr std::uint32_t kFormatPlain = 1;
constexpr std::uint32_t kFormatChecksummed = 2;
constexpr int kChecksumBytes = 8;

// Only constant text: values always travel as bound parameters.
constexpr const char* kCreateSchema = R"sql(
  BEGIN IMMEDIATE;
  CREATE TABLE IF NOT EXISTS prefs (
    name  TEXT PRIMARY KEY NOT NULL,
    type  TEXT NOT NULL CHECK (type IN ('int', 'float', 'string')),
    value
  ) WITHOUT ROWID;
  PRAGMA application_id = 1129137231;
  PRAGMA user_version = 2;
  COMMIT;
)sql";
constexpr const char* kUpsert =
    "INSERT OR REPLACE INTO prefs (name, type, value) VALUES (?1, ?2, ?3)";
constexpr const char* kDeleteAll = "DELETE FROM prefs";
constexpr const char* kSelectAll = "SELECT name, type, value FROM prefs";

constexpr const char* kCompanionSuffixes[] = {"-journal", "-wal", "-shm"};

// Thrown inside open() when the file itself is unusable; a fault of the machine is an
// Environment; anything else (locked by another process) is a PrefsError.
struct Damaged {
  std::string reason;
};
struct Environment {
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
    case SQLITE_IOERR:  // a read past what the header promises, or a page whose checksum fails,
                        // is damage; a failed write is not
      return rc == SQLITE_IOERR_SHORT_READ || rc == SQLITE_IOERR_READ || rc == SQLITE_IOERR_DATA;
    default:
      return true;
  }
}

bool meansBusy(int rc) { return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED; }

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

// A file past the process's size limit must fail a write (EFBIG, which SQLite reports as an
// error we handle), not kill the game with SIGXFSZ.
void survivingFileSizeLimits() {
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction current {};
    if (sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) std::signal(SIGXFSZ, SIG_IGN);
  });
}

// SQLite's page-checksum shim, the default file layer of every connection from then on.
void installPageChecksums() {
  static const int rc = sqlite3_register_cksumvfs(nullptr);
  if (rc != SQLITE_OK) throw PrefsError("prefs: cannot install SQLite's page checksums (" + std::string(sqlite3_errstr(rc)) + ")");
}

std::filesystem::path withSuffix(const std::filesystem::path& file, const char* suffix) {
  return std::filesystem::path(file.native() + suffix);
}

bool holdsData(const std::filesystem::path& file) {
  struct stat st {};
  return ::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
}

std::uint32_t bigEndian(const unsigned char* at, int bytes) {
  std::uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | at[i];
  return v;
}

// What the first 100 bytes and the size say. SQLite would find some of this out as well, but
// only after playing back or discarding any journal beside the file (and a journal next to a
// file that is not a database is no journal of ours: it must be set aside with the file,
// untouched), and a file cut short it reads as zeros: "TotalCash" 1234 became 1024.
// Returns the damage, or empty.
std::string headerDamage(const std::filesystem::path& file, bool journalHoldsData) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return {};  // SQLite says why
  unsigned char h[100] = {};
  struct stat st {};
  const bool stated = ::fstat(fd, &st) == 0;
  const ssize_t got = stated && S_ISREG(st.st_mode) ? ::pread(fd, h, sizeof h, 0) : -1;
  ::close(fd);
  if (!stated || !S_ISREG(st.st_mode)) return "it is not a plain file";
  if (st.st_size == 0) return "it is empty";
  static constexpr char kMagic[] = "SQLite format 3";  // 16 bytes with its terminator
  if (got < 100 || std::memcmp(h, kMagic, sizeof kMagic) != 0) return "it is not a database";
  // The file format's write and read versions (1 for a rollback journal, 2 for a log). Any
  // other write version would open the file read-only, so that no setting could be saved.
  const auto version = [](unsigned char v) { return v == 1 || v == 2; };
  if (!version(h[18]) || !version(h[19])) return "it is not a database";
  // With a log or journal beside it the main file may be mid-way, its first page too (the
  // log holds the rest): what follows is asked of SQLite once it has read them together.
  if (journalHoldsData) return {};
  if (bigEndian(h + 68, 4) != kApplicationId) return "it holds another program's data";
  const std::uint32_t pageSize = bigEndian(h + 16, 2) == 1 ? 65536 : bigEndian(h + 16, 2);
  if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0) return "its header is damaged (page size)";
  const std::uint32_t format = bigEndian(h + 60, 4);
  const int reserved = h[20];
  // A store of format 1 is given checksums on opening; killed between the two steps of that,
  // it has them already.
  if (format == kFormatChecksummed ? reserved != kChecksumBytes
                                   : format != kFormatPlain || (reserved != 0 && reserved != kChecksumBytes))
    return "its header is damaged (format " + std::to_string(format) + ", " + std::to_string(reserved) + " reserved bytes)";
  // The page count is valid when the two change counters agree, as every SQLite since 3.7
  // writes them.
  if (bigEndian(h + 24, 4) != bigEndian(h + 92, 4)) return "its header is damaged (change counters differ)";
  const std::uintmax_t promised = std::uintmax_t(bigEndian(h + 28, 4)) * pageSize;
  if (std::uintmax_t(st.st_size) != promised)
    return "it is " + std::to_string(st.st_size) + " bytes long where its header promises " + std::to_string(promised);
  return {};
}

void syncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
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
  installPageChecksums();

  // SQLite opens its side files as it needs them, and would wait forever on a FIFO or fail on
  // a folder: that is the machine's fault, never the store's.
  for (const char* suffix : kCompanionSuffixes) {
    const auto side = withSuffix(file_, suffix);
    if (const std::string kind = app::notRegularFile(side); !kind.empty()) {
      openFromCopy(side.string() + " is " + kind + ", where SQLite keeps its " +
                   (std::string(suffix) == "-shm" ? "shared memory" : "journal"));
      return;
    }
  }

  std::error_code absent;
  if (!std::filesystem::exists(std::filesystem::symlink_status(file_, absent))) {
    // Side files without their store (a set-aside killed half-way, or a stranger's log) must
    // never be replayed into a new one.
    setAsideLeftovers(file_);
    try {
      createFresh();
    } catch (const Environment& fault) {
      throw PrefsError("prefs: cannot create " + file_.string() + " (" + fault.reason + ")");
    }
  }

  const auto companionsBefore = companionFiles(file_);
  Opened opened;
  try {
    opened = open(file_);
    if (!opened.connection) {
      const std::filesystem::path aside = moveAside(file_, companionsBefore);
      syncFolder(file_.parent_path());
      report("prefs: cannot use " + file_.string() + " (" + opened.damage + "); moved it to " +
             aside.string() + " and started a fresh store");
      createFresh();
      opened = open(file_);
      if (!opened.connection) {
        throw PrefsError("prefs: a fresh store at " + file_.string() + " is unusable too (" +
                         opened.damage + ")");
      }
    }
  } catch (const Environment& fault) {
    openFromCopy(fault.reason);
    return;
  }
  db_ = std::move(opened.connection);
  for (auto& [key, value] : opened.values) adoptStoredValue(std::move(key), std::move(value));
}

SqlitePrefs::~SqlitePrefs() {
  db_.reset();
  if (!copyFolder_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(copyFolder_, ignored);
  }
}

// A new store is made whole under a temporary name (checksums on, its table, our marks) and
// renamed into place: a file at the store's name always has its table, and a kill at any
// instant leaves either no store or a complete empty one.
void SqlitePrefs::createFresh() {
  const std::filesystem::path building = withSuffix(file_, ".new");
  std::error_code ignored;
  std::filesystem::remove(building, ignored);
  for (const char* suffix : kCompanionSuffixes) std::filesystem::remove(withSuffix(building, suffix), ignored);
  {
    Connection c;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE;
    int rc = sqlite3_open_v2(building.c_str(), &c.db, flags, nullptr);
    int reserve = kChecksumBytes;
    if (rc == SQLITE_OK) rc = sqlite3_file_control(c.db, "main", SQLITE_FCNTL_RESERVE_BYTES, &reserve);
    if (rc == SQLITE_OK) rc = sqlite3_exec(c.db, "PRAGMA journal_mode = DELETE; PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_exec(c.db, kCreateSchema, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
      const std::string message = c.message();
      std::filesystem::remove(building, ignored);
      throw Environment{"cannot build a new store: " + message};
    }
  }
  const int fd = ::open(building.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
  // Never over a store that appeared meanwhile.
  if (!renameNoReplace(building, file_)) {
    const int error = errno;
    std::filesystem::remove(building, ignored);
    if (error != EEXIST) throw Environment{"cannot put a new store in place: " + std::string(std::strerror(error))};
  }
  std::filesystem::remove(building, ignored);
  syncFolder(file_.parent_path());
}

// The store as it is now, read from a copy in a private folder, so that nothing SQLite does
// can touch the real file or wait on what lies beside it. Nothing is saved this session.
void SqlitePrefs::openFromCopy(const std::string& why) {
  notSaving_ = "prefs: " + why + "; progress and settings are read from " + file_.string() +
               " but not saved this session";
  report(notSaving_);
  std::string pattern = (std::filesystem::temp_directory_path() / "commando-prefs-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return;
  copyFolder_ = pattern;
  const std::filesystem::path copy = copyFolder_ / file_.filename();
  constexpr app::FileKind kStore{"store", 256u << 20};
  try {
    app::writeOutputFile(copy, app::readInputFile(file_, kStore));
    for (const char* suffix : {"-wal", "-journal"}) {
      const auto side = withSuffix(file_, suffix);
      if (holdsData(side)) app::writeOutputFile(withSuffix(copy, suffix), app::readInputFile(side, kStore));
    }
  } catch (const std::exception& e) {
    std::error_code absent;
    if (std::filesystem::exists(std::filesystem::symlink_status(file_, absent)))
      report("prefs: cannot read " + file_.string() + " (" + e.what() + "); the session starts from defaults");
    return;
  }
  try {
    Opened opened = open(copy);
    if (!opened.connection) {
      report("prefs: " + file_.string() + " is damaged (" + opened.damage +
             "); it is left where it is until the game can set it aside, and the session starts from defaults");
      return;
    }
    for (auto& [key, value] : opened.values) adoptStoredValue(std::move(key), std::move(value));
    db_ = std::move(opened.connection);
  } catch (const std::exception& e) {
    report("prefs: cannot read " + file_.string() + " (" + e.what() + "); the session starts from defaults");
  } catch (const Environment& fault) {
    report("prefs: cannot read " + file_.string() + " (" + fault.reason + "); the session starts from defaults");
  }
}

SqlitePrefs::Opened SqlitePrefs::open(const std::filesystem::path& file) {
  Opened opened;
  auto connection = std::make_unique<Connection>();
  Connection& c = *connection;

  auto fail = [&](int rc, const std::string& doing) {
    if (meansDamaged(rc)) throw Damaged{c.message()};
    if (meansBusy(rc)) throw PrefsError("prefs: cannot " + doing + " " + file.string() + ": " + c.message());
    throw Environment{"cannot " + doing + " " + file.string() + ": " + c.message()};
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
    const bool journalHoldsData = holdsData(withSuffix(file, "-wal")) || holdsData(withSuffix(file, "-journal"));
    if (std::string damage = headerDamage(file, journalHoldsData); !damage.empty()) throw Damaged{damage};
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE;
    if (int rc = sqlite3_open_v2(file.c_str(), &c.db, flags, nullptr); rc != SQLITE_OK) {
      fail(rc, "open");
    }
    if (sqlite3_db_readonly(c.db, "main") == 1) throw Environment{"cannot write " + file.string() + ": the file is read-only"};
    // Until the file is known to be good, closing must not fold a leftover write-ahead log
    // into it: a damaged file is set aside as it was found. For the same reason every check
    // below only reads, until the file has passed them all.
    sqlite3_db_config(c.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(c.db, options_.busyTimeoutMs);

    // Reads every page, so every page's checksum is checked here.
    if (std::string integrity = query("PRAGMA quick_check(1)"); integrity != "ok") {
      throw Damaged{integrity};
    }
    if (query("PRAGMA application_id") != std::to_string(kApplicationId)) {
      throw Damaged{"it holds another program's data"};
    }
    // Every store is made with its table, so a store without one lost it.
    if (query("SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'prefs'") != "1") {
      throw Damaged{"its settings table is missing"};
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

    // The format as SQLite reads it, the log included: checksums on for format 2.
    const std::string format = query("PRAGMA user_version");
    int reserved = -1;  // asks without changing
    sqlite3_file_control(c.db, "main", SQLITE_FCNTL_RESERVE_BYTES, &reserved);
    if (format == std::to_string(kFormatChecksummed) ? reserved != kChecksumBytes : format != std::to_string(kFormatPlain))
      throw Damaged{"its header is damaged (format " + format + ", " + std::to_string(reserved) + " reserved bytes)"};

    // A store from before page checksums gets them: the reserved bytes take effect when
    // VACUUM rewrites every page (in one transaction), and a reopened connection sees them.
    if (format == std::to_string(kFormatPlain)) {
      sqlite3_db_config(c.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
      exec("PRAGMA journal_mode = DELETE", "convert");
      int reserve = kChecksumBytes;
      if (int rc = sqlite3_file_control(c.db, "main", SQLITE_FCNTL_RESERVE_BYTES, &reserve); rc != SQLITE_OK)
        fail(rc, "convert");
      exec("VACUUM", "convert");
      exec("PRAGMA user_version = 2", "convert");
      connection.reset();
      return open(file);
    }

    // Always the rollback journal: SQLite seals each write-ahead log frame with a checksum of
    // the page before the checksum shim fills the page's own, so after a crash SQLite would
    // take every such frame for torn and drop acknowledged writes (a store of format 1 left
    // in that mode was folded back above, or is here).
    if (query("PRAGMA journal_mode = DELETE") != "delete") throw Environment{"cannot use a rollback journal for " + file.string()};
    journal_ = Journal::Rollback;
    exec("PRAGMA synchronous = FULL", "configure");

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
        report("prefs: " + file.string() + ": ignoring key '" + name +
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
  if (!notSaving_.empty()) {
    if (!toldNotSaving_) report(notSaving_);
    toldNotSaving_ = true;
    return false;
  }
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
  if (!notSaving_.empty()) return false;
  const int rc = sqlite3_step(db_->deleteAll);
  const std::string message = rc == SQLITE_DONE ? std::string() : db_->message();
  sqlite3_reset(db_->deleteAll);
  if (rc == SQLITE_DONE) return true;
  db_->rollbackIfOpen();
  report("prefs: could not delete the keys in " + file_.string() + " (" + message + ")");
  return false;
}

bool SqlitePrefs::flushToStorage() {
  if (!notSaving_.empty() || !db_) return notSaving_.empty();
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
