// Every file the game opens: whatever lies at a path (the first byte chooses a regular file of
// the remaining bytes, a FIFO, a folder, a link to /dev/zero, a dangling link or nothing) and
// whatever limit applies (the second byte), a read gives exactly the file's bytes within the
// limit or refuses with an InputFileError, never waits and never reads past the limit; a write
// lands whole over a regular file or nothing and leaves anything else as it was.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/app/InputFiles.h"

namespace fs = std::filesystem;
using namespace platform::app;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fs::path folder = [] {
    const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    fs::path f = base / ("commando-fuzz-files-" + std::to_string(getpid()));
    fs::create_directories(f);
    return f;
  }();
  if (size < 2) return 0;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) fs::remove_all(entry.path(), ec);
  const fs::path file = folder / "input";
  const std::string bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
  const FileKind kind{"fuzzed file", static_cast<std::uintmax_t>(data[1]) * 64};
  const int thing = data[0] % 6;
  switch (thing) {
    case 0: std::ofstream(file, std::ios::binary) << bytes; break;
    case 1: ::mkfifo(file.c_str(), 0600); break;
    case 2: fs::create_directory(file); break;
    case 3: fs::create_symlink("/dev/zero", file); break;
    case 4: fs::create_symlink(folder / "nowhere", file); break;
    default: break;
  }
  try {
    const std::string read = readInputFile(file, kind);
    if (thing != 0 || read != bytes || read.size() > kind.maxBytes) std::abort();
  } catch (const InputFileError&) {
    if (thing == 0 && bytes.size() <= kind.maxBytes) std::abort();
  }
  const bool replaceable = thing == 0 || thing == 4 || thing == 5;
  try {
    writeOutputFile(file, bytes);
    if (!replaceable || readInputFile(file, FileKind{"written", 1u << 20}) != bytes) std::abort();
  } catch (const OutputFileError&) {
    if (replaceable) std::abort();
  }
  return 0;
}
