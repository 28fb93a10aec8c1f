#pragma once
// A small rig built in code: "Rig" with a child "Arm" and a grandchild "Arm/Hand", on an
// engine whose virtual clock runs 60 frames a second.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/anim/Anim.h"
#include "platform/engine/Engine.h"

namespace platform::testing {

inline AnimationTrack track(std::string path, TrackProperty property, std::vector<Keyframe> keys) {
  return {std::move(path), property, std::move(keys)};
}

// A clip whose one track moves "Arm" along x from 0 to `length` metres over its length.
inline AnimationClip slide(std::string name, float length = 1, WrapMode wrap = WrapMode::Once, int layer = 0) {
  AnimationClip c;
  c.name = std::move(name);
  c.length = length;
  c.wrapMode = wrap;
  c.layer = layer;
  c.tracks.push_back(track("Arm", TrackProperty::Position, {{0, {0, 0, 0}}, {length, {length, 0, 0}}}));
  return c;
}

class AnimFixture : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;

  AnimFixture() {
    registerAnimTypes(engine.types());
    rig = engine.createObject("Rig");
    arm = engine.createObject("Arm", rig);
    hand = engine.createObject("Hand", arm);
  }

  // Frames covering `seconds` of game time.
  void run(float seconds) { engine.runFrames(static_cast<int>(seconds * 60.0f + 0.5f)); }

  Engine engine;
  GameObject* rig = nullptr;
  GameObject* arm = nullptr;
  GameObject* hand = nullptr;
};

}  // namespace platform::testing
