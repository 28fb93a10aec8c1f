#pragma once
// The bottle targets of the level in play, shared by every gun the player holds: how many
// still stand, the reward shown for the ones broken, and the level's end once the last one
// is down. Whichever gun breaks a bottle reports it here, so the count, the shown reward and
// the completion are the same whatever gun is in hand, and the timed steps (the badge, the
// reward rising, the completion two seconds later) run on an object of its own that no
// weapon switch puts away.
#include "core/GameplayController.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Text.h"

class BottleTally : public platform::Component {
 public:
  int standing = 0;   // bottles not yet struck
  int rewards = 0;    // the shown bottle reward
  bool completing = false;
  // What the reporting gun shows and tells (the level scene wires the same to every gun).
  platform::Ref<platform::GameObject> bottleReward;
  platform::Ref<platform::ui::Text> totalBottlesReward;
  platform::Ref<GameplayController> gameplayController;

  // The tally of the level in play, made at first use from the bottles standing then.
  static BottleTally& of(platform::Engine& engine);

  // One bottle struck: the badge shows for 1.5 s, then the shown reward rises by 100; the
  // last one completes the level 2 s after it breaks, once.
  void struck();

  platform::Routine bottleRewards();
  platform::Routine levelComplete();

  static void describe(platform::TypeBuilder<BottleTally>& t);
};
