/*
 * Runs layered state machines over a controller and turns their states into one mixed pose.
 * Setting a controller resolves its names into indices and pointers, so the frame works on numbers
 * while the public calls still look names up. Each step moves every layer's clock, then either
 * carries on a cross-fade or looks for a transition to take, and at the end hands the weighted
 * clips to the mixer. Parameters are one set for all layers, so a trigger used up by one layer is
 * already gone for the layers after it in the same step.
 */
#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/engine/Engine.h"

namespace platform {
namespace {

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

const char* kindName(AnimatorParameterType t) {
  switch (t) {
    case AnimatorParameterType::Float: return "a Float";
    case AnimatorParameterType::Int: return "an Int";
    case AnimatorParameterType::Bool: return "a Bool";
    case AnimatorParameterType::Trigger: return "a Trigger";
  }
  return "?";
}

bool isNumber(AnimatorParameterType t) { return t == AnimatorParameterType::Float || t == AnimatorParameterType::Int; }

// A crowd of characters made from one template plays one controller. They share one copy of
// it, found among the copies in use by content: its clips and keys are most of what an
// animator reads in a frame, and a copy each would be read from memory afresh for every one.
std::shared_ptr<const AnimatorController> shared(AnimatorController c) {
  static std::mutex mutex;
  static std::vector<std::weak_ptr<const AnimatorController>> inUse;
  // The lock covers the search and the insertion together, so two threads with equal controllers
  // cannot both add one.
  std::lock_guard lock(mutex);
  // The list holds weak pointers, so a controller dies with the last animator that plays it; its
  // empty entry is swept out on the next call.
  std::erase_if(inUse, [](const std::weak_ptr<const AnimatorController>& w) { return w.expired(); });
  for (const auto& w : inUse)
    if (auto known = w.lock(); known && *known == c) return known;
  auto made = std::make_shared<const AnimatorController>(std::move(c));
  inUse.push_back(made);
  return made;
}

}  // namespace

Animator::Animator() : controller_(shared({})) {}

// --- Set-up --------------------------------------------------------------------------------

void Animator::setController(AnimatorController c) {
  // Checked before any member changes: if this throws, the animator goes on with its old
  // controller and state.
  c.check();
  // Clips are prepared while this copy is still ours to change; once shared, the controller is
  // const.
  for (AnimationClip& clip : c.clips) clip.prepare();
  controller_ = shared(std::move(c));
  // The mixer knows clips by address, and the old controller's clips may be freed here. A new clip
  // at the same address would otherwise be given the old one's bindings.
  mixer_.clear();
  warned_.clear();
  build();
}

// Rebuilds the run-time tables from controller_. The states keep raw pointers into it, so they
// hold only as long as controller_ stays the same object; whoever replaces it must call this
// before the layers are used again.
void Animator::build() {
  values_.clear();
  for (const AnimatorParameter& p : controller_->parameters) {
    // A trigger has no default of its own and starts unset.
    Value v{p.type};
    if (p.type == AnimatorParameterType::Float) v.number = p.defaultFloat;
    if (p.type == AnimatorParameterType::Int) v.number = static_cast<float>(p.defaultInt);
    if (p.type == AnimatorParameterType::Bool) v.flag = p.defaultBool;
    values_.push_back(v);
  }
  layers_.clear();
  for (const AnimatorLayer& layer : controller_->layers) {
    LayerRun run;
    for (const AnimatorState& s : layer.states) {
      StateRun st{&s, nullptr, s.length};
      for (const AnimationClip& clip : controller_->clips)
        if (clip.name == s.clip) {
          st.clip = &clip;
          // A clip's own duration replaces the length written in the state, which counts only when
          // no clip is found.
          st.length = clip.duration();
        }
      run.states.push_back(st);
    }
    // Needs the full list of states, so it cannot join the loop above. States named A, B, A give
    // 0, 1, 0.
    for (size_t i = 0; i < run.states.size(); ++i) run.firstOfName.push_back(stateIndex(run, run.states[i].desc->name));
    for (const AnimatorTransition& t : layer.transitions) {
      TransitionRun tr;
      tr.from = t.from == AnimatorTransition::kAnyState ? -1 : stateIndex(run, t.from);
      // A failed lookup gives -1, which in `from` would mean any state; -2 matches no state, so
      // the transition never fires.
      if (t.from != AnimatorTransition::kAnyState && tr.from < 0) tr.from = -2;
      tr.to = stateIndex(run, t.to);
      for (const AnimatorCondition& c : t.conditions) tr.parameters.push_back(parameterIndex(c.parameter));
      run.transitions.push_back(std::move(tr));
    }
    layers_.push_back(std::move(run));
  }
  reset();
}

void Animator::reset() {
  for (size_t i = 0; i < layers_.size(); ++i) {
    LayerRun& l = layers_[i];
    const int d = stateIndex(l, controller_->layers[i].defaultState);
    // An empty or unknown default name falls back to the first state.
    l.current = d < 0 ? 0 : d;
    l.time = 0;
    // Clearing `next` is enough to drop a cross-fade: its other fields are read only while `next`
    // is set, and are written afresh when one starts.
    l.next = -1;
  }
}

void Animator::onEnable() {
  // The first enable resets even with keepStateOnDisable; from then on that flag lets the layers
  // resume where they stood.
  if (!keepStateOnDisable || !entered_) reset();
  entered_ = true;
}

void Animator::warnOnce(const std::string& key, const std::string& line) const {
  // The insertion succeeds only for a new key, so a repeated problem is logged once until
  // setController empties the set.
  if (warned_.insert(key).second) engine().log().warn("Animator on " + quoted(gameObject().path()) + ": " + line);
}

// --- Parameters ----------------------------------------------------------------------------

int Animator::parameterIndex(const std::string& name) const {
  for (size_t i = 0; i < controller_->parameters.size(); ++i)
    if (controller_->parameters[i].name == name) return static_cast<int>(i);
  return -1;
}

const Animator::Value* Animator::value(const std::string& name) const {
  const int i = parameterIndex(name);
  return i < 0 ? nullptr : &values_[static_cast<size_t>(i)];
}

// The lookup behind the setters: it warns and gives null for an unknown name or a wrong type, and
// the setters then do nothing. The getters use the const overload, which stays silent.
Animator::Value* Animator::value(const std::string& name, AnimatorParameterType wanted) {
  auto* v = const_cast<Value*>(std::as_const(*this).value(name));
  if (!v) {
    warnOnce("parameter " + name, "no parameter " + quoted(name));
    return nullptr;
  }
  // Ints and floats are both numbers to a condition: either setter will do.
  if (isNumber(wanted) ? !isNumber(v->type) : v->type != wanted) {
    warnOnce("type " + name, "parameter " + quoted(name) + " is " + kindName(v->type) + ", not " +
                                 (isNumber(wanted) ? "a number" : kindName(wanted)));
    return nullptr;
  }
  return v;
}

void Animator::SetFloat(const std::string& name, float x) {
  // An Int parameter drops the fraction towards zero, so 2.7 is stored as 2 and -2.7 as -2.
  if (Value* v = value(name, AnimatorParameterType::Float))
    v->number = v->type == AnimatorParameterType::Int ? std::trunc(x) : x;
}

void Animator::SetInteger(const std::string& name, int x) {
  // Asking for Float also accepts an Int parameter, since the type check treats both as numbers.
  if (Value* v = value(name, AnimatorParameterType::Float)) v->number = static_cast<float>(x);
}

void Animator::SetBool(const std::string& name, bool x) {
  if (Value* v = value(name, AnimatorParameterType::Bool)) v->flag = x;
}

void Animator::SetTrigger(const std::string& name) {
  if (Value* v = value(name, AnimatorParameterType::Trigger)) v->flag = true;
}

void Animator::ResetTrigger(const std::string& name) {
  if (Value* v = value(name, AnimatorParameterType::Trigger)) v->flag = false;
}

float Animator::GetFloat(const std::string& name) const {
  const Value* v = value(name);
  return v && isNumber(v->type) ? v->number : 0.0f;
}

int Animator::GetInteger(const std::string& name) const {
  const Value* v = value(name);
  return v && isNumber(v->type) ? static_cast<int>(v->number) : 0;
}

bool Animator::GetBool(const std::string& name) const {
  const Value* v = value(name);
  return v && !isNumber(v->type) && v->flag;
}

bool Animator::HasParameter(const std::string& name) const { return value(name) != nullptr; }

// Reads the value by the index resolved in build. Equals and NotEqual compare floats exactly, with
// no tolerance.
bool Animator::holds(const AnimatorCondition& c, int parameter) const {
  if (parameter < 0) return false;  // check() made sure it is there
  const Value* v = &values_[static_cast<size_t>(parameter)];
  switch (c.mode) {
    case AnimatorConditionMode::If: return v->flag;
    case AnimatorConditionMode::IfNot: return !v->flag;
    case AnimatorConditionMode::Greater: return v->number > c.threshold;
    case AnimatorConditionMode::Less: return v->number < c.threshold;
    case AnimatorConditionMode::Equals: return v->number == c.threshold;
    case AnimatorConditionMode::NotEqual: return v->number != c.threshold;
  }
  return false;
}

// --- States --------------------------------------------------------------------------------

int Animator::stateIndex(const LayerRun& l, const std::string& name) const {
  for (size_t i = 0; i < l.states.size(); ++i)
    if (l.states[i].desc->name == name) return static_cast<int>(i);
  return -1;
}

// Changes only the first layer that has the state, even when several do. The object itself moves
// at the next step that applies a pose.
bool Animator::Play(const std::string& state, int layer, float normalizedTime) {
  for (size_t i = 0; i < layers_.size(); ++i) {
    if (layer >= 0 && static_cast<int>(i) != layer) continue;
    LayerRun& l = layers_[i];
    const int s = stateIndex(l, state);
    if (s < 0) continue;
    l.current = s;
    // Turns the fraction into seconds: 0.5 of a state 0.6 s long starts at 0.3 s.
    l.time = normalizedTime * l.states[s].length;
    l.next = -1;
    return true;
  }
  // CrossFade uses the same key, so a missing state is reported once whichever of the two asks,
  // and for whichever layer.
  warnOnce("state " + state, "no state " + quoted(state) + (layer >= 0 ? " in layer " + std::to_string(layer) : ""));
  return false;
}

bool Animator::CrossFade(const std::string& state, float seconds, int layer) {
  // Handing zero and negative times to Play keeps fadeDuration above zero, which applyPose relies
  // on when it divides by it.
  if (seconds <= 0) return Play(state, layer);
  for (size_t i = 0; i < layers_.size(); ++i) {
    if (layer >= 0 && static_cast<int>(i) != layer) continue;
    LayerRun& l = layers_[i];
    const int s = stateIndex(l, state);
    if (s < 0) continue;
    // The current state keeps running and fades out. If a cross-fade was already under way, its
    // incoming state is dropped and the fade starts again from the current one.
    l.next = s;
    l.nextTime = 0;
    l.fadeElapsed = 0;
    l.fadeDuration = seconds;
    return true;
  }
  warnOnce("state " + state, "no state " + quoted(state) + (layer >= 0 ? " in layer " + std::to_string(layer) : ""));
  return false;
}

AnimatorStateInfo Animator::info(const LayerRun& l, int state, float time) const {
  const StateRun& s = l.states[state];
  AnimatorStateInfo i;
  i.name = s.desc->name;
  i.length = s.length;
  // A state of zero length reads as 0 instead of dividing by zero.
  i.normalizedTime = s.length > 0 ? time / s.length : 0;
  i.speed = s.desc->speed;
  i.loop = s.desc->loop;
  return i;
}

AnimatorStateInfo Animator::currentState(int layer) const {
  if (layer < 0 || layer >= layerCount()) return {};
  const LayerRun& l = layers_[layer];
  return info(l, l.current, l.time);
}

AnimatorStateInfo Animator::nextState(int layer) const {
  if (!isInTransition(layer)) return {};
  const LayerRun& l = layers_[layer];
  return info(l, l.next, l.nextTime);
}

bool Animator::isInTransition(int layer) const {
  return layer >= 0 && layer < layerCount() && layers_[layer].next >= 0;
}

// --- The frame -----------------------------------------------------------------------------

bool Animator::exitReached(const LayerRun& l, const AnimatorTransition& t, float before) const {
  const float now = info(l, l.current, l.time).normalizedTime;
  const float e = t.exitTime;
  // A looping state offers an exit time below 1 on every round.
  if (l.states[l.current].desc->loop && e < 1) return std::floor(now - e) != std::floor(before - e);
  return now >= e;
}

// Uses up the transition's triggers, then jumps or starts a cross-fade. Triggers are cleared
// whatever mode tests them, and only here, so a transition that fails on another condition leaves
// them waiting.
void Animator::take(LayerRun& l, const AnimatorTransition& t, const TransitionRun& run) {
  const int to = run.to;
  for (int p : run.parameters)
    if (p >= 0 && values_[static_cast<size_t>(p)].type == AnimatorParameterType::Trigger) values_[static_cast<size_t>(p)].flag = false;
  if (t.duration <= 0) {
    l.current = to;
    l.time = 0;
    l.next = -1;
    return;
  }
  l.next = to;
  l.nextTime = 0;
  l.fadeElapsed = 0;
  l.fadeDuration = t.duration;
}

void Animator::step(float dt) {
  // With no time passing, nothing advances and no pose is written. The test comes before the
  // scaling, so a negative speed still gets through and plays the states backwards.
  if (layers_.empty() || dt <= 0) return;
  dt *= speed;
  for (size_t li = 0; li < layers_.size(); ++li) {
    LayerRun& l = layers_[li];
    // Taken before the clock moves, because exitReached needs both ends of the step to see whether
    // it crossed the exit time.
    const float before = info(l, l.current, l.time).normalizedTime;
    l.time = math::finiteOr(l.time + dt * l.states[l.current].desc->speed, l.time);
    if (l.next >= 0) {
      // A cross-fade runs to its end before the next transition is looked at; triggers set
      // meanwhile wait for it.
      l.nextTime = math::finiteOr(l.nextTime + dt * l.states[l.next].desc->speed, l.nextTime);
      l.fadeElapsed += dt;
      if (l.fadeElapsed >= l.fadeDuration) {
        l.current = l.next;
        // The new state keeps the time it gathered during the fade, so its motion runs on without
        // a jump.
        l.time = l.nextTime;
        l.next = -1;
      }
      continue;
    }
    const AnimatorLayer& desc = controller_->layers[li];
    // Transitions name the state they leave, and that name was resolved to its first holder; a
    // later state of the same name must be mapped to it to match.
    const int here = l.firstOfName[static_cast<size_t>(l.current)];
    // Two passes over the same list: transitions from any state first, then those of the current
    // state. Within a pass the first that passes every test wins, and a layer takes at most one
    // per step.
    for (const bool any : {true, false}) {
      bool fired = false;
      for (size_t ti = 0; ti < desc.transitions.size(); ++ti) {
        const AnimatorTransition& t = desc.transitions[ti];
        const TransitionRun& run = l.transitions[ti];
        const bool fromAny = run.from == -1;
        if (fromAny != any || (!any && run.from != here)) continue;
        const int to = run.to;
        // Without this, a condition that stays true would restart the state on every step.
        if (any && to == l.current && !t.canTransitionToSelf) continue;
        if (t.hasExitTime && !exitReached(l, t, before)) continue;
        bool all = true;
        // The loop ends at the first condition that fails. A transition with no conditions passes,
        // so without an exit time it fires on the first step that reaches it.
        for (size_t ci = 0; ci < t.conditions.size() && all; ++ci) all = holds(t.conditions[ci], run.parameters[ci]);
        if (!all) continue;
        take(l, t, run);
        fired = true;
        break;
      }
      if (fired) break;
    }
  }
  applyPose();
}

void Animator::applyPose() {
  mixer_.begin();
  const PoseMixer::Warn report = [this](const std::string& line) { warnOnce("pose " + line, line); };
  for (size_t li = 0; li < layers_.size(); ++li) {
    const LayerRun& l = layers_[li];
    // The first layer ignores its configured weight and always counts in full.
    const float w = li == 0 ? 1.0f : std::clamp(controller_->layers[li].weight, 0.0f, 1.0f);
    // Within a layer the two shares add up to w: at weight 0.5, 0.1 s into a 0.25 s fade, f is 0.4
    // and the states get 0.3 and 0.2.
    const float f = l.next >= 0 ? std::clamp(l.fadeElapsed / l.fadeDuration, 0.0f, 1.0f) : 0.0f;
    const auto add = [&](int state, float time, float weight) {
      const StateRun& s = l.states[state];
      // A state without a clip adds nothing, so its share falls to the layers below or to the rest
      // pose.
      if (!s.clip) return;
      // Past its end, a state that does not loop holds its last pose.
      const WrapMode mode = s.desc->loop ? WrapMode::Loop : WrapMode::ClampForever;
      mixer_.add(gameObject(), *s.clip, AnimationClip::wrap(time, s.length, mode), weight, static_cast<int>(li),
                 report);
    };
    add(l.current, l.time, w * (1 - f));
    if (l.next >= 0) add(l.next, l.nextTime, w * f);
  }
  mixer_.apply();
}

void Animator::lateUpdate() { step(engine().time().deltaTime); }

void Animator::describe(TypeBuilder<Animator>& t) {
  t.field("speed", &Animator::speed, Range{-100, 100}).field("keepStateOnDisable", &Animator::keepStateOnDisable);
  t.property<AnimatorController>(
      "controller", [](const Animator& a) { return a.controller(); },
      [](Animator& a, AnimatorController c) { a.setController(std::move(c)); });
  t.property<std::string>(
      "currentState", [](const Animator& a) { return a.currentStateName(); },
      [](Animator&, std::string) { throw FieldError("read only: the state machine decides"); });
  t.property<float>(
      "normalizedTime", [](const Animator& a) { return a.normalizedTime(); },
      [](Animator&, float) { throw FieldError("read only: the state machine decides"); });
  t.op("SetTrigger", &Animator::SetTrigger).op("ResetTrigger", &Animator::ResetTrigger);
  // playOp takes only the state's name, so Play called this way searches all layers and starts at
  // 0.
  t.op("Play", &Animator::playOp);
}

}  // namespace platform
