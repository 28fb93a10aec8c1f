#include "frontend/RotateCameraOnTouch.h"

#include "platform/engine/Format.h"
#include "platform/ui/UiSystem.h"

using namespace platform;

void RotateCameraOnTouch::start() {
  xAngle = yAngle = zAngle = 0;
  transform().setEulerAngles({0, 0, 0});
}

void RotateCameraOnTouch::update() {
  if (lookAtTarget) transform().lookAt(lookAtTarget->transform().position());
  auto* ui = engine().service<ui::UiSystem>();
  // A finger on the scene, not on a control; it stays the same touch while it rests.
  const std::optional<Vec2> finger = ui ? ui->freeTouch() : std::nullopt;
  if (!finger) {
    touching_ = false;
    return;
  }
  const Vec3 at(*finger, 0);
  if (!touching_) {
    // The touch begins: where it began, and the angles it turns from.
    touching_ = true;
    FirstPoint = at;
    lastPoint_ = at;
    xAngleTemp = xAngle;
    yAngleTemp = yAngle;
    zAngleTemp = zAngle;
  } else if (at != lastPoint_) {
    // It moves: a full-width drag from where it began is half a turn.
    lastPoint_ = at;
    SecondPoint = ThirdPoint = at;
    xAngle = xAngleTemp + (SecondPoint.x - FirstPoint.x) * 180.0f / ui->screenSize().x;
    transform().setEulerAngles({0, xAngle, 0});
    engine().log().debug("touch1");
  }
  // Still or moving, the angle the touch holds.
  engine().log().debug("zvalue " + format::text(xAngle));
}

void RotateCameraOnTouch::describe(TypeBuilder<RotateCameraOnTouch>& t) {
  t.field("FirstPoint", &RotateCameraOnTouch::FirstPoint).field("SecondPoint", &RotateCameraOnTouch::SecondPoint);
  t.field("ThirdPoint", &RotateCameraOnTouch::ThirdPoint).field("xAngle", &RotateCameraOnTouch::xAngle);
  t.field("yAngle", &RotateCameraOnTouch::yAngle).field("zAngle", &RotateCameraOnTouch::zAngle);
  t.field("xAngleTemp", &RotateCameraOnTouch::xAngleTemp).field("yAngleTemp", &RotateCameraOnTouch::yAngleTemp);
  t.field("zAngleTemp", &RotateCameraOnTouch::zAngleTemp).field("lookAtTarget", &RotateCameraOnTouch::lookAtTarget);
}
