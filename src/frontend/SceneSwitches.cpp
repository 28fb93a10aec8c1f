/*
 * Helpers that put up with missing objects, and a guarded scene load. Both loadOnce overloads
 * share one template and differ only in how they name the scene, by string or by build index.
 */
#include "frontend/SceneSwitches.h"

#include "platform/anim/Animator.h"

using namespace platform;

namespace scene_switches {

void show(GameObject* object, bool shown) {
  if (object) object->setActive(shown);
}

void setAnimatorBool(GameObject* object, const std::string& parameter, bool value) {
  if (!object) return;
  if (auto* animator = object->getComponent<Animator>()) animator->SetBool(parameter, value);
}

namespace {
template <class Scene>
bool loadUnlessUnderWay(Engine& engine, const Scene& scene, const std::string& what) {
  // The question goes to the scene manager and no flag is kept here, so a load begun elsewhere
  // blocks this one too.
  if (engine.scenes().loadPending()) {
    engine.log().warn("a scene is already loading; ignored the load of " + what);
    return false;
  }
  return engine.scenes().load(scene);
}
}  // namespace

bool loadOnce(Engine& engine, const std::string& scene) { return loadUnlessUnderWay(engine, scene, "\"" + scene + "\""); }
bool loadOnce(Engine& engine, int buildIndex) {
  return loadUnlessUnderWay(engine, buildIndex, "build index " + std::to_string(buildIndex));
}

}  // namespace scene_switches
