#pragma once
#include <string>
#include <string_view>

namespace platform::render {

// Code points of a UTF-8 string. Malformed bytes (stray continuation bytes, truncated or
// overlong sequences, surrogates) each become U+FFFD instead of stopping the text.
std::u32string decodeUtf8(std::string_view text);

}  // namespace platform::render
