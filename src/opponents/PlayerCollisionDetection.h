#pragma once
// Shows the horse-riding controller's ride button while the player stands in a ride volume
// (a trigger tagged "Ride") and hides it again when the player leaves.
#include "platform/engine/Engine.h"

class PlayerCollisionDetection : public platform::Component {
 public:
  // The scene's horse-riding controller, found at start by its registered type name, so this
  // volume needs nothing of the riding code but the controller's "rideButton" field.
  platform::Ref<platform::Component> horseController;

  void start() override;
  void onTriggerEnter(platform::Collider& other) override;
  void onTriggerExit(platform::Collider& other) override;

  static void describe(platform::TypeBuilder<PlayerCollisionDetection>& t);

 private:
  platform::GameObject* rideButton();
  void showRideButton(bool show);
};
