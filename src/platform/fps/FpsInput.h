/*
 * Keeps the player's input as plain public fields: held buttons, presses, axes and a dead zone.
 * The class has no logic of its own, so a value stays as last written until somebody writes it
 * again; whoever sets a press or moves an axis also has to bring it back to false or zero.
 * describeFlags hands the fields to a type builder, and it is a template because the component
 * that gets described is a derived one, which calls it from its own describe().
 */
#pragma once
// The first-person framework: the player's body, movement, look, health and the input flags
// they read. These are generic roles; the game puts its own input component (derived from
// FpsInput) on the player and may hook the player character's reports.
//
// FpsInput is the set of intentions the framework reads each frame. Something else writes
// them: on-screen controls, keys, a script.
#include "platform/engine/Engine.h"

namespace platform::fps {

// A fresh component reads as no input at all: the flags start false and the axes at zero, and
// deadzone alone starts with another value.
class FpsInput : public Component {
 public:
  // Written by the controls.
  bool fireHold = false;
  // Press and Hold flags are separate fields, and neither is worked out from the other here. A
  // control that means both a press and a hold has to write both.
  bool jumpPress = false;
  bool sprintHold = false;
  bool zoomHold = false;
  bool useHold = false;
  bool usePress = false;
  bool grenadeHold = false;
  bool bulletTimePress = false;
  bool selectNextPress = false;
  // Movement is kept in several forms side by side: two button axes, a vector, two plain floats
  // and four direction flags. Nothing here keeps them in step, so writing one form leaves the
  // others at their old values.
  float moveXButton = 0, moveYButton = 0;
  // Only stored here: no axis in this class is filtered by it, so moveInput and lookInput read
  // back exactly as they were written.
  float deadzone = 0.25f;
  Vec2 moveInput{0};
  float moveX = 0, moveY = 0;
  bool leftHold = false, rightHold = false, forwardHold = false, backHold = false;

  // Read by the framework but never set by touch controls; they keep their defaults.
  bool firePress = false, reloadPress = false, fireModePress = false, jumpHold = false, crouchHold = false;
  bool proneHold = false, zoomPress = false, leanLeftHold = false, leanRightHold = false, usePressUp = false;
  bool toggleCameraHold = false, toggleCameraDown = false, deadzonePress = false, meleePress = false;
  bool flashlightPress = false, holsterPress = false, dropPress = false, moveHold = false, movePress = false;
  bool throwHold = false, helpPress = false, menuPress = false, pausePress = false, selectPrevPress = false;
  bool selectGrenPress = false;
  // Ten independent flags, 1 to 9 and then 0. Several can be true in the same frame, so a reader
  // has to settle which one wins.
  bool selectWeap1Press = false, selectWeap2Press = false, selectWeap3Press = false, selectWeap4Press = false;
  bool selectWeap5Press = false, selectWeap6Press = false, selectWeap7Press = false, selectWeap8Press = false;
  bool selectWeap9Press = false, selectWeap0Press = false;
  float mouseWheel = 0;
  Vec2 lookInput{0};
  float lookX = 0, lookY = 0;
  // Each of the four directions has its own Hold, Press and State flag, and none of the three is
  // derived from the others.
  bool xboxDpadLeftHold = false, xboxDpadRightHold = false, xboxDpadUpHold = false, xboxDpadDownHold = false;
  bool xboxDpadLeftPress = false, xboxDpadRightPress = false, xboxDpadUpPress = false, xboxDpadDownPress = false;
  bool xboxDpadLeftState = false, xboxDpadRightState = false, xboxDpadUpState = false, xboxDpadDownState = false;

  // Every flag above, for a derived type's describe().
  template <class T>
  static void describeFlags(TypeBuilder<T>& t) {
    // The member pointers name FpsInput while the builder is for T, so T has to derive from
    // FpsInput. A field added to the class must be listed here by hand, or the derived type's
    // description goes without it.
    t.field("fireHold", &FpsInput::fireHold).field("jumpPress", &FpsInput::jumpPress);
    t.field("sprintHold", &FpsInput::sprintHold).field("zoomHold", &FpsInput::zoomHold);
    t.field("useHold", &FpsInput::useHold).field("usePress", &FpsInput::usePress);
    t.field("grenadeHold", &FpsInput::grenadeHold).field("bulletTimePress", &FpsInput::bulletTimePress);
    t.field("selectNextPress", &FpsInput::selectNextPress);
    t.field("moveXButton", &FpsInput::moveXButton).field("moveYButton", &FpsInput::moveYButton);
    t.field("deadzone", &FpsInput::deadzone).field("moveInput", &FpsInput::moveInput);
    t.field("moveX", &FpsInput::moveX).field("moveY", &FpsInput::moveY);
    t.field("leftHold", &FpsInput::leftHold).field("rightHold", &FpsInput::rightHold);
    t.field("forwardHold", &FpsInput::forwardHold).field("backHold", &FpsInput::backHold);
    t.field("firePress", &FpsInput::firePress).field("reloadPress", &FpsInput::reloadPress);
    t.field("fireModePress", &FpsInput::fireModePress).field("jumpHold", &FpsInput::jumpHold);
    t.field("crouchHold", &FpsInput::crouchHold).field("proneHold", &FpsInput::proneHold);
    t.field("zoomPress", &FpsInput::zoomPress).field("leanLeftHold", &FpsInput::leanLeftHold);
    t.field("leanRightHold", &FpsInput::leanRightHold).field("usePressUp", &FpsInput::usePressUp);
    t.field("toggleCameraHold", &FpsInput::toggleCameraHold).field("toggleCameraDown", &FpsInput::toggleCameraDown);
    t.field("deadzonePress", &FpsInput::deadzonePress).field("meleePress", &FpsInput::meleePress);
    t.field("flashlightPress", &FpsInput::flashlightPress).field("holsterPress", &FpsInput::holsterPress);
    t.field("dropPress", &FpsInput::dropPress).field("moveHold", &FpsInput::moveHold);
    t.field("movePress", &FpsInput::movePress).field("throwHold", &FpsInput::throwHold);
    t.field("helpPress", &FpsInput::helpPress).field("menuPress", &FpsInput::menuPress);
    t.field("pausePress", &FpsInput::pausePress).field("selectPrevPress", &FpsInput::selectPrevPress);
    t.field("selectGrenPress", &FpsInput::selectGrenPress);
    t.field("selectWeap1Press", &FpsInput::selectWeap1Press).field("selectWeap2Press", &FpsInput::selectWeap2Press);
    t.field("selectWeap3Press", &FpsInput::selectWeap3Press).field("selectWeap4Press", &FpsInput::selectWeap4Press);
    t.field("selectWeap5Press", &FpsInput::selectWeap5Press).field("selectWeap6Press", &FpsInput::selectWeap6Press);
    t.field("selectWeap7Press", &FpsInput::selectWeap7Press).field("selectWeap8Press", &FpsInput::selectWeap8Press);
    t.field("selectWeap9Press", &FpsInput::selectWeap9Press).field("selectWeap0Press", &FpsInput::selectWeap0Press);
    t.field("mouseWheel", &FpsInput::mouseWheel).field("lookInput", &FpsInput::lookInput);
    t.field("lookX", &FpsInput::lookX).field("lookY", &FpsInput::lookY);
    t.field("xboxDpadLeftHold", &FpsInput::xboxDpadLeftHold).field("xboxDpadRightHold", &FpsInput::xboxDpadRightHold);
    t.field("xboxDpadUpHold", &FpsInput::xboxDpadUpHold).field("xboxDpadDownHold", &FpsInput::xboxDpadDownHold);
    t.field("xboxDpadLeftPress", &FpsInput::xboxDpadLeftPress).field("xboxDpadRightPress", &FpsInput::xboxDpadRightPress);
    t.field("xboxDpadUpPress", &FpsInput::xboxDpadUpPress).field("xboxDpadDownPress", &FpsInput::xboxDpadDownPress);
    t.field("xboxDpadLeftState", &FpsInput::xboxDpadLeftState).field("xboxDpadRightState", &FpsInput::xboxDpadRightState);
    t.field("xboxDpadUpState", &FpsInput::xboxDpadUpState).field("xboxDpadDownState", &FpsInput::xboxDpadDownState);
  }
};

}  // namespace platform::fps
