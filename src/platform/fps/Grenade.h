#pragma once
// A thrown grenade: from the moment it leaves the hand its fuse burns for fuseTimeAmt
// seconds (the thrower sets it: a longer hold leaves less), then it bursts as a Blast and
// goes back to its pool.
#include "platform/engine/Engine.h"
#include "platform/fps/Blast.h"

namespace platform::fps {

class Grenade : public Component {
 public:
  float fuseTime = 2;      // fuse when nobody sets one
  float fuseTimeAmt = 2;   // fuse of this throw
  BlastSettings blast;
  double armedAt = -1;
  bool exploded = false;
  int lastDamaged = 0;
  Vec3 burstAt{0.0f};  // where the last burst was

  void onEnable() override;
  void update() override;
  void Explode();

  static void describe(TypeBuilder<Grenade>& t);
};

}  // namespace platform::fps
