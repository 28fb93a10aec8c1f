#pragma once
#include <cstdint>

namespace platform::render {

// What the last present() did, for the HUD's debug line, tests and benchmarks.
struct FrameStats {
  std::uint64_t frame = 0;      // 1 for the first frame presented
  std::uint32_t drawItems = 0;  // submitted
  std::uint32_t drawn = 0;      // items actually drawn
  std::uint32_t drawCalls = 0;  // backend calls they took (instancing merges many)
  std::uint32_t culled = 0;     // outside the camera's view
  std::uint32_t skipped = 0;    // naming a mesh the renderer does not have
  std::uint32_t hidden = 0;     // under an opaque picture that covers the whole screen
  std::uint64_t triangles = 0;  // in the meshes drawn
  std::uint32_t lights = 0;     // local lights used (the renderer's limit applies)
  std::uint32_t litDrawn = 0;   // items drawn that a local light may reach (shaded with them)
  std::uint32_t overlayCommands = 0;
  std::uint32_t overlayBatches = 0;
  std::uint32_t overlayVertices = 0;
};

}  // namespace platform::render
