#pragma once
// The helicopter cut-scene before a level: the flight, the fade, the helicopter placed over
// the chosen level's start, the jump, the parachute (by the control, or by itself 20 s into
// the fall) and the skip control. The boarding walk (NPCPlayerMove) and the falling body with
// its landing (RemoveableScript) run beside it.
#include <vector>

#include "platform/engine/Engine.h"

class CutSceneController : public platform::Component {
 public:
  std::vector<platform::Ref<platform::GameObject>> playerPositions;
  platform::Prefab flyHelicopter;
  platform::Ref<platform::GameObject> parachutePlayer;
  platform::Ref<platform::GameObject> fadeImage;
  platform::Ref<platform::GameObject> heliBase;
  platform::Ref<platform::GameObject> helicopterCamera;
  platform::Ref<platform::GameObject> helicopter;
  platform::Ref<platform::GameObject> jumpButton;
  platform::Ref<platform::GameObject> openParachuteBtn;
  platform::Ref<platform::GameObject> camera1;
  platform::Ref<platform::GameObject> skipButton;
  platform::Ref<platform::GameObject> levelFailedPanel;
  platform::Ref<platform::GameObject> boost;
  bool openParachuteClick = false;
  int selectedLevel = 0;

  void start() override;
  void jumpNow();
  void openParachuteButton();
  void parachuteController();
  void SkipButton();
  platform::Routine openParachute();
  platform::Routine jumpAndFly();

  // The copy of flyHelicopter placed over the level's start; empty before the fade.
  platform::GameObject* placedHelicopter() const { return placed_.get(); }

  static void describe(platform::TypeBuilder<CutSceneController>& t);

 private:
  // The start pose for selectedLevel; level 0's when the scene has none for it.
  platform::GameObject* startPose();
  platform::GameObject* rigChild(int index) const;

  platform::Ref<platform::GameObject> placed_;
};
