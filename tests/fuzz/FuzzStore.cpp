// The stored-settings file: whatever bytes lie at prefs.db, the store opens (setting a
// damaged file aside), serves its keys, and takes a write.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/prefs/PrefsError.h"
#include "platform/prefs/sqlite/SqlitePrefs.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Memory-backed where the machine has it: each input costs a few syncs.
  static const fs::path folder = [] {
    const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    fs::path f = base / ("commando-fuzz-store-" + std::to_string(getpid()));
    fs::create_directories(f);
    return f;
  }();
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) fs::remove_all(entry.path(), ec);
  const fs::path file = folder / "prefs.db";
  {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  try {
    platform::prefs::SqlitePrefs store(file, [](const std::string&) {});
    for (const std::string& key : store.keys()) {
      store.getInt(key);
      store.getFloat(key);
      store.getString(key);
    }
    store.setInt("SelectedLevel", 1);
    store.save();
  } catch (const platform::prefs::PrefsError&) {
    // Only for a store the machine will not let us use; a damaged file is set aside instead.
  }
  return 0;
}
