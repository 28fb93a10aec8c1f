#pragma once
// A camera that rides behind whichever of its targets is showing (the commando in the door,
// then under the canopy), eased so a parachute's jolt does not shake the view, and looks at it.
#include <vector>

#include "platform/engine/Engine.h"

class ChaseCamera : public platform::Component {
 public:
  std::vector<platform::Ref<platform::GameObject>> targets;  // the first one showing is followed
  platform::Vec3 offset{0, 4, -8};  // from the target, in its own axes
  float smoothTime = 0.4f;          // seconds to close most of a gap

  void lateUpdate() override;

  static void describe(platform::TypeBuilder<ChaseCamera>& t) {
    t.field("targets", &ChaseCamera::targets).field("offset", &ChaseCamera::offset).field("smoothTime", &ChaseCamera::smoothTime);
  }

 private:
  platform::GameObject* followed() const;
  bool placed_ = false;
};
