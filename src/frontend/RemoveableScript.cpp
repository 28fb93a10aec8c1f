/*
 * Connects a falling body to the boost control and to the ground. Press and release events set the
 * boost flag and the drag at once, and the frame update derives the drag from that flag again.
 * Contact with an object tagged "Terrain" runs the landing once per body: animators first, then a
 * scene load or the landing panel, depending on the stored level.
 */
#include "frontend/RemoveableScript.h"

#include "core/Store.h"
#include "frontend/CutSceneController.h"
#include "frontend/SceneSwitches.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Collider.h"
#include "platform/ui/PointerHandlers.h"

using namespace platform;
namespace keys = Vennik::keys;

namespace {
constexpr float kDrag = 1.0f;
constexpr float kBoostDrag = 0.3f;
}  // namespace

void RemoveableScript::awake() {
  auto* cutScene = engine().world().findObjectOfType<CutSceneController>();
  if (!cutScene || !cutScene->boost) return;
  auto* control = cutScene->boost->getComponent<ui::PointerHandlers>();
  if (!control) return;
  // The listener stays registered while this component is disabled, so each event checks the state
  // first.
  control->onPointerDown().addListener(*this, [this] {
    if (isActiveAndEnabled()) OnPointerDown();
  });
  control->onPointerUp().addListener(*this, [this] {
    if (isActiveAndEnabled()) OnPointerUp();
  });
}

void RemoveableScript::setDrag(float drag) {
  // Writing only a changed value keeps the call made every frame from reapplying the body's
  // settings each time.
  if (auto* body = gameObject().getComponent<Rigidbody>(); body && body->drag != drag) {
    body->drag = drag;
    body->applySettings();
  }
}

void RemoveableScript::update() { setDrag(boost ? kBoostDrag : kDrag); }

void RemoveableScript::OnPointerDown() {
  setDrag(kBoostDrag);
  boost = true;
  engine().log().debug("OnPointerDown called.");
}

void RemoveableScript::OnPointerUp() {
  setDrag(kDrag);
  boost = false;
  engine().log().debug("OnPointerUp called.");
}

void RemoveableScript::onCollisionEnter(const Collision& collision) {
  if (collision.gameObject().compareTag("Terrain")) land();
}

void RemoveableScript::land() {
  if (landed) return;
  // Set before the work below, so a later contact returns at the check above.
  landed = true;
  // A body that came down under a canopy lets it collapse behind it.
  if (auto* own = gameObject().getComponent<Animator>()) own->SetBool("landed", true);
  // The falling model stands up where it came down (gone once the canopy has opened).
  if (GameObject* flyer = engine().world().findWithTag("Flyer"); flyer && flyer->transform().childCount() > 0) {
    GameObject& model = flyer->transform().child(0)->gameObject();
    if (auto* animator = model.getComponent<Animator>()) {
      animator->setEnabled(true);
      animator->SetBool("idle", true);
      animator->SetBool("jump", true);
    }
  }
  // Level 0 is the first level; a stored 3, for example, loads the scene and returns before the
  // panel is touched.
  if (Vennik::Store::of(engine()).get(keys::SelectedLevel) != 0) {
    scene_switches::loadOnce(engine(), "Loading 1");
    return;
  }
  // The first level shows its landing panel, once, whichever body touched down first.
  GameObject* canvas = engine().world().find("Canvas");
  // The panel is found by position: index 4 is the fifth child, so four children are too few, and
  // reordering the canvas changes which object appears.
  if (canvas && canvas->transform().childCount() > 4) {
    GameObject& panel = canvas->transform().child(4)->gameObject();
    if (!panel.activeSelf()) panel.setActive(true);
  }
}

void RemoveableScript::describe(TypeBuilder<RemoveableScript>& t) {
  t.field("parachute", &RemoveableScript::parachute).field("boost", &RemoveableScript::boost);
  t.field("landed", &RemoveableScript::landed);
  t.op("OnPointerDown", &RemoveableScript::OnPointerDown).op("OnPointerUp", &RemoveableScript::OnPointerUp);
}
