#pragma once
// The engine's clocks as the game reads them. Game time and frame time are scaled by
// timeScale; the unscaled and real-time values are not. During fixed steps deltaTime is the
// fixed step, as physics code expects.
namespace platform {

struct Time {
  double time = 0;                 // scaled game time since start-up
  float deltaTime = 0;             // scaled, capped frame time (the fixed step inside fixed steps)
  float unscaledDeltaTime = 0;
  float smoothDeltaTime = 0;
  float fixedDeltaTime = 0.02f;
  float timeScale = 1;
  float maximumDeltaTime = 1.0f / 3.0f;  // cap on one frame's game time
  double realtimeSinceStartup = 0;
  double timeSinceLevelLoad = 0;   // scaled, reset by every scene load
  double fixedTime = 0;
  double unscaledTime = 0;
  long long frameCount = 0;
  bool inFixedStep = false;
};

}  // namespace platform
