#pragma once
// SDL2, opened on first use. The backends call SDL through this table instead of linking the
// library, so headless runs (tests, scripts, benchmarks) start without loading it.
//
//   sdl::api().InitSubSystem(SDL_INIT_VIDEO);   // the first call loads SDL, or throws SdlUnavailable
//
// Limits: the library stays loaded until the process ends; SDL's own rules on threads hold.
#include <SDL.h>

#include <stdexcept>
#include <string>

namespace platform::sdl {

// Every SDL function the platform layer calls. A backend that needs another adds it here.
#define COMMANDO_SDL_FUNCTIONS(X)                                                                  \
  X(WasInit) X(InitSubSystem) X(QuitSubSystem) X(GetError) X(SetHintWithPriority) X(ResetHint)      \
  X(GetCurrentVideoDriver) X(CreateWindow) X(DestroyWindow) X(GetWindowID) X(GetWindowFromID)      \
  X(GetWindowFlags) X(GetWindowSize) X(GetWindowSizeInPixels) X(SetWindowTitle)                    \
  X(SetWindowFullscreen) X(GL_SetAttribute) X(GL_CreateContext) X(GL_DeleteContext)                \
  X(GL_MakeCurrent) X(GL_GetCurrentContext) X(GL_SetSwapInterval) X(GL_SwapWindow)                 \
  X(GL_GetDrawableSize) X(PollEvent) X(OpenAudioDevice) X(CloseAudioDevice) X(PauseAudioDevice)   \
  X(GetCurrentAudioDriver)

// The library or one of its functions could not be found.
class SdlUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct SdlLibrary {
#define COMMANDO_SDL_MEMBER(name) decltype(&::SDL_##name) name = nullptr;
  COMMANDO_SDL_FUNCTIONS(COMMANDO_SDL_MEMBER)
#undef COMMANDO_SDL_MEMBER
};

// Loads SDL on the first call (from any thread); later calls return the same table, or throw
// the same error.
const SdlLibrary& api();

// Loads SDL if it is not loaded yet: empty when it is there, else why it is not.
std::string loadError();

}  // namespace platform::sdl
