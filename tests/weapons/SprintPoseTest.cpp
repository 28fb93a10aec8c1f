// The sprint pose as a player meets it: with the joystick pushed fully forward the player
// sprints and the gun in hand swings into its sprint pose, and stays in view while it does.
#include <gtest/gtest.h>

#include "platform/controls/VirtualControl.h"
#include "platform/fps/PlayerMotor.h"
#include "platform/fps/RenderToggle.h"
#include "platform/fps/WeaponInventory.h"
#include "platform/render/components/Camera.h"
#include "support/ShippedGameplay.h"
#include "weapons/InputControl.h"
#include "weapons/WeaponBehavior.h"

using namespace platform;

namespace {

struct SprintPose : testing_support::ShippedGameplay {
  fps::WeaponInventory* inventory = nullptr;
  InputControl* input = nullptr;
  void SetUp() override {
    Vennik::Store store(prefs);
    store.set(Vennik::keys::TotalLevels, 6);
    store.set(Vennik::keys::UnlockAllGuns, 1);
    loadGameplay(4);  // the bottle yard: nobody shoots back
    inventory = engine.world().findObjectOfType<fps::WeaponInventory>();
    input = engine.world().findObjectOfType<InputControl>();
    ASSERT_TRUE(inventory && input);
    engine.runSeconds(3.2);  // every gun is carried
  }
  WeaponBehavior* inHand() { return inventory->weaponOrder.at(inventory->currentWeapon)->getComponent<WeaponBehavior>(); }
  // Where on a 1280 x 720 screen the middle of the gun's model is drawn (z: its depth).
  Vec3 onScreen(WeaponBehavior& gun) {
    Vec3 sum{0};
    int n = 0;
    for (Component* r : fps::RenderToggle::renderers(*gun.weaponMesh, true)) {
      sum += r->transform().position();
      ++n;
    }
    EXPECT_GT(n, 0);
    return Camera::main(engine.world())->worldToScreenPoint(sum / float(n > 0 ? n : 1), {1280, 720});
  }
  void switchToNext() {
    input->SwitchWeapon(true);
    engine.runFrames(2);
    input->SwitchWeapon(false);
    engine.runSeconds(1);
  }
};

TEST_F(SprintPose, EveryGunStaysInViewWhileThePlayerSprints) {
  auto* motor = engine.world().findObjectOfType<fps::PlayerMotor>();
  ASSERT_TRUE(motor);
  for (int slot = 1; slot <= 7; ++slot) {
    ASSERT_EQ(inventory->currentWeapon, slot);
    WeaponBehavior& gun = *inHand();
    SCOPED_TRACE(gun.gameObject().name());
    const Vec3 standing = onScreen(gun);
    ASSERT_EQ(controls::holdJoystick(engine.world(), 0, 1), "");
    engine.runSeconds(1);
    ASSERT_TRUE(motor->sprintActive);
    ASSERT_TRUE(gun.sprintAnimState) << "the sprint pose is up";
    const Vec3 sprinting = onScreen(gun);
    EXPECT_GT(sprinting.z, 0.05f) << "in front of the eye";
    EXPECT_GT(sprinting.x, 0);
    EXPECT_LT(sprinting.x, 1280);
    EXPECT_GT(sprinting.y, 0);
    EXPECT_LT(sprinting.y, 720) << "drawn " << sprinting.y - standing.y << " px lower than standing";
    ASSERT_EQ(controls::holdJoystick(engine.world(), 0, 0), "");
    engine.runSeconds(1);
    switchToNext();
  }
}

}  // namespace
