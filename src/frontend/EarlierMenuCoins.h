#pragma once
// The coin balance of the earlier menu design (highScoreCoin), shared by its panels.
#include "core/Store.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Text.h"

namespace earlier_menu {

inline int coins(platform::Engine& e) { return Vennik::Store::of(e).get(Vennik::keys::highScoreCoin); }
inline void setCoins(platform::Engine& e, int value) { Vennik::Store::of(e).set(Vennik::keys::highScoreCoin, value); }

// Shows the balance in `text` when there is one.
inline void showCoins(platform::Engine& e, const platform::Ref<platform::ui::Text>& text) {
  if (text) text->setText(std::to_string(coins(e)));
}

}  // namespace earlier_menu
