#pragma once
// A state machine that animates an object: parameters set by behaviours (floats, ints,
// bools, triggers), and per layer a current state whose transitions fire when their
// conditions hold (and their exit time has come), cross-fading into the next state. Every
// frame, in late update with scaled time, the states advance, transitions are taken (a
// trigger that lets one fire is used up by it) and the mixed pose of the states' clips is
// written onto the object and its children.
//
// Enabling it starts every layer over in its default state (unless keepStateOnDisable);
// parameters keep their values. Unknown parameters and states are reported once each and
// otherwise ignored; Int and Float parameters accept either setter.
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimatorController.h"
#include "platform/anim/PoseMixer.h"
#include "platform/engine/Component.h"

namespace platform {

template <class T>
class TypeBuilder;

struct AnimatorStateInfo {
  std::string name;          // "" when there is none (no next state outside a transition)
  float normalizedTime = 0;  // counts on past 1: the whole part is the loops played
  float length = 0;
  float speed = 1;
  bool loop = false;
  bool IsName(std::string_view n) const { return name == n; }
};

class Animator : public Component {
 public:
  float speed = 1;  // scales every state's speed
  bool keepStateOnDisable = false;

  Animator();
  const AnimatorController& controller() const { return *controller_; }
  // Starts the layers over in their default states and the parameters at their defaults.
  // Throws FieldError for a controller whose names lead nowhere (see check()).
  void setController(AnimatorController controller);

  void SetFloat(const std::string& name, float value);
  void SetInteger(const std::string& name, int value);
  void SetBool(const std::string& name, bool value);
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  float GetFloat(const std::string& name) const;
  int GetInteger(const std::string& name) const;
  bool GetBool(const std::string& name) const;  // a trigger reads true while it waits
  bool HasParameter(const std::string& name) const;

  // Jumps to the state at once, at `normalizedTime`, abandoning any cross-fade. Layer -1
  // looks for the state in every layer, first layer first.
  bool Play(const std::string& state, int layer = -1, float normalizedTime = 0);
  // Cross-fades to the state over `seconds`.
  bool CrossFade(const std::string& state, float seconds, int layer = -1);

  int layerCount() const { return static_cast<int>(layers_.size()); }
  AnimatorStateInfo currentState(int layer = 0) const;
  AnimatorStateInfo nextState(int layer = 0) const;
  bool isInTransition(int layer = 0) const;
  std::string currentStateName(int layer = 0) const { return currentState(layer).name; }
  float normalizedTime(int layer = 0) const { return currentState(layer).normalizedTime; }

  void onEnable() override;
  void lateUpdate() override;
  // Advances by `dt` seconds of game time now (late update does this every frame).
  void step(float dt);

  static void describe(TypeBuilder<Animator>& type);

 private:
  struct Value {
    AnimatorParameterType type;
    float number = 0;   // Float and Int
    bool flag = false;  // Bool and Trigger
  };
  struct StateRun {
    const AnimatorState* desc = nullptr;
    const AnimationClip* clip = nullptr;
    float length = 0;
  };
  // A transition's names resolved once: the state it leaves (-1: any state; -2: none), the
  // state it enters and the parameter of each condition (-1: none), as the names would be
  // found by stateIndex and value every frame.
  struct TransitionRun {
    int from = -1;
    int to = -1;
    std::vector<int> parameters;
  };
  struct LayerRun {
    std::vector<StateRun> states;
    std::vector<int> firstOfName;  // per state, the first state of the same name
    std::vector<TransitionRun> transitions;  // parallel to the layer's transitions
    int current = 0;
    float time = 0;
    int next = -1;  // cross-fading into it when not -1
    float nextTime = 0;
    float fadeElapsed = 0;
    float fadeDuration = 0;
  };

  void build();
  void reset();
  Value* value(const std::string& name, AnimatorParameterType wanted);
  const Value* value(const std::string& name) const;
  bool holds(const AnimatorCondition& c, int parameter) const;
  int parameterIndex(const std::string& name) const;
  bool exitReached(const LayerRun& l, const AnimatorTransition& t, float before) const;
  void take(LayerRun& l, const AnimatorTransition& t, const TransitionRun& run);
  int stateIndex(const LayerRun& l, const std::string& name) const;
  AnimatorStateInfo info(const LayerRun& l, int state, float time) const;
  void applyPose();
  void warnOnce(const std::string& key, const std::string& line) const;
  bool playOp(const std::string& state) { return Play(state); }

  std::shared_ptr<const AnimatorController> controller_;  // shared by the animators that play it
  std::vector<Value> values_;  // parallel to controller_->parameters
  std::vector<LayerRun> layers_;
  bool entered_ = false;  // the layers have entered their default states once
  PoseMixer mixer_;
  mutable std::set<std::string> warned_;
};

}  // namespace platform
