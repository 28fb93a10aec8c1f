#pragma once
// The game's main loop, platform-neutral: the game hands over one frame as a function, and
// the platform decides who calls it. On the desktop (desktop/MainLoop.cpp) a loop calls it,
// held to maxFps where the display does not pace frames itself; in the browser
// (web/MainLoop.cpp) the page calls it once per animation frame, and runMainLoop returns to
// nobody: the browser keeps the program alive between frames.
#include <functional>

namespace platform::app {

// Runs one frame; false once the run is over (the game quit).
using FrameFunction = std::function<bool()>;

// Desktop: returns when `frame` returns false. Browser: never returns to its caller, whose
// stack (and everything on it) stays as it is while the page drives the frames.
void runMainLoop(FrameFunction frame, double maxFps);

}  // namespace platform::app
