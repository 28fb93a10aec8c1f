#pragma once
// Off-screen indicator package: marks tracked targets that are outside the main camera's
// view with a marker on the edge of the screen, on the side where the target lies.
//
// What it does: a TargetIndicator under a Canvas keeps one UI Image child per tracked
// target and places it every frame (late update) from the object tagged "MainCamera".
// What it needs: the engine core and the UI widgets (Canvas, UiRect, Image); the screen size
// comes from the UiSystem service when one is installed, else the canvas's reference size.
// Limits: the camera is a plain pinhole with the vertical field of view of its "Camera"
// component (read through the registry; the indicator's own value when it has none);
// targets are points (their object's position); a target on screen shows no marker.
#include "platform/engine/TypeRegistry.h"
#include "platform/indicator/TargetIndicator.h"

namespace platform::indicator {

// Registers TargetIndicator.
void registerIndicatorTypes(TypeRegistry& registry);

}  // namespace platform::indicator
