#include "platform/sdl/SdlLibrary.h"

// SDL2 linked into the program, for the browser build: there is no shared library to open, so
// the table holds SDL's own functions and is always there.

namespace platform::sdl {
namespace {

SdlLibrary linked() {
  SdlLibrary sdl;
#define COMMANDO_SDL_LINK(name) sdl.name = &::SDL_##name;
  COMMANDO_SDL_FUNCTIONS(COMMANDO_SDL_LINK)
#undef COMMANDO_SDL_LINK
  return sdl;
}

}  // namespace

const SdlLibrary& api() {
  static const SdlLibrary library = linked();
  return library;
}

std::string loadError() { return {}; }

}  // namespace platform::sdl
