#pragma once
// A falling commando's body: the boost control lowers its air resistance while held, and the
// first touch of the ground ends the cut-scene (on to "Loading 1", or the first level's
// landing panel). Later touches, a bounce or the second body landing, change nothing.
#include "platform/engine/Engine.h"

class RemoveableScript : public platform::Component {
 public:
  platform::Ref<platform::GameObject> parachute;
  bool boost = false;
  bool landed = false;  // this body has touched the ground

  // The boost control is the cut-scene's; this body listens to its press and release from
  // the moment it wakes (it may arrive long after the scene, inside a placed copy).
  void awake() override;
  void update() override;
  void onCollisionEnter(const platform::Collision& collision) override;
  void OnPointerDown();
  void OnPointerUp();

  static void describe(platform::TypeBuilder<RemoveableScript>& t);

 private:
  void setDrag(float drag);
  void land();
};
