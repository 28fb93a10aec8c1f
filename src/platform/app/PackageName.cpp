/*
 * Walks the name once from dot to dot and refuses it at the first bad segment, comparing plain
 * ASCII ranges so that the locale plays no part.
 */
#include "platform/app/PackageName.h"

namespace platform::app {

namespace {
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

bool isPackageIdentifier(std::string_view name) {
  if (name.empty() || name.size() > 255) return false;
  int segments = 0;
  std::size_t start = 0;
  // The <= lets a trailing dot yield an empty last segment: "a.b." reaches start 4 at size 4 and
  // is refused.
  while (start <= name.size()) {
    std::size_t end = name.find('.', start);
    if (end == std::string_view::npos) end = name.size();
    const std::string_view segment = name.substr(start, end - start);
    if (segment.empty() || !isLetter(segment[0])) return false;
    for (char c : segment)
      if (!isLetter(c) && !isDigit(c) && c != '_') return false;
    ++segments;
    start = end + 1;
  }
  return segments >= 2;
}

}  // namespace platform::app
