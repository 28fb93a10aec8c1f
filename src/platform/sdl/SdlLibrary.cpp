/*
 * Opens the SDL2 shared library with dlopen, fills a table of its function pointers, and keeps the
 * outcome, table or error text, in one static variant. Both public functions read that variant, so
 * whichever runs first does the loading; one throws the stored error, the other returns it as
 * text.
 */
#include "platform/sdl/SdlLibrary.h"

#include <dlfcn.h>

#include <variant>

namespace platform::sdl {
namespace {

// The runtime name of SDL2 on desktop Linux, then the plain one (Android's, and a developer
// build's link).
constexpr const char* kNames[] = {"libSDL2-2.0.so.0", "libSDL2.so"};

std::variant<SdlLibrary, std::string> load() {
  void* handle = nullptr;
  std::string reasons;
  for (const char* name : kNames) {
    if ((handle = dlopen(name, RTLD_NOW | RTLD_LOCAL))) break;
    // Read right after the failed dlopen because the next dl call may replace the message; the
    // file name stands in when there is none.
    const char* why = dlerror();
    reasons += std::string(reasons.empty() ? "" : "; ") + (why ? why : name);
  }
  if (!handle) return "cannot load SDL2 (" + reasons + ")";
  SdlLibrary sdl;
// Returns from load() at the first missing symbol, so a table that gets out has no null entry.
#define COMMANDO_SDL_RESOLVE(name)                                                       \
  sdl.name = reinterpret_cast<decltype(sdl.name)>(dlsym(handle, "SDL_" #name));          \
  if (!sdl.name) return std::string("SDL2 has no SDL_" #name " (too old a version?)");
  COMMANDO_SDL_FUNCTIONS(COMMANDO_SDL_RESOLVE)
#undef COMMANDO_SDL_RESOLVE
  return sdl;
}

const std::variant<SdlLibrary, std::string>& loaded() {
  static const std::variant<SdlLibrary, std::string> library = load();
  return library;
}

}  // namespace

const SdlLibrary& api() {
  if (const auto* error = std::get_if<std::string>(&loaded())) throw SdlUnavailable(*error);
  return std::get<SdlLibrary>(loaded());
}

std::string loadError() {
  const auto* error = std::get_if<std::string>(&loaded());
  return error ? *error : std::string();
}

}  // namespace platform::sdl
