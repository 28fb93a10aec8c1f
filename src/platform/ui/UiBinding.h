#pragma once
// Calls wired in scene files: a button's click, a slider's value change, a hold control's
// press and release name an operation of the registry on a target object, like a message.
#include <string>
#include <vector>

#include "platform/engine/FieldTraits.h"

namespace platform {
class Engine;
class GameObject;
}  // namespace platform

namespace platform::ui {

// A value written in the scene for an operation's parameter: a number, a bool, a string
// or a list; converted to the parameter's kind when the call is made.
struct UiArgument {
  json value;
  bool empty() const { return value.is_null(); }
};

struct UiBinding {
  Ref<GameObject> target;
  std::string component;  // a type name, when only one kind of component should answer
  std::string operation;
  UiArgument argument;    // when empty, the widget's own value goes (slider value, held flag)

  static void describeRecord(RecordFields<UiBinding>& f) {
    f.field("target", &UiBinding::target)
        .field("component", &UiBinding::component)
        .field("operation", &UiBinding::operation)
        .field("argument", &UiBinding::argument);
  }
};

// Calls the operation on every component of the target that has it (its object need not
// be active: a button may switch on a hidden panel's controller). "SetActive" with a bool
// switches the target object itself when no component answers. Problems go to the engine
// log as warnings naming `who`; nothing throws.
void invokeBinding(Engine& engine, const UiBinding& binding, const json& value, const std::string& who);
void invokeBindings(Engine& engine, const std::vector<UiBinding>& bindings, const json& value,
                    const std::string& who);
// What is wrong with a binding ("" when nothing is): checked once when the widget starts,
// so a miswired scene shows up in the log at once rather than on the first tap.
std::string checkBinding(const UiBinding& binding);

}  // namespace platform::ui

template <>
struct platform::FieldTraits<platform::ui::UiArgument> {
  static constexpr const char* kind = "argument";
  static void read(const json& j, platform::ui::UiArgument& out, LoadContext&) {
    if (j.is_object()) throw FieldError("expected a number, bool, string or list, got an object");
    out.value = j;
  }
  static json write(const platform::ui::UiArgument& a) { return a.value; }
};
