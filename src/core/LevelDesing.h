#pragma once
// Where one level stands in the gameplay scene: the player's start pose, the root of the
// level's objects and the sniper rifle's bullet count.
#include "platform/engine/FieldTraits.h"

struct LevelDesing {
  platform::Ref<platform::GameObject> PlayerStartPose;
  platform::Ref<platform::GameObject> LevelObj;
  int SniperBullets = 5;

  static void describeRecord(platform::RecordFields<LevelDesing>& f) {
    f.field("PlayerStartPose", &LevelDesing::PlayerStartPose).field("LevelObj", &LevelDesing::LevelObj);
    f.field("SniperBullets", &LevelDesing::SniperBullets);
  }
};
