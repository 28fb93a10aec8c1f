/*
 * Adds up the drag of each frame into a finger position measured from the start of the touch, and
 * turns its horizontal part into an angle about the vertical. The angle is worked out afresh from
 * the one saved when the touch began, so the result depends on the total distance dragged.
 */
#include "frontend/RotateCameraOnTouch.h"

#include "platform/engine/Format.h"
#include "platform/ui/UiSystem.h"

using namespace platform;

void RotateCameraOnTouch::start() {
  xAngle = yAngle = zAngle = 0;
  transform().setEulerAngles({0, 0, 0});
}

void RotateCameraOnTouch::update() {
  // This comes first, so in a frame with a drag the rotation set further down replaces it.
  if (lookAtTarget) transform().lookAt(lookAtTarget->transform().position());
  auto* ui = engine().service<ui::UiSystem>();
  // A finger dragging over the scene, not over a control; a finger at rest ends the touch
  // (the next drag starts from the angle reached, so nothing jumps).
  const Vec2 drag = ui ? ui->freeDragDelta() : Vec2(0);
  // A missing UI system counts as no drag, so past this return ui is known not to be null.
  if (drag == Vec2(0)) {
    touching_ = false;
    return;
  }
  if (!touching_) {
    touching_ = true;
    finger_ = Vec2(0);
    FirstPoint = Vec3(0);
    xAngleTemp = xAngle;
    yAngleTemp = yAngle;
    zAngleTemp = zAngle;
  }
  finger_ += drag;
  SecondPoint = ThirdPoint = Vec3(finger_, 0);
  // On a screen 1000 wide, a touch begun at 30 degrees with finger_.x now at 250 gives 30 + 250 *
  // 180 / 1000 = 75 degrees.
  xAngle = xAngleTemp + (SecondPoint.x - FirstPoint.x) * 180.0f / ui->screenSize().x;
  transform().setEulerAngles({0, xAngle, 0});
  engine().log().debug("touch1");
  engine().log().debug("zvalue " + format::text(xAngle));
}

void RotateCameraOnTouch::describe(TypeBuilder<RotateCameraOnTouch>& t) {
  t.field("FirstPoint", &RotateCameraOnTouch::FirstPoint).field("SecondPoint", &RotateCameraOnTouch::SecondPoint);
  t.field("ThirdPoint", &RotateCameraOnTouch::ThirdPoint).field("xAngle", &RotateCameraOnTouch::xAngle);
  t.field("yAngle", &RotateCameraOnTouch::yAngle).field("zAngle", &RotateCameraOnTouch::zAngle);
  t.field("xAngleTemp", &RotateCameraOnTouch::xAngleTemp).field("yAngleTemp", &RotateCameraOnTouch::yAngleTemp);
  t.field("zAngleTemp", &RotateCameraOnTouch::zAngleTemp).field("lookAtTarget", &RotateCameraOnTouch::lookAtTarget);
}
