/*
 * Enters the widget types in a registry under the names by which scene files and a binding's
 * component filter refer to them.
 */
#include "platform/ui/Ui.h"

namespace platform::ui {

void registerUiTypes(TypeRegistry& types) {
  types.add<Canvas>("Canvas");
  types.add<UiRect>("UiRect");
  types.add<PanelGroup>("PanelGroup");
  types.add<Image>("Image");
  types.add<Text>("Text");
  types.add<Button>("Button");
  types.add<Slider>("Slider");
  types.add<PointerHandlers>("PointerHandlers");
  types.add<HoldControl>("HoldControl");
  types.add<KeyShortcut>("KeyShortcut");
}

}  // namespace platform::ui
