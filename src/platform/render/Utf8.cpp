/*
 * Decodes UTF-8 in one pass, taking the payload bits of each lead byte and its continuation bytes
 * and checking the finished code point before it is stored.
 */
#include "platform/render/Utf8.h"

namespace platform::render {

std::u32string decodeUtf8(std::string_view text) {
  constexpr char32_t replacement = 0xFFFD;
  std::u32string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    int length = 0;
    char32_t cp = 0;
    if (lead < 0x80) {
      out.push_back(lead);
      ++i;
      continue;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2, cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3, cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4, cp = lead & 0x07;
    } else {
      out.push_back(replacement);
      ++i;
      continue;
    }
    int taken = 1;
    while (taken < length && i + taken < text.size() &&
           (static_cast<unsigned char>(text[i + taken]) & 0xC0) == 0x80) {
      cp = (cp << 6) | (static_cast<unsigned char>(text[i + taken]) & 0x3F);
      ++taken;
    }
    // Smallest code point allowed for each sequence length, which catches overlong forms: C0 80
    // decodes to 0, below 0x80, and is replaced.
    constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    const bool valid =
        taken == length && cp >= smallest[length] && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
    out.push_back(valid ? cp : replacement);
    // Only the bytes consumed are skipped, so E2 41 gives one U+FFFD and then the letter A.
    i += static_cast<std::size_t>(taken);
  }
  return out;
}

}  // namespace platform::render
