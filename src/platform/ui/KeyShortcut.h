#pragma once
#include <optional>
#include <string>

#include "platform/engine/TypeRegistry.h"
#include "platform/ui/KeyReceiver.h"

namespace platform::ui {

// Presses its widget while a key is held, exactly as a finger at the widget's centre would:
// nothing happens when the widget is hidden, not interactable, under a group that lets
// touches through or covered by another widget. Releasing the key lifts the finger, which
// clicks a button still under it.
class KeyShortcut : public Component, public KeyReceiver {
 public:
  const std::string& key() const { return key_; }
  void setKey(std::string key) { key_ = std::move(key); }
  bool isHeld() const { return pointer_.has_value(); }

  void onKey(UiSystem& ui, std::string_view key, bool down) override;
  void onDisable() override;

  static void describe(TypeBuilder<KeyShortcut>& t);

 private:
  std::string key_;
  std::optional<int> pointer_;
};

}  // namespace platform::ui
