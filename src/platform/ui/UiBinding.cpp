/*
 * Resolves calls wired in scene files to registered operations and makes them. checkBinding() and
 * invokeBinding() share answers(), so the check at start and the real call agree on which
 * components respond. SetActive on the object itself is a fallback for when none does.
 */
#include "platform/ui/UiBinding.h"

#include "platform/engine/Engine.h"

namespace platform::ui {

namespace {

bool answers(const Component& c, const UiBinding& b) {
  if (c.destroyed() || !c.type()) return false;
  if (!b.component.empty() && !c.type()->is(b.component)) return false;
  return c.type()->findOperation(b.operation) != nullptr;
}

}  // namespace

std::string checkBinding(const UiBinding& b) {
  GameObject* target = b.target.get();
  if (!target) return "has no target";
  if (b.operation.empty()) return "names no operation";
  for (const auto& c : target->components())
    if (answers(*c, b)) return {};
  if (b.operation == "SetActive" && b.component.empty()) return {};
  return "no component" + (b.component.empty() ? std::string() : " " + b.component) + " of " + target->path() +
         " has the operation " + b.operation;
}

void invokeBinding(Engine& engine, const UiBinding& b, const json& value, const std::string& who) {
  GameObject* target = b.target.get();
  if (!target) {
    engine.log().warn(who + ": the target of " + b.operation + " is gone");
    return;
  }
  // An argument of false or 0 is not null, so it still replaces the widget's value.
  const json& arg = b.argument.empty() ? value : b.argument.value;
  // An operation may add or remove components, which would upset a loop over the live list.
  std::vector<Component*> comps;
  for (const auto& c : target->components()) comps.push_back(c.get());
  bool answered = false;
  for (Component* c : comps) {
    if (!answers(*c, b)) continue;
    const OperationInfo* op = c->type()->findOperation(b.operation);
    // Set before the call, so a component that rejects the argument still counts as an answer and
    // the SetActive fallback stays out.
    answered = true;
    try {
      // An operation without a parameter gets null, so a slider's number is not forced on it.
      op->call(*c, op->parameter.empty() ? json() : arg);
    } catch (const FieldError& e) {
      engine.log().warn(who + ": " + c->typeName() + "." + b.operation + " cannot take " + arg.dump() + ": " +
                        e.what());
    }
  }
  if (answered) return;
  if (b.operation == "SetActive" && b.component.empty()) {
    try {
      target->setActive(detail::argument<bool>(arg));
    } catch (const FieldError& e) {
      engine.log().warn(who + ": SetActive on " + target->path() + " cannot take " + arg.dump() + ": " + e.what());
    }
    return;
  }
  engine.log().warn(who + ": " + checkBinding(b));
}

void invokeBindings(Engine& engine, const std::vector<UiBinding>& bindings, const json& value,
                    const std::string& who) {
  // A copy: a call may reload the scene or rewire this very widget.
  const std::vector<UiBinding> calls = bindings;
  for (const UiBinding& b : calls) invokeBinding(engine, b, value, who);
}

}  // namespace platform::ui
