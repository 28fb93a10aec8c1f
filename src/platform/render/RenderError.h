#pragma once
#include <stdexcept>
#include <string>

namespace platform::render {

// Bad render input or an unusable device: a malformed mesh, an unreadable font or image, no
// OpenGL 3.3 context. The message names the file or object and says what is wrong.
class RenderError : public std::runtime_error {
 public:
  explicit RenderError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace platform::render
