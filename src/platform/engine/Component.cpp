/*
 * Gives behaviours short calls for work that the world and the scheduler do. Calls by name and
 * routines are passed on with the component itself as their owner, and no timing state is kept
 * here. Most of it reaches the engine through owner_, so it must not be used before the component
 * has an object, for example in a constructor.
 */
#include "platform/engine/Component.h"

#include <nlohmann/json.hpp>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/TypeRegistry.h"

namespace platform {

Component::~Component() = default;

Transform& Component::transform() const { return owner_->transform(); }
Engine& Component::engine() const { return owner_->engine(); }

// A component without a registered type gives "?", so messages can use the name without a check.
const std::string& Component::typeName() const {
  static const std::string unregistered = "?";
  return type_ ? type_->name : unregistered;
}

void Component::setEnabled(bool enabled) { owner_->world().setEnabled(*this, enabled); }

void Component::invoke(const std::string& operation, float delay) {
  // The -1 takes the place of a repeat rate and marks a single call.
  engine().scheduler().invoke(*this, operation, delay, -1);
}
void Component::invokeRepeating(const std::string& operation, float delay, float rate) {
  engine().scheduler().invoke(*this, operation, delay, rate);
}
// A null name stands for all of this component's pending calls.
void Component::cancelInvoke() { engine().scheduler().cancelInvoke(*this, nullptr); }
void Component::cancelInvoke(const std::string& operation) {
  engine().scheduler().cancelInvoke(*this, &operation);
}
bool Component::isInvoking() const { return engine().scheduler().isInvoking(*this, nullptr); }
bool Component::isInvoking(const std::string& operation) const {
  return engine().scheduler().isInvoking(*this, &operation);
}

void Component::startRoutine(Routine routine, std::string name) {
  engine().scheduler().start(*this, std::move(routine), std::move(name));
}

bool Component::startRoutine(const std::string& name) {
  return startRoutine(name, nlohmann::json());
}

bool Component::startRoutine(const std::string& name, const nlohmann::json& arg) {
  // An unknown name is logged and returns false; nothing is thrown.
  const RoutineInfo* r = type_ ? type_->findRoutine(name) : nullptr;
  if (!r) {
    engine().log().warn("routine \"" + name + "\" not found on " + typeName());
    return false;
  }
  engine().scheduler().start(*this, r->start(*this, arg), name);
  return true;
}

void Component::stopRoutine(const std::string& name) {
  engine().scheduler().stopRoutine(*this, name);
}
void Component::stopAllRoutines() { engine().scheduler().stopAllRoutines(*this); }

}  // namespace platform
