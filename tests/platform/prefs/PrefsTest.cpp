/*
 * Runs one table of writes and expected reads against the in-memory store, the SQLite store, and
 * an SQLite file written by a child process and opened afresh here. The fixture puts the writes of
 * all cases into a single store, then the tests read, list or wipe it through the common
 * interface. Whatever an SQLite store logs in this process is gathered in the fixture and must be
 * empty when a test ends. A second fixture covers the write observer, and the last test checks
 * that two memory stores share nothing.
 */
#include "platform/prefs/Prefs.h"
#include "platform/prefs/memory/MemoryPrefs.h"
#include "platform/prefs/sqlite/SqlitePrefs.h"

#include "platform/prefs/ChildProcess.h"
#include "platform/prefs/TempDir.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

namespace platform::prefs {
namespace {

using test::TempDir;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

bool sameValue(const Value& a, const Value& b) {
  // Different alternatives are never equal, so an int 1 returned where a float 1.0 was stored
  // counts as a failure.
  if (a.index() != b.index()) return false;
  if (const float* fa = std::get_if<float>(&a)) {
    // Bit for bit, so a stored -0.0 or 0.1f that came back rounded differently fails; any
    // NaN equals any NaN.
    const float fb = std::get<float>(b);
    if (std::isnan(*fa) || std::isnan(fb)) return std::isnan(*fa) && std::isnan(fb);
    return std::bit_cast<std::uint32_t>(*fa) == std::bit_cast<std::uint32_t>(fb);
  }
  return a == b;
}

std::string describe(const Value& value) {
  return std::string(typeName(typeOf(value))) + " '" + valueText(value) + "'";
}

bool write(Prefs& prefs, const std::string& key, const Value& value) {
  switch (typeOf(value)) {
    case ValueType::Int: return prefs.setInt(key, std::get<std::int32_t>(value));
    case ValueType::Float: return prefs.setFloat(key, std::get<float>(value));
    case ValueType::String: return prefs.setString(key, std::get<std::string>(value));
  }
  return false;
}

// Reads through the overload without a default when the case passes none.
Value read(const Prefs& prefs, const std::string& key, ValueType as,
           const std::optional<Value>& defaultValue) {
  // A default must hold the type the read asks for, or std::get throws bad_variant_access.
  switch (as) {
    case ValueType::Int:
      return defaultValue ? prefs.getInt(key, std::get<std::int32_t>(*defaultValue))
                          : prefs.getInt(key);
    case ValueType::Float:
      return defaultValue ? prefs.getFloat(key, std::get<float>(*defaultValue))
                          : prefs.getFloat(key);
    case ValueType::String:
      return defaultValue ? prefs.getString(key, std::get<std::string>(*defaultValue))
                          : prefs.getString(key);
  }
  return {};
}

// One key with its writes and one read. The key also serves as the case's name and has to be
// unique, because all cases share a store and a repeated key would overwrite another case's value.
struct ReadCase {
  std::string key;
  std::vector<Value> writes;  // in order, all to `key`; none leaves it absent
  ValueType readAs;
  std::optional<Value> defaultValue;
  Value expected;
};

const std::vector<ReadCase>& readCases() {
  using S = std::string;
  // Built once and shared, so the writer and the checks walk the same list. The string with a NUL
  // passes its length of 3, since without it the constructor would stop after the first letter.
  static const std::vector<ReadCase> cases = {
      // Absent keys read as the store's defaults, or as the reader's own.
      {"absent int", {}, ValueType::Int, {}, 0},
      {"absent float", {}, ValueType::Float, {}, 0.0f},
      {"absent string", {}, ValueType::String, {}, S()},
      {"absent int with default", {}, ValueType::Int, 15, 15},
      {"absent float with default", {}, ValueType::Float, 3.0f, 3.0f},
      {"absent string with default", {}, ValueType::String, S("NotDone"), S("NotDone")},
      // Stored values come back exactly, the reader's default ignored.
      {"int", {42}, ValueType::Int, 7, 42},
      {"int min", {std::numeric_limits<std::int32_t>::min()}, ValueType::Int, {},
       std::numeric_limits<std::int32_t>::min()},
      {"int max", {std::numeric_limits<std::int32_t>::max()}, ValueType::Int, {},
       std::numeric_limits<std::int32_t>::max()},
      {"float", {0.1f}, ValueType::Float, 9.0f, 0.1f},
      {"float negative zero", {-0.0f}, ValueType::Float, 1.0f, -0.0f},
      {"float smallest", {std::numeric_limits<float>::denorm_min()}, ValueType::Float, {},
       std::numeric_limits<float>::denorm_min()},
      {"float infinity", {-kInf}, ValueType::Float, {}, -kInf},
      {"float nan", {kNaN}, ValueType::Float, 1.0f, kNaN},
      {"string", {S("h\xc3\xa9llo w\xc3\xb6rld")}, ValueType::String, S("x"),
       S("h\xc3\xa9llo w\xc3\xb6rld")},
      {"string with nul", {S("a\0b", 3)}, ValueType::String, {}, S("a\0b", 3)},
      {"string empty", {S()}, ValueType::String, S("default"), S()},
      {"string like sql", {S("'); DROP TABLE prefs; --")}, ValueType::String, {},
       S("'); DROP TABLE prefs; --")},
      {"", {S("empty key")}, ValueType::String, {}, S("empty key")},
      {"k\xc3\xa9y 'with' \"quotes\"", {5}, ValueType::Int, {}, 5},
      // A key read as another type than it holds gives the default, never a conversion.
      {"int read as float", {1}, ValueType::Float, 2.5f, 2.5f},
      {"int read as string", {5}, ValueType::String, S("x"), S("x")},
      {"float read as int", {1.5f}, ValueType::Int, 9, 9},
      {"string read as int", {S("12")}, ValueType::Int, {}, 0},
      {"string read as float", {S("1.5")}, ValueType::Float, {}, 0.0f},
      // The last write wins, type included.
      {"overwrite", {1, 2}, ValueType::Int, {}, 2},
      {"overwrite with string, read int", {1, S("x")}, ValueType::Int, 7, 7},
      {"overwrite with string, read string", {1, S("x")}, ValueType::String, {}, S("x")},
      {"overwrite float with int", {2.5f, 3}, ValueType::Int, {}, 3},
  };
  return cases;
}

enum class Backend { Memory, Sqlite, SqliteReopenedInAnotherProcess };

// GoogleTest builds the test names from these, so they must be unique and hold no spaces or
// dashes.
std::string backendName(const testing::TestParamInfo<Backend>& info) {
  switch (info.param) {
    case Backend::Memory: return "Memory";
    case Backend::Sqlite: return "Sqlite";
    case Backend::SqliteReopenedInAnotherProcess: return "SqliteReopenedInAnotherProcess";
  }
  return "Unknown";
}

class PrefsBackendTest : public testing::TestWithParam<Backend> {
 protected:
  // A store holding every case's writes, ready to read.
  std::unique_ptr<Prefs> storeWithCaseWrites() {
    auto writeAll = [](Prefs& prefs) {
      bool ok = true;
      for (const ReadCase& c : readCases()) {
        // The write stands left of && so that it runs even after an earlier one failed; the other
        // way round, one failure would skip the rest.
        for (const Value& v : c.writes) ok = write(prefs, c.key, v) && ok;
      }
      return ok;
    };
    const auto file = dir_ / "prefs.db";
    switch (GetParam()) {
      case Backend::Memory: {
        auto prefs = std::make_unique<MemoryPrefs>();
        EXPECT_TRUE(writeAll(*prefs));
        return prefs;
      }
      case Backend::Sqlite: {
        auto prefs = std::make_unique<SqlitePrefs>(file, logTo());
        EXPECT_TRUE(writeAll(*prefs));
        return prefs;
      }
      case Backend::SqliteReopenedInAnotherProcess: {
        // The child's store is destroyed when the lambda returns, before _exit, and the parent
        // opens its own only afterwards, so no connection crosses the fork. Exit code 0 means the
        // writes succeeded, 1 that one failed, and 4 that something was thrown.
        const int status = test::runInChild([&] {
          SqlitePrefs prefs(file, [](const std::string&) {});
          return writeAll(prefs) ? 0 : 1;
        });
        EXPECT_TRUE(test::exitedWith(status, 0)) << "writer process status " << status;
        return std::make_unique<SqlitePrefs>(file, logTo());
      }
    }
    return nullptr;
  }

  SqlitePrefs::Logger logTo() {
    // Captures the fixture, so a store must not outlive it. The tests hold theirs in a local,
    // which is gone by TearDown, so lines logged on closing are checked too.
    return [this](const std::string& line) { log_.push_back(line); };
  }

  // The message is evaluated only when the check fails, so front() is not called on an empty
  // vector.
  void TearDown() override { EXPECT_TRUE(log_.empty()) << log_.front(); }

  TempDir dir_;
  std::vector<std::string> log_;
};

TEST_P(PrefsBackendTest, ReadsFollowTypesDefaultsAndLastWrite) {
  auto prefs = storeWithCaseWrites();
  for (const ReadCase& c : readCases()) {
    SCOPED_TRACE("key '" + c.key + "'");
    const Value got = read(*prefs, c.key, c.readAs, c.defaultValue);
    EXPECT_TRUE(sameValue(got, c.expected))
        << "got " << describe(got) << ", expected " << describe(c.expected);
    // A key read as the wrong type still exists: "int read as float" yields the default 2.5 while
    // hasKey is true and value() returns the int 1.
    EXPECT_EQ(prefs->hasKey(c.key), !c.writes.empty());
    if (!c.writes.empty()) {
      auto stored = prefs->value(c.key);
      ASSERT_TRUE(stored.has_value());
      EXPECT_TRUE(sameValue(*stored, c.writes.back())) << describe(*stored);
    } else {
      EXPECT_FALSE(prefs->value(c.key).has_value());
    }
  }
}

TEST_P(PrefsBackendTest, KeysListsEveryWrittenKeySorted) {
  auto prefs = storeWithCaseWrites();
  // std::set sorts strings by unsigned byte, which is the order keys() has to return: the empty
  // key first, accented letters by their UTF-8 bytes.
  std::set<std::string> expected;
  for (const ReadCase& c : readCases()) {
    if (!c.writes.empty()) expected.insert(c.key);
  }
  EXPECT_EQ(prefs->keys(), std::vector<std::string>(expected.begin(), expected.end()));
}

TEST_P(PrefsBackendTest, DeleteAllRemovesEveryKey) {
  auto prefs = storeWithCaseWrites();
  ASSERT_TRUE(prefs->deleteAll());
  EXPECT_TRUE(prefs->keys().empty());
  EXPECT_FALSE(prefs->hasKey("int"));
  // The table stored 42 under this key, so 7 shows that the reader's default applies again. The
  // write that follows shows that the store can still be used after a wipe.
  EXPECT_EQ(prefs->getInt("int", 7), 7);
  EXPECT_TRUE(prefs->setInt("int", 8));
  EXPECT_EQ(prefs->getInt("int"), 8);
}

INSTANTIATE_TEST_SUITE_P(Backends, PrefsBackendTest,
                         testing::Values(Backend::Memory, Backend::Sqlite,
                                         Backend::SqliteReopenedInAnotherProcess),
                         backendName);

// The observer belongs to the open store, so reopening adds nothing here.
class PrefsObserverTest : public PrefsBackendTest {};

TEST_P(PrefsObserverTest, HearsEachWriteWithItsText) {
  auto prefs = storeWithCaseWrites();
  using Heard = std::tuple<std::string, ValueType, std::string>;
  std::vector<Heard> heard;
  // Set after the table's writes, so those are not heard and the list starts empty.
  prefs->setWriteObserver([&](const std::string& key, ValueType type, const std::string& text) {
    heard.emplace_back(key, type, text);
  });

  // Floats are expected in short form, 0.1 and not 0.100000001. The least int is written as a
  // subtraction because 2147483648 does not fit an int.
  const std::vector<std::pair<Value, std::string>> writes = {
      {15, "15"},
      {-2147483647 - 1, "-2147483648"},
      {3.0f, "3"},
      {0.1f, "0.1"},
      {-2.75f, "-2.75"},
      {1e-7f, "1e-07"},
      {kNaN, "nan"},
      {-kInf, "-inf"},
      {std::string("NotDone"), "NotDone"},
      {std::string(), ""},
  };
  std::vector<Heard> expected;
  for (std::size_t i = 0; i < writes.size(); ++i) {
    const std::string key = "key" + std::to_string(i);
    ASSERT_TRUE(write(*prefs, key, writes[i].first));
    expected.emplace_back(key, typeOf(writes[i].first), writes[i].second);
  }
  // Comparing whole lists also catches a write heard twice, missed or out of order.
  EXPECT_EQ(heard, expected);

  // Reads and wipes are not writes.
  heard.clear();
  (void)prefs->getInt("key0");
  ASSERT_TRUE(prefs->deleteAll());
  EXPECT_TRUE(heard.empty());
}

// The derived fixture gives these tests a parameter list of their own, without the reopened
// backend.
INSTANTIATE_TEST_SUITE_P(Backends, PrefsObserverTest,
                         testing::Values(Backend::Memory, Backend::Sqlite), backendName);

// Would fail if MemoryPrefs kept its values in static or global state.
TEST(PrefsTest, TwoStoresInOneProcessAreIndependent) {
  MemoryPrefs a;
  MemoryPrefs b;
  ASSERT_TRUE(a.setInt("TotalCash", 15));
  EXPECT_FALSE(b.hasKey("TotalCash"));
}

}  // namespace
}  // namespace platform::prefs
