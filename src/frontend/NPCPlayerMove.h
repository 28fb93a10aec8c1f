#pragma once
// The commando's run to the helicopter on the navigation mesh. At the boarding stop the door
// opens, the screen fades, the seated commando replaces the runner and the helicopter takes
// off with its own camera.
#include "platform/engine/Engine.h"
#include "platform/nav/NavMeshAgent.h"

class NPCPlayerMove : public platform::Component {
 public:
  platform::Ref<platform::GameObject> target;
  platform::Ref<platform::NavMeshAgent> agent;
  platform::Ref<platform::GameObject> player1;
  platform::Ref<platform::GameObject> player2;
  platform::Ref<platform::GameObject> helicopter;
  platform::Ref<platform::GameObject> helicopterCamera;
  platform::Ref<platform::GameObject> fadeImage;
  platform::Ref<platform::GameObject> startCamera;

  void start() override;
  void update() override;
  void onTriggerEnter(platform::Collider& other) override;
  platform::Routine faidImageDelay();

  static void describe(platform::TypeBuilder<NPCPlayerMove>& t);

 private:
  bool boarded_ = false;
};
