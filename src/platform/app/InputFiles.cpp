/*
 * Collects the files and folders a run reads and decides whether an output path would hit one of
 * them. Paths are compared as the file system resolves them, so another spelling or a link does
 * not hide a match.
 */
#include "platform/app/InputFiles.h"

#include <algorithm>
#include <system_error>

namespace platform::app {

namespace fs = std::filesystem;

namespace {

// The path as the file system will resolve it, through links, whether or not it exists yet.
fs::path resolved(const fs::path& p) {
  std::error_code ec;
  fs::path r = fs::weakly_canonical(fs::absolute(p, ec), ec);
  return ec ? fs::absolute(p).lexically_normal() : r;
}

bool sameFile(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  if (fs::exists(a, ec) && fs::exists(b, ec)) return fs::equivalent(a, b, ec);  // hard links too
  // Reached when either path does not exist yet, so there is no file to compare and the resolved
  // paths must decide.
  return resolved(a) == resolved(b);
}

bool inside(const fs::path& file, const fs::path& folder) {
  const fs::path f = resolved(file), d = resolved(folder);
  // Compares whole path components, not characters: /a/b contains /a/b/c.txt but not /a/bc. The
  // folder itself does not count, as nothing of the file's path is left over.
  auto [end, rest] = std::mismatch(d.begin(), d.end(), f.begin(), f.end());
  return end == d.end() && rest != f.end();
}

}  // namespace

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
  return {};
}

}  // namespace platform::app
