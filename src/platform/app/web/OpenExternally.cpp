#include "platform/app/OpenExternally.h"

#include <emscripten.h>

namespace platform::app {

bool openExternally(const std::string& url) {
  // A new tab, which cannot reach back into the game's page.
  return EM_ASM_INT({ return window.open(UTF8ToString($0), '_blank', 'noopener') !== undefined ? 1 : 0; },
                    url.c_str()) != 0;
}

}  // namespace platform::app
