#pragma once
// Every file the game opens goes through here.
//
// Reading: readInputFile() opens without blocking (a FIFO never waits for a writer), checks on
// the opened descriptor that the file is a regular file (not a folder, a FIFO, a socket or a
// device such as /dev/zero), and reads no more than the limit of its kind. Anything else is an
// InputFileError naming the file and what is wrong with it; a caller that reads a cache or a
// log warns and goes on without it.
//
// Writing: writeOutputFile() and OutputFile write beside the target, under a temporary name in
// the same folder, and rename over the target once everything is written and synced. They
// replace only a regular file or nothing: a device, a FIFO or a folder at the target is an
// OutputFileError, and a symbolic link is followed to the file it names. A reader never finds
// half a file, and a kill leaves the old file whole (and at worst a temporary beside it).
//
// InputFiles: the files a run reads (stored settings, settings files, the script, shipped
// assets). An output the player names (an event log, a screenshot) must never be one of them:
// writing it would destroy what the game is about to read, and a test would "pass" on an
// emptied script.
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform::app {

// What a file is to the game, and how large one may be.
struct FileKind {
  const char* name;        // "settings file", as messages say it
  std::uintmax_t maxBytes;
};

namespace files {
inline constexpr FileKind kSettings{"settings file", 1u << 20};          // 1 MiB
inline constexpr FileKind kScript{"script", 4u << 20};                   // 4 MiB
inline constexpr FileKind kScene{"scene file", 16u << 20};               // JSON scenes and templates
inline constexpr FileKind kImage{"image", 32u << 20};
inline constexpr FileKind kFont{"font", 32u << 20};
inline constexpr FileKind kSound{"sound file", 64u << 20};
inline constexpr FileKind kNavigationCache{"navigation cache", 64u << 20};
inline constexpr FileKind kAnalyticsLog{"analytics log", 1u << 20};
}  // namespace files

class InputFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class OutputFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The whole file, at most kind.maxBytes of it. Throws InputFileError.
std::string readInputFile(const std::filesystem::path& file, const FileKind& kind);

// Empty when `file` is absent or a regular file (through links); otherwise why SQLite or any
// other reader must not open it ("a FIFO", "a folder", ...). Never opens the file.
std::string notRegularFile(const std::filesystem::path& file);

// Writes `bytes` to `file` as described above. Throws OutputFileError.
void writeOutputFile(const std::filesystem::path& file, std::string_view bytes);

// An output written over a run (the event log): the same rules as writeOutputFile(), the file
// taking its place at commit(). Writes are buffered; the first failure is kept and reported
// by commit(). Destroyed uncommitted, it commits what it has and keeps quiet about failures.
class OutputFile {
 public:
  // Throws OutputFileError when the target may not be replaced or no temporary can be made.
  explicit OutputFile(const std::filesystem::path& file);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  void write(std::string_view bytes);
  // Empty on success, else the message; afterwards the file is closed and writes are dropped.
  std::string commit();
  const std::filesystem::path& path() const { return target_; }

 private:
  bool flushBuffer();

  std::filesystem::path target_;
  std::filesystem::path temporary_;
  int fd_ = -1;
  std::string buffer_;
  std::string error_;
};

class InputFiles {
 public:
  void addFile(const std::filesystem::path& file);
  // Everything inside the folder counts as input.
  void addFolder(const std::filesystem::path& folder);

  // Empty when `output` may be written; otherwise the message that refuses it, naming `what`
  // (a flag or command) and the input it would overwrite. An output that is another name of
  // an input (a hard link: the same device and inode, or a link that resolves to one) is
  // refused as the input itself is, the files inside the input folders included.
  std::string refusal(const std::filesystem::path& output, const std::string& what) const;

 private:
  std::vector<std::filesystem::path> files_;
  std::vector<std::filesystem::path> folders_;
};

}  // namespace platform::app
