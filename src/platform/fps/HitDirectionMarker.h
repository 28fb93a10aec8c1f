#pragma once
// The HUD's "you were shot from there" marker: when the player's body takes damage from a
// known place, a pointer around the centre of the screen turns towards that place as seen
// from the view (straight up for ahead, right for the right, down for behind) and fades out
// over fadeTime seconds of game time. It keeps pointing at the place while the player turns,
// so turning towards the shooter brings the pointer up to the top.
#include "platform/engine/Engine.h"
#include "platform/fps/PlayerCharacter.h"

namespace platform::fps {

class HitDirectionMarker : public Component {
 public:
  Ref<PlayerCharacter> player;  // the one in the scene when unset
  Ref<GameObject> view;         // the eye; the player's look pitch target when unset
  Ref<GameObject> marker;       // a UI image (UiRect + Image) pointing up when unturned
  float radius = 150;           // canvas units from the centre of the screen
  float fadeTime = 1;           // seconds
  float maxAlpha = 0.85f;

  // Read back: the angle of the last damage source around the view, degrees clockwise from
  // straight ahead (90 right, -90 left, +-180 behind), and the marker's opacity now.
  float angle = 0;
  float alpha = 0;

  void start() override;
  void lateUpdate() override;

  // Degrees clockwise (seen from above) from the view's forward to the direction of
  // `source`, both flattened onto the ground; 0 when the source is straight above or below.
  static float angleAround(const Vec3& eye, const Vec3& forward, const Vec3& source);

  static void describe(TypeBuilder<HitDirectionMarker>& t);

 private:
  void show(bool on);
};

}  // namespace platform::fps
