#pragma once
// The earlier menu's character choice: highlights the chosen one; characters 1 and 2 are bought
// with coins (more than 2000 and 5000 must be held).
#include <string>
#include <vector>

#include "platform/engine/Engine.h"

class PlayerSelectionManger : public platform::Component {
 public:
  std::vector<platform::Ref<platform::GameObject>> highlights;  // one per character
  platform::Ref<platform::GameObject> buyButtonP1, buyButtonP2;
  std::string selectPlayer;
  static inline int playerNum = 0;

  void start() override;
  void SelectPlayer(int index);
  void BuyButtonP1();
  void BuyButtonP2();

  static void describe(platform::TypeBuilder<PlayerSelectionManger>& t);
};
