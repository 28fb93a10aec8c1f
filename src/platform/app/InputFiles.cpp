#include "platform/app/InputFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <system_error>

namespace platform::app {

namespace fs = std::filesystem;

namespace {

// How a file that is not a regular one is named in messages.
std::string kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a file";
}

std::string systemError(int error) { return std::strerror(error); }

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// The file a write to `file` lands on: a symbolic link is followed to what it names (a
// dangling one is replaced itself, as there is nothing behind it).
fs::path destinationOf(const fs::path& file) {
  struct stat link {};
  if (::lstat(file.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return file;
  char resolved[PATH_MAX];
  if (::realpath(file.c_str(), resolved) == nullptr) return file;
  return fs::path(resolved);
}

// Empty when `file` may be replaced: nothing there, or a regular file.
std::string replaceable(const fs::path& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return errno == ENOENT ? std::string() : file.string() + ": " + systemError(errno);
  if (S_ISREG(st.st_mode)) return {};
  return file.string() + " is " + kindOf(st.st_mode) + "; the game writes only over a regular file or nothing";
}

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// The path as the file system will resolve it, through links, whether or not it exists yet.
fs::path resolved(const fs::path& p) {
  std::error_code ec;
  fs::path r = fs::weakly_canonical(fs::absolute(p, ec), ec);
  return ec ? fs::absolute(p).lexically_normal() : r;
}

struct Identity {
  dev_t device;
  ino_t inode;
  bool operator==(const Identity&) const = default;
};

std::optional<Identity> identityOf(const fs::path& p) {
  struct stat st {};
  if (::stat(p.c_str(), &st) != 0) return std::nullopt;
  return Identity{st.st_dev, st.st_ino};
}

bool sameFile(const fs::path& a, const fs::path& b) {
  const auto ia = identityOf(a), ib = identityOf(b);
  if (ia && ib) return *ia == *ib;  // hard links too
  return resolved(a) == resolved(b);
}

bool inside(const fs::path& file, const fs::path& folder) {
  const fs::path f = resolved(file), d = resolved(folder);
  // Compares whole path components, not characters: /a/b contains /a/b/c.txt but not /a/bc. The
  // folder itself does not count, as nothing of the file's path is left over.
  auto [end, rest] = std::mismatch(d.begin(), d.end(), f.begin(), f.end());
  return end == d.end() && rest != f.end();
}

// A file of the folder (at any depth) that is the same file as `output`, or empty.
fs::path sameFileInside(const Identity& output, const fs::path& folder) {
  std::error_code ec;
  for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
       !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    if (identityOf(it->path()) == output) return it->path();
  }
  return {};
}

}  // namespace

std::string readInputFile(const fs::path& file, const FileKind& kind) {
  // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come.
  Descriptor fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (fd.get() < 0) throw InputFileError(file.string() + ": cannot open the file: " + systemError(errno));
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) throw InputFileError(file.string() + ": cannot read the file: " + systemError(errno));
  if (!S_ISREG(st.st_mode))
    throw InputFileError(file.string() + ": the " + kind.name + " is " + kindOf(st.st_mode) + ", not a regular file");
  const std::string tooLarge =
      file.string() + ": the " + kind.name + " is larger than " + std::to_string(kind.maxBytes) + " bytes";
  if (static_cast<std::uintmax_t>(st.st_size) > kind.maxBytes) throw InputFileError(tooLarge);
  // The file may still grow while it is read: never more than the limit is taken.
  std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
  std::size_t have = 0;
  for (;;) {
    if (have == bytes.size()) {
      if (bytes.size() > kind.maxBytes) throw InputFileError(tooLarge);
      bytes.resize(std::min<std::uintmax_t>(kind.maxBytes + 1, bytes.size() + 4096));
    }
    const ssize_t n = ::read(fd.get(), bytes.data() + have, bytes.size() - have);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw InputFileError(file.string() + ": cannot read the file: " + systemError(errno));
    if (n == 0) break;
    have += static_cast<std::size_t>(n);
  }
  if (have > kind.maxBytes) throw InputFileError(tooLarge);
  bytes.resize(have);
  return bytes;
}

std::string notRegularFile(const fs::path& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return errno == ENOENT || errno == ENOTDIR ? std::string() : systemError(errno);
  return S_ISREG(st.st_mode) ? std::string() : kindOf(st.st_mode);
}

void writeOutputFile(const fs::path& file, std::string_view bytes) {
  OutputFile out(file);
  out.write(bytes);
  if (std::string error = out.commit(); !error.empty()) throw OutputFileError(error);
}

OutputFile::OutputFile(const fs::path& file) : target_(destinationOf(file)) {
  if (file.empty()) throw OutputFileError("the file name is empty");
  if (std::string no = replaceable(target_); !no.empty()) throw OutputFileError(no);
  const fs::path folder = target_.has_parent_path() ? target_.parent_path() : fs::path(".");
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
    temporary_ = folder / ("." + target_.filename().string() + "." + std::to_string(::getpid()) + "-" +
                           std::to_string(counter++) + ".tmp");
    // O_EXCL with O_NOFOLLOW: a name someone planted (a link to elsewhere) is never written through.
    fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd_ < 0 && errno != EEXIST)
      throw OutputFileError("cannot write " + target_.string() + ": cannot create " + temporary_.string() + ": " +
                            systemError(errno));
  }
  if (fd_ < 0) throw OutputFileError("cannot write " + target_.string() + ": no free temporary name beside it");
  // A file written over keeps its permissions.
  struct stat st {};
  if (::stat(target_.c_str(), &st) == 0) ::fchmod(fd_, st.st_mode & 07777);
}

OutputFile::~OutputFile() {
  if (fd_ >= 0) commit();
}

void OutputFile::write(std::string_view bytes) {
  if (fd_ < 0 || !error_.empty()) return;
  buffer_.append(bytes);
  if (buffer_.size() >= 64 * 1024) flushBuffer();
}

bool OutputFile::flushBuffer() {
  if (!error_.empty()) return false;
  if (!writeAll(fd_, buffer_)) error_ = "cannot write " + target_.string() + ": " + systemError(errno);
  buffer_.clear();
  return error_.empty();
}

std::string OutputFile::commit() {
  if (fd_ < 0) return error_.empty() ? "cannot write " + target_.string() + ": already closed" : error_;
  if (flushBuffer() && ::fsync(fd_) != 0) error_ = "cannot write " + target_.string() + ": " + systemError(errno);
  if (::close(fd_) != 0 && error_.empty()) error_ = "cannot write " + target_.string() + ": " + systemError(errno);
  fd_ = -1;
  // Checked again just before the rename: a device put there meanwhile is never replaced.
  if (error_.empty()) error_ = replaceable(target_);
  if (error_.empty() && ::rename(temporary_.c_str(), target_.c_str()) != 0)
    error_ = "cannot write " + target_.string() + ": " + systemError(errno);
  if (!error_.empty()) ::unlink(temporary_.c_str());
  return error_;
}

void InputFiles::addFile(const fs::path& file) {
  if (!file.empty()) files_.push_back(file);
}

void InputFiles::addFolder(const fs::path& folder) {
  if (!folder.empty()) folders_.push_back(folder);
}

std::string InputFiles::refusal(const fs::path& output, const std::string& what) const {
  if (output.empty()) return what + ": the file name is empty";
  for (const fs::path& f : files_)
    if (sameFile(output, f)) return what + ": " + output.string() + " is " + f.string() + ", which the game reads; choose another file";
  for (const fs::path& d : folders_)
    if (inside(output, d)) return what + ": " + output.string() + " lies in " + d.string() + ", which the game reads; choose another file";
  // Another name of a file inside an input folder: only a file with more than one name can be.
  struct stat st {};
  if (::stat(output.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink > 1)
    for (const fs::path& d : folders_)
      if (fs::path same = sameFileInside({st.st_dev, st.st_ino}, d); !same.empty())
        return what + ": " + output.string() + " is " + same.string() + ", which the game reads; choose another file";
  return {};
}

}  // namespace platform::app
