#pragma once
// A trigger volume inside a soldier's hierarchy that alerts the soldier when the player
// walks into it.
#include "platform/engine/Engine.h"

class TerroristAI;

class PlayerDetector : public platform::Component {
 public:
  platform::Ref<TerroristAI> _parent;

  void start() override;
  void onTriggerEnter(platform::Collider& other) override;

  static void describe(platform::TypeBuilder<PlayerDetector>& t);
};
