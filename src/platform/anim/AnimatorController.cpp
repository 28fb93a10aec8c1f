/*
 * Walks a whole controller once and throws at the first fault, so an accepted one has names that
 * can be looked up without failing. Clips come first, then parameters, then each layer, because
 * states refer to clips and conditions to parameters. Within a layer the names of its states are
 * gathered before the default state and transitions are tested against them, so a transition may
 * name a state listed anywhere in its layer.
 */
#include "platform/anim/AnimatorController.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace platform {
namespace {

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

}  // namespace

void AnimatorController::check() const {
  try {
    // The error is caught only to put "clips" in front of its text, so the reader learns which
    // part of the controller it concerns.
    checkClips(clips);
  } catch (const FieldError& e) {
    throw FieldError(std::string("clips") + e.what());
  }
  std::set<std::string> params;
  for (size_t i = 0; i < parameters.size(); ++i) {
    const AnimatorParameter& p = parameters[i];
    if (p.name.empty()) throw FieldError("parameters[" + std::to_string(i) + "]: a parameter needs a name");
    if (!params.insert(p.name).second) throw FieldError("parameters: " + quoted(p.name) + " twice");
  }
  auto parameter = [&](const std::string& name) -> const AnimatorParameter* {
    for (const AnimatorParameter& p : parameters)
      if (p.name == name) return &p;
    return nullptr;
  };
  auto hasClip = [&](const std::string& name) {
    return std::any_of(clips.begin(), clips.end(), [&](const AnimationClip& c) { return c.name == name; });
  };

  for (size_t l = 0; l < layers.size(); ++l) {
    const AnimatorLayer& layer = layers[l];
    const std::string at = "layers[" + std::to_string(l) + "] " + quoted(layer.name);
    if (layer.states.empty()) throw FieldError(at + ": a layer needs at least one state");
    std::set<std::string> states;
    for (const AnimatorState& s : layer.states) {
      if (s.name.empty()) throw FieldError(at + ": a state needs a name");
      // A transition's "from" uses this same string for any state, so a state of that name could
      // not be told apart from it.
      if (s.name == AnimatorTransition::kAnyState)
        throw FieldError(at + ": \"*\" stands for any state; name it otherwise");
      if (!states.insert(s.name).second) throw FieldError(at + ": state " + quoted(s.name) + " twice");
      if (!s.clip.empty() && !hasClip(s.clip))
        throw FieldError(at + ": state " + quoted(s.name) + " plays clip " + quoted(s.clip) +
                         ", which is not in clips");
      // The isfinite test is needed as well: NaN < 0 is false, so NaN would pass the second test
      // alone, as would positive infinity.
      if (!std::isfinite(s.length) || s.length < 0)
        throw FieldError(at + ": state " + quoted(s.name) + " has a negative length");
    }
    if (!layer.defaultState.empty() && !states.count(layer.defaultState))
      throw FieldError(at + ": default state " + quoted(layer.defaultState) + " is not one of its states");
    for (size_t t = 0; t < layer.transitions.size(); ++t) {
      const AnimatorTransition& tr = layer.transitions[t];
      const std::string tat = at + ".transitions[" + std::to_string(t) + "]";
      if (tr.from != AnimatorTransition::kAnyState && !states.count(tr.from))
        throw FieldError(tat + ": from " + quoted(tr.from) + ", which is not a state of the layer");
      if (!states.count(tr.to)) throw FieldError(tat + ": to " + quoted(tr.to) + ", which is not a state of the layer");
      if (tr.conditions.empty() && !tr.hasExitTime)
        throw FieldError(tat + ": with neither conditions nor an exit time it would fire every frame");
      for (const AnimatorCondition& c : tr.conditions) {
        const AnimatorParameter* p = parameter(c.parameter);
        if (!p) throw FieldError(tat + ": condition on " + quoted(c.parameter) + ", which is not a parameter");
        const bool flag = p->type == AnimatorParameterType::Bool || p->type == AnimatorParameterType::Trigger;
        const bool flagTest = c.mode == AnimatorConditionMode::If || c.mode == AnimatorConditionMode::IfNot;
        // Both sides must agree. A Trigger tested with Greater gives true and false and is
        // refused, as is a Float tested with If (false and true); an Int with Equals gives false
        // twice and passes.
        if (flag != flagTest)
          throw FieldError(tat + ": " + quoted(c.parameter) +
                           (flag ? " is a flag: test it with If or IfNot"
                                 : " is a number: compare it with Greater, Less, "
                                   "Equals or NotEqual"));
      }
    }
  }
}

}  // namespace platform
