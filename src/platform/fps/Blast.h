#pragma once
// One detonation: alerts every damage relay within the alert radius at once, then (at once,
// or after the fuse delay a caller waits for) damages what is inside the blast, falling off
// with distance, and pushes loose physics bodies away. Shared by grenades, explosive objects
// and mines.
#include <string>

#include "platform/engine/Engine.h"

namespace platform::fps {

struct BlastSettings {
  float radius = 8;
  float damage = 200;      // at the centre
  float force = 600;       // impulse at the centre
  float alertRadius = 50;
  bool hurtsPlayer = true;
  std::string sound = "explosion";
  static void describeRecord(RecordFields<BlastSettings>& f) {
    f.field("radius", &BlastSettings::radius).field("damage", &BlastSettings::damage).field("force", &BlastSettings::force);
    f.field("alertRadius", &BlastSettings::alertRadius).field("hurtsPlayer", &BlastSettings::hurtsPlayer);
    f.field("sound", &BlastSettings::sound);
  }
};

class Blast {
 public:
  static void alert(Engine& engine, const Vec3& centre, const BlastSettings& blast);
  // Returns how many things took damage. `source` is not damaged by its own blast.
  static int detonate(Engine& engine, const Vec3& centre, const BlastSettings& blast, const GameObject* source);
};

}  // namespace platform::fps
