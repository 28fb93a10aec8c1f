#pragma once
// UI: widgets as engine components whose whole state lives in the engine, so menus and
// HUDs work, and are tested, with no renderer at all.
//
//   Canvas      a screen-covering root with a reference resolution, scaled to any screen
//   UiRect      anchored rectangle of a widget inside its parent (y grows downwards)
//   Image       picture or flat colour, override picture, tint, fill (horizontal,
//               vertical, radial)
//   Text        string, colour, size, alignment, bold
//   Button      click bindings from the scene and listeners from code; state tint
//   Slider      range, whole numbers, value-changed bindings and listeners, dragging
//   PanelGroup  opacity, interactable, catches touches; inherited by children
//   PointerHandlers  pointer down / up on any widget
//   HoldControl      an operation called with true when pressed, false when released
//   KeyShortcut      a key that presses its widget as a finger would
//
// UiSystem (a Subsystem and an engine service) routes pointers and keys to widgets, runs
// the automation helpers (tap, press, release) and builds the draw list the renderer
// consumes (DrawItem: plain rectangles, pictures and texts in screen pixels).
//
// What it needs: the engine core. No renderer, window or input library: the app feeds
// screen size, pointers and keys in, and draws what buildDrawList() hands out.
//
// Limits: main thread only. Screen-space canvases only (no world-space UI), no masks or
// scrolling, no text layout (the renderer lays text out in the rectangle it is given);
// hit tests use rectangles, not picture shapes. Nested canvases act as plain widgets.
#include "platform/engine/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/HoldControl.h"
#include "platform/ui/Image.h"
#include "platform/ui/KeyShortcut.h"
#include "platform/ui/PanelGroup.h"
#include "platform/ui/PointerHandlers.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

namespace platform::ui {

// Registers every widget type under its scene-file name (the class name). Once per registry.
void registerUiTypes(TypeRegistry& types);

}  // namespace platform::ui
