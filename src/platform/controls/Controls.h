#pragma once
// Controls: the on-screen joystick and touch pad (VirtualControl) that the HUD's movement
// and look read, as axis values with an activated flag. A control is a UI widget: fingers
// reach it through the UiSystem like any other widget, keys through the same widget (never
// around it), scripts through hold() and release(), all moving one state.
//
// What it needs: the engine core and platform/ui.
//
// Limits: one finger per control (a second finger on it is ignored); the joystick's base
// stays at the control's centre.
#include "platform/controls/VirtualControl.h"
#include "platform/engine/TypeRegistry.h"

namespace platform::controls {

// Registers VirtualControl under its scene-file name. Once per registry.
void registerControlTypes(TypeRegistry& types);

}  // namespace platform::controls
