// Cost of the stored settings: one durable write (per journal), one cached read, and opening a
// store of the game's size. Writes are synced to disk, so their cost is the disk's: run on
// the file system players have (TMPDIR chooses the folder):
//   TMPDIR=/path/on/that/disk ./bench_prefs

#include "platform/prefs/DataDirectory.h"
#include "platform/prefs/memory/MemoryPrefs.h"
#include "platform/prefs/sqlite/SqlitePrefs.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace {

using platform::prefs::Journal;
using platform::prefs::MemoryPrefs;
using platform::prefs::SqlitePrefs;

// Times reads and writes on an SQLite-backed store, an integer write on an in-memory store for
// comparison, and the reopening of a filled store. Each SQLite benchmark creates a BenchDir, a
// fresh temporary folder removed by its destructor, and keeps its store inside. The folder is
// declared before the store, so the store is destroyed first and its files are removed afterwards.
// fillLikeTheGame puts in 26 keys before timing starts.
class BenchDir {
 public:
  BenchDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "commando-prefs-bench-XXXXXX").string();
    // mkdtemp overwrites the six X characters in place, so pattern holds the real folder name only
    // after this call.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~BenchDir() {
    // The error_code overload does not throw on a file system error, which matters in a
    // destructor; a folder that cannot be removed is left behind.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  std::filesystem::path file() const { return platform::prefs::prefsFile(path_); }

 private:
  std::filesystem::path path_;
};

// About as many keys as the game stores.
void fillLikeTheGame(platform::prefs::Prefs& prefs) {
  for (int i = 0; i < 24; ++i) prefs.setInt("Key" + std::to_string(i), i);
  prefs.setFloat("SensAim", 3.0f);
  prefs.setString("Tutorial", "NotDone");
}

// Every store uses the rollback journal (page checksums do not survive a crash in the log).
void BM_SqliteSetInt(benchmark::State& state) {
  BenchDir dir;
  SqlitePrefs prefs(dir.file());
  fillLikeTheGame(prefs);
  std::int32_t cash = 0;
  for (auto _ : state) {
    if (!prefs.setInt("TotalCash", ++cash)) state.SkipWithError("write failed");
  }
  state.SetLabel(prefs.journal() == Journal::Rollback ? "rollback journal" : "write-ahead log");
}
BENCHMARK(BM_SqliteSetInt)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_SqliteSetString(benchmark::State& state) {
  BenchDir dir;
  SqlitePrefs prefs(dir.file());
  fillLikeTheGame(prefs);
  const std::string text(static_cast<std::size_t>(state.range(0)), 'x');
  for (auto _ : state) {
    if (!prefs.setString("Tutorial", text)) state.SkipWithError("write failed");
  }
}
BENCHMARK(BM_SqliteSetString)->Arg(16)->Arg(4096)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_SqliteGetInt(benchmark::State& state) {
  BenchDir dir;
  SqlitePrefs prefs(dir.file());
  fillLikeTheGame(prefs);
  prefs.setInt("TotalCash", 15);
  for (auto _ : state) benchmark::DoNotOptimize(prefs.getInt("TotalCash"));
}
BENCHMARK(BM_SqliteGetInt);

void BM_SqliteGetString(benchmark::State& state) {
  BenchDir dir;
  SqlitePrefs prefs(dir.file());
  fillLikeTheGame(prefs);
  for (auto _ : state) benchmark::DoNotOptimize(prefs.getString("Tutorial"));
}
BENCHMARK(BM_SqliteGetString);

void BM_MemorySetInt(benchmark::State& state) {
  MemoryPrefs prefs;
  fillLikeTheGame(prefs);
  std::int32_t cash = 0;
  for (auto _ : state) prefs.setInt("TotalCash", ++cash);
}
BENCHMARK(BM_MemorySetInt);

void BM_SqliteOpen(benchmark::State& state) {
  BenchDir dir;
  {
    SqlitePrefs prefs(dir.file());
    fillLikeTheGame(prefs);
  }
  for (auto _ : state) {
    // Each iteration pays for opening, one read and closing, since the store is destroyed at the
    // end of the loop body.
    SqlitePrefs prefs(dir.file());
    benchmark::DoNotOptimize(prefs.getInt("Key3"));
  }
}
BENCHMARK(BM_SqliteOpen)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
