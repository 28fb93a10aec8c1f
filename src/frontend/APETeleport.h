#pragma once
// A teleport pad: whatever walks into it reappears 2 m above every pad tagged "TeleportObj"
// whose teleportID matches this pad's targetID (a negative target sends nowhere).
#include <vector>

#include "platform/engine/Engine.h"

class APETeleport : public platform::Component {
 public:
  int teleportID = -1;
  int targetID = -1;

  void start() override;
  void onTriggerEnter(platform::Collider& other) override;

  static void describe(platform::TypeBuilder<APETeleport>& t) {
    t.field("teleportID", &APETeleport::teleportID).field("targetID", &APETeleport::targetID);
  }

 private:
  std::vector<platform::Ref<APETeleport>> teleports_;
};
