/*
 * Computes the opacity and switches a widget inherits, by carrying a GroupState from the root
 * object down to it. Each step applies the enabled groups on one object; nothing is cached, so a
 * changed group counts at the next call.
 */
#include "platform/ui/PanelGroup.h"

#include <algorithm>

#include "platform/engine/GameObject.h"

namespace platform::ui {

GroupState GroupState::under(const GameObject& object) const {
  GroupState s = *this;
  for (const auto& c : object.components()) {
    const auto* g = dynamic_cast<const PanelGroup*>(c.get());
    if (!g || !g->isActiveAndEnabled()) continue;
    // Drops everything gathered so far, opacity included, before this group's own values apply.
    // Otherwise opacities multiply: 0.5 inside 0.5 gives 0.25.
    if (g->ignoreParentGroups()) s = GroupState{};
    s.alpha *= g->alpha();
    if (!g->interactable() && s.interactable) {
      s.interactable = false;
      s.notInteractable = &object;
    }
    if (!g->blocksRaycasts() && s.blocksRaycasts) {
      s.blocksRaycasts = false;
      s.refusingTouches = &object;
    }
  }
  return s;
}

void PanelGroup::setAlpha(float alpha) { alpha_ = std::clamp(alpha, 0.0f, 1.0f); }

GroupState PanelGroup::stateOf(const GameObject& object) {
  std::vector<const GameObject*> chain;
  // Collected from the object up to the root, then walked in reverse, because a group that ignores
  // its parents must discard only what lies above it.
  for (const Transform* t = &object.transform(); t; t = t->parent()) chain.push_back(&t->gameObject());
  GroupState s;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) s = s.under(**it);
  return s;
}

void PanelGroup::describe(TypeBuilder<PanelGroup>& t) {
  t.property<float>("alpha", [](const PanelGroup& g) { return g.alpha_; },
                    [](PanelGroup& g, float v) { g.setAlpha(v); })
      .field("interactable", &PanelGroup::interactable_)
      .field("blocksRaycasts", &PanelGroup::blocksRaycasts_)
      .field("ignoreParentGroups", &PanelGroup::ignoreParentGroups_);
}

}  // namespace platform::ui
