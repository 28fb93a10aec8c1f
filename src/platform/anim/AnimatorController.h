#pragma once
// What an Animator runs, as scene data: parameters, layers of states with the transitions
// between them, and the clips the states play.
//
//   "controller": {
//     "parameters": [ { "name": "State_ID", "type": "Float" }, { "name": "Hitted_1", "type": "Trigger" } ],
//     "layers": [ { "name": "Base", "defaultState": "Idle",
//       "states": [ { "name": "Idle", "clip": "Idle", "loop": true },
//                   { "name": "Hitted_1", "length": 0.6 } ],
//       "transitions": [
//         { "from": "*", "to": "Hitted_1", "duration": 0.1,
//           "conditions": [ { "parameter": "Hitted_1", "mode": "If" } ] },
//         { "from": "Hitted_1", "to": "Idle", "hasExitTime": true, "exitTime": 1 } ] } ],
//     "clips": [ { "name": "Idle", "length": 2, "tracks": [ ... ] } ] }
//
// A transition from "*" leaves any state. A state without a clip still has a length (its
// normalised time runs over it), it just moves nothing.
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/engine/FieldTraits.h"

namespace platform {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

template <>
struct EnumNames<AnimatorParameterType> {
  static constexpr std::array<std::pair<const char*, int>, 4> values{
      {{"Float", 0}, {"Int", 1}, {"Bool", 2}, {"Trigger", 3}}};
};

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Float;
  float defaultFloat = 0;
  int defaultInt = 0;
  bool defaultBool = false;
  bool operator==(const AnimatorParameter&) const = default;
  static void describeRecord(RecordFields<AnimatorParameter>& f) {
    f.field("name", &AnimatorParameter::name).field("type", &AnimatorParameter::type);
    f.field("defaultFloat", &AnimatorParameter::defaultFloat).field("defaultInt", &AnimatorParameter::defaultInt);
    f.field("defaultBool", &AnimatorParameter::defaultBool);
  }
};

// If / IfNot test a bool or a trigger; the rest compare a number with the threshold.
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

template <>
struct EnumNames<AnimatorConditionMode> {
  static constexpr std::array<std::pair<const char*, int>, 6> values{
      {{"If", 0}, {"IfNot", 1}, {"Greater", 2}, {"Less", 3}, {"Equals", 4}, {"NotEqual", 5}}};
};

struct AnimatorCondition {
  std::string parameter;
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  float threshold = 0;
  bool operator==(const AnimatorCondition&) const = default;
  static void describeRecord(RecordFields<AnimatorCondition>& f) {
    f.field("parameter", &AnimatorCondition::parameter).field("mode", &AnimatorCondition::mode);
    f.field("threshold", &AnimatorCondition::threshold);
  }
};

struct AnimatorTransition {
  static constexpr const char* kAnyState = "*";
  std::string from = kAnyState;
  std::string to;
  std::vector<AnimatorCondition> conditions;  // all must hold
  float duration = 0.25f;                     // seconds of cross-fade
  bool hasExitTime = false;
  float exitTime = 1;                // normalised time of `from` at which it may leave
  bool canTransitionToSelf = false;  // for "*": may restart the state it is in
  bool operator==(const AnimatorTransition&) const = default;
  static void describeRecord(RecordFields<AnimatorTransition>& f) {
    f.field("from", &AnimatorTransition::from).field("to", &AnimatorTransition::to);
    f.field("conditions", &AnimatorTransition::conditions).field("duration", &AnimatorTransition::duration);
    f.field("hasExitTime", &AnimatorTransition::hasExitTime).field("exitTime", &AnimatorTransition::exitTime);
    f.field("canTransitionToSelf", &AnimatorTransition::canTransitionToSelf);
  }
};

struct AnimatorState {
  std::string name;
  std::string clip;  // "" plays nothing
  float length = 1;  // seconds, when there is no clip
  float speed = 1;
  bool loop = false;
  bool operator==(const AnimatorState&) const = default;
  static void describeRecord(RecordFields<AnimatorState>& f) {
    f.field("name", &AnimatorState::name).field("clip", &AnimatorState::clip);
    f.field("length", &AnimatorState::length).field("speed", &AnimatorState::speed, Range{-100, 100});
    f.field("loop", &AnimatorState::loop);
  }
};

struct AnimatorLayer {
  std::string name = "Base";
  float weight = 1;          // how much it overrides the layers below; the first layer is always 1
  std::string defaultState;  // "" takes the first state
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;  // tried in order; "*" ones first
  bool operator==(const AnimatorLayer&) const = default;
  static void describeRecord(RecordFields<AnimatorLayer>& f) {
    f.field("name", &AnimatorLayer::name).field("weight", &AnimatorLayer::weight);
    f.field("defaultState", &AnimatorLayer::defaultState).field("states", &AnimatorLayer::states);
    f.field("transitions", &AnimatorLayer::transitions);
  }
};

struct AnimatorController {
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorLayer> layers;
  std::vector<AnimationClip> clips;
  // Throws FieldError naming the first state, transition, condition or clip that refers to
  // something that is not there, or a name used twice.
  void check() const;
  bool operator==(const AnimatorController&) const = default;
  static void describeRecord(RecordFields<AnimatorController>& f) {
    f.field("parameters", &AnimatorController::parameters).field("layers", &AnimatorController::layers);
    f.field("clips", &AnimatorController::clips);
  }
};

}  // namespace platform
