#include "platform/ui/KeyShortcut.h"

#include "platform/engine/Engine.h"
#include "platform/ui/UiSystem.h"

namespace platform::ui {

void KeyShortcut::onKey(UiSystem& ui, std::string_view key, bool down) {
  if (!sameKey(key, key_)) return;
  if (down) {
    if (pointer_) return;
    const int pointer = ui.syntheticPointer();
    if (ui.pressAt(gameObject(), pointer).empty()) pointer_ = pointer;
  } else if (pointer_) {
    const int pointer = *pointer_;
    pointer_.reset();
    ui.lift(pointer);
  }
}

void KeyShortcut::onDisable() {
  // Hidden with the key still down: its key-up will never reach us, so lift now.
  if (!pointer_) return;
  const int pointer = *pointer_;
  pointer_.reset();
  if (UiSystem* ui = engine().service<UiSystem>()) ui->lift(pointer);
}

void KeyShortcut::describe(TypeBuilder<KeyShortcut>& t) { t.field("key", &KeyShortcut::key_); }

}  // namespace platform::ui
