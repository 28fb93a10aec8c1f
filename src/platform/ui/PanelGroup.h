#pragma once
#include "platform/engine/TypeRegistry.h"

namespace platform::ui {

// What the panel groups above a widget (its own included) make of it.
struct GroupState {
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  const GameObject* refusingTouches = nullptr;  // nearest group that lets touches through
  const GameObject* notInteractable = nullptr;  // nearest group that switched interaction off

  // This state carried into `object`, whose own enabled groups apply on top.
  GroupState under(const GameObject& object) const;
};

// A group of widgets with one opacity, one interactable switch and one switch that lets it
// catch touches. Children inherit: opacities multiply, the switches AND together, unless a
// group ignores the groups above it.
class PanelGroup : public Component {
 public:
  float alpha() const { return alpha_; }
  void setAlpha(float alpha);
  bool interactable() const { return interactable_; }
  void setInteractable(bool on) { interactable_ = on; }
  bool blocksRaycasts() const { return blocksRaycasts_; }
  void setBlocksRaycasts(bool on) { blocksRaycasts_ = on; }
  bool ignoreParentGroups() const { return ignoreParentGroups_; }
  void setIgnoreParentGroups(bool on) { ignoreParentGroups_ = on; }

  // The state every group from the root down to `object` gives it.
  static GroupState stateOf(const GameObject& object);

  static void describe(TypeBuilder<PanelGroup>& t);

 private:
  float alpha_ = 1;
  bool interactable_ = true;
  bool blocksRaycasts_ = true;
  bool ignoreParentGroups_ = false;
};

}  // namespace platform::ui
