#pragma once
// The earlier menu's weapon list: up and down through three guns with sliding animations, only
// the gun at the current position shown.
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/ui/Button.h"

class WeaponSelection : public platform::Component {
 public:
  std::vector<platform::Ref<platform::GameObject>> guns;
  platform::Ref<platform::GameObject> todo;  // carries the sliding animations
  platform::Ref<platform::ui::Button> upButton, downButton;
  std::string selectSound;
  int counterTodo = 0;

  void update() override;
  void UpMoveButton();
  void DownMoveButton();

  static void describe(platform::TypeBuilder<WeaponSelection>& t);

 private:
  void play(const std::string& animation);
  void showOnly(int position);
};
