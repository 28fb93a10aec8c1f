/*
 * Picks one panel out of a list and fades it in a step at a time, the caller repeating the step
 * until it reports the end.
 */
#include "frontend/MenuPanels.h"

#include <algorithm>

#include "platform/engine/GameObject.h"

namespace menu_panels {

using platform::ui::PanelGroup;

PanelGroup* choose(const std::vector<platform::Ref<PanelGroup>>& panels, const std::string& name) {
  PanelGroup* chosen = nullptr;
  for (const platform::Ref<PanelGroup>& panel : panels) {
    if (!panel) continue;
    if (panel->gameObject().name() == name) {
      chosen = panel.get();
    } else {
      panel->setAlpha(0);
      panel->setInteractable(false);
      panel->setBlocksRaycasts(false);
    }
  }
  return chosen;
}

bool fadeIn(PanelGroup& panel, float step) {
  // The clamp makes this exact test reachable: 0.75 plus 0.5 is set as 1, and the next call, not
  // that one, enables touches.
  if (panel.alpha() != 1) {
    panel.setAlpha(std::min(1.0f, panel.alpha() + step));
    return false;
  }
  panel.setInteractable(true);
  panel.setBlocksRaycasts(true);
  return true;
}

}  // namespace menu_panels
