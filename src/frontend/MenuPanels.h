#pragma once
// Panels shown one at a time (the menu's and the store's): the chosen one fades in and takes
// touches only once fully shown; the others are hidden and let touches through.
#include <string>
#include <vector>

#include "platform/ui/PanelGroup.h"

namespace menu_panels {

// Hides every panel but the one whose object is called `name`, which is returned (null when
// none is; then all are hidden). The chosen panel keeps its opacity.
platform::ui::PanelGroup* choose(const std::vector<platform::Ref<platform::ui::PanelGroup>>& panels,
                                 const std::string& name);
// One frame of a fade-in by `step`, never past 1; at exactly 1 the panel becomes
// interactable and catches touches, and the fade is over (returns true).
bool fadeIn(platform::ui::PanelGroup& panel, float step);

}  // namespace menu_panels
