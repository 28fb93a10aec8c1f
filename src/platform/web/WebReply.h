#pragma once
#include <string>

#include "platform/render/Image.h"

namespace platform::web {

enum class ReplyKind { Text, Picture };

// A finished request. A failed one says why and holds no body or picture.
struct WebReply {
  bool ok = false;
  long status = 0;        // HTTP status, 0 when no reply came
  std::string error;
  std::string text;       // text replies
  render::Image picture;  // picture replies: decoded RGBA, within the picture limits
};

}  // namespace platform::web
