/*
 * Links ride volumes to a button that only the riding controller knows. start() looks for the
 * controller by type name, and each enter or exit of a "Ride" collider reads the controller's
 * "rideButton" field as an object path, resolves it and switches that object. A missing
 * controller, field or object makes the call do nothing.
 */
#include "opponents/PlayerCollisionDetection.h"

#include "platform/physics/Collider.h"

using namespace platform;

namespace {
constexpr const char* kControllerType = "HorseController";

// An object path from the scene root; inactive objects count (the button starts hidden).
GameObject* resolvePath(World& world, const std::string& path) {
  // For "Menu/Ride" the root must be named "Menu" and "Ride" is looked up below it; without a
  // slash the root itself is the answer. If a root of that name lacks the rest of the path, the
  // search goes on to the next root.
  const size_t slash = path.find('/');
  for (GameObject* root : world.rootObjects()) {
    if (root->name() != path.substr(0, slash)) continue;
    if (slash == std::string::npos) return root;
    if (Transform* t = root->transform().find(path.substr(slash + 1))) return &t->gameObject();
  }
  return nullptr;
}
}  // namespace

void PlayerCollisionDetection::start() {
  for (Component* c : engine().world().components())
    if (!c->destroyed() && c->gameObject().activeInHierarchy() && c->type() && c->type()->is(kControllerType)) {
      horseController = c;
      break;
    }
}

GameObject* PlayerCollisionDetection::rideButton() {
  if (!horseController || !horseController->type()) return nullptr;
  const FieldInfo* field = horseController->type()->findField("rideButton");
  if (!field) return nullptr;
  const json path = field->write(*horseController);
  return path.is_string() ? resolvePath(engine().world(), path.get<std::string>()) : nullptr;
}

void PlayerCollisionDetection::showRideButton(bool show) {
  if (GameObject* button = rideButton()) button->setActive(show);
}

void PlayerCollisionDetection::onTriggerEnter(Collider& other) {
  if (other.gameObject().compareTag("Ride")) showRideButton(true);
}

void PlayerCollisionDetection::onTriggerExit(Collider& other) {
  if (other.gameObject().compareTag("Ride")) showRideButton(false);
}

void PlayerCollisionDetection::describe(TypeBuilder<PlayerCollisionDetection>& t) {
  // Readable as the controller's path, or empty when there is none; writing it throws.
  t.property<std::string>(
      "horseController",
      [](const PlayerCollisionDetection& p) { return p.horseController ? p.horseController->gameObject().path() : ""; },
      [](PlayerCollisionDetection&, std::string) { throw FieldError("horseController is found at start"); });
}
