#include "platform/sdl/SdlLibrary.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

namespace platform::sdl {
namespace {

bool sdlInProcess() {
  void* handle = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_NOLOAD);
  if (handle) dlclose(handle);
  return handle != nullptr;
}

// Headless runs depend on SDL staying out of the process until a backend asks for it; the
// first ask then gives working functions (SDL's event system needs no display).
TEST(SdlLibraryTest, LoadsSdlOnFirstUseOnly) {
  ASSERT_FALSE(sdlInProcess()) << "something linked SDL into a headless binary";
  ASSERT_EQ(loadError(), "");
  EXPECT_TRUE(sdlInProcess());

  const SdlLibrary& sdl = api();
  EXPECT_EQ(&sdl, &api());
  ASSERT_EQ(sdl.InitSubSystem(SDL_INIT_EVENTS), 0) << sdl.GetError();
  EXPECT_NE(sdl.WasInit(SDL_INIT_EVENTS), 0u);
  SDL_Event event;
  while (sdl.PollEvent(&event)) {
  }
  sdl.QuitSubSystem(SDL_INIT_EVENTS);
  EXPECT_EQ(sdl.WasInit(SDL_INIT_EVENTS), 0u);
}

}  // namespace
}  // namespace platform::sdl
