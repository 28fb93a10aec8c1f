/*
 * Follows single soldiers through hits, alerts, shooting, patrols, pursuit and death. The tests
 * drop a soldier from the template into the fixture's world, set its fields before the first
 * frame, because its start runs then, and step the engine while they watch the soldier, the
 * player's hit points and the match state. Tests that loop over cases share one world, so each
 * pass restores what the last one changed, destroys its soldier and runs a frame before the next
 * takes the same spot.
 */
#include <set>

#include "SoldierFixture.h"
#include "core/Store.h"
#include "platform/fps/HitEffects.h"
#include "platform/indicator/TargetIndicator.h"

namespace opponents_testing {
namespace {

using Vennik::GameState;

struct Soldier : SoldierWorld {
  // A guard at the origin, facing +Z, that holds its own spot and shoots from the start.
  TerroristAI* gunner() {
    // A patrol of one point, right where it stands, gives it nowhere else to go. The alert flag
    // must be set before the first frame to count from the start.
    TerroristAI* s = soldier({0, 0, 0}, {{0, 0, 0}});
    s->canAlertOther = true;
    return s;
  }
};

// Health starts at 100, so a head hit leaves 100 - 120 = -20 whether the damage passed in is 1 or
// 500, while a torso hit for 60 leaves 40. Each case takes a fresh soldier, so no damage carries
// over.
TEST_F(Soldier, RelaysForwardHitsAndTheHeadAlwaysTakes120) {
  struct Case {
    const char* part;
    float damage;
    float healthLeft;
  };
  const Case cases[] = {
      {"Model/Hips/Torso/Head", 1, -20},      {"Model/Hips/Torso/Head", 500, -20},
      {"Model/Hips/Torso", 60, 40},           {"Model/Hips/LeftLeg", 25, 75},
      {"Model/Hips/Torso/RightArm", 10, 90},
  };
  for (const Case& c : cases) {
    TerroristAI* s = soldier({0, 0, 0});
    engine.frame();
    Damage* relay = part(*s, c.part);
    ASSERT_NE(relay, nullptr) << c.part;
    EXPECT_EQ(relay->_parent, s) << c.part;
    EXPECT_EQ(relay->gameObject().layer(), 13) << c.part;
    relay->ApplyDamage(c.damage, {0, 0, 1});
    EXPECT_FLOAT_EQ(s->Health, c.healthLeft) << c.part << " hit for " << c.damage;
    EXPECT_EQ(s->isDead, c.healthLeft <= 0) << c.part;
    EXPECT_TRUE(s->isAlerted) << "any hit alerts";
    EXPECT_TRUE(s->hit == "Hitted_1" || s->hit == "Hitted_2" || s->hit == "Hitted_3") << s->hit;
    engine.destroy(&s->gameObject());
    engine.frame();
  }
}

TEST_F(Soldier, DiesOnceCountsOnceAndIsRemovedTwoSecondsLater) {
  auto* indicator = engine.createObject("Indicators")->addComponent<indicator::TargetIndicator>();
  // Three targets, so that one death leaves two and does not complete the match.
  manager->totalTarget = 3;
  TerroristAI* s = soldier({0, 0, 0});
  engine.frame();
  EXPECT_TRUE(indicator->isTracking(s->gameObject()));
  // Turns false once the object is destroyed, so it can still be asked at the end, when the plain
  // pointer s no longer may be used.
  Ref<GameObject> body = &s->gameObject();
  Damage* torso = part(*s, "Model/Hips/Torso");

  // Two hits of 60 take 100 to 40 and then to -20; only the second is fatal.
  torso->ApplyDamage(60, {0, 0, 1});
  EXPECT_EQ(manager->totalTarget, 3) << "the first hit does not kill";
  torso->ApplyDamage(60, {0, 0, 1});
  EXPECT_TRUE(s->isDead);
  EXPECT_EQ(manager->totalTarget, 2);
  EXPECT_EQ(Vennik::Store::of(engine).get(Vennik::keys::DeadEnimies), 1);
  EXPECT_FALSE(s->bottle->activeSelf());
  EXPECT_TRUE(s->Bottlechunks->activeSelf());
  EXPECT_EQ(s->animator->currentStateName(), "Dead");
  EXPECT_FALSE(indicator->isTracking(s->gameObject()));

  // Tries a large hit, a small one and a head shot, as the head's fixed damage could otherwise
  // slip past the check for the dead.
  for (float dmg : {60.0f, 1.0f}) torso->ApplyDamage(dmg, {0, 0, 1});
  part(*s, "Model/Hips/Torso/Head")->ApplyDamage(1, {0, 0, 1});
  EXPECT_FLOAT_EQ(s->Health, -20) << "hits on the dead change nothing";
  EXPECT_EQ(manager->totalTarget, 2) << "and count nothing";
  EXPECT_EQ(s->deadCount, 1);

  // Looks at 1.9 s and again at 2.1 s, on either side of the removal.
  seconds(1.9);
  EXPECT_TRUE(body) << "the body stays a little while";
  seconds(0.2);
  EXPECT_FALSE(body) << "and is gone 2 s after the fatal hit";
}

// A bullet lands: the framework's impact effects alert every relay within 10 m of it.
void impactAt(Engine& engine, const Vec3& point) {
  // Reuses the effects object if the world has one, so repeated impacts do not pile up new ones.
  auto* effects = engine.world().findObjectOfType<fps::HitEffects>();
  if (!effects) effects = engine.createObject("HitEffects")->addComponent<fps::HitEffects>();
  effects->ImpactEffects(nullptr, point, false, false, {0, 1, 0});
}

TEST_F(Soldier, EveryAlertSourceAlertsAndNothingElseDoes) {
  // The soldier's outermost part to the side is its right arm, reaching x = 0.34.
  constexpr float kSide = 0.34f;
  struct Case {
    const char* source;
    std::function<void(SoldierWorld&, TerroristAI&)> act;
    bool alerted;
    // Set where the act changes a field that the soldier reads in its start; the other acts wait
    // until it has run two quiet frames.
    bool beforeStart = false;
  };
  // The distances lie on either side of each limit: the player at 9 m and 14 m for the detector,
  // bullets at 9 m and 11 m for the 10 m alert. Bullet distances count from the arm, so 9 m away
  // means x = 9.34.
  const Case cases[] = {
      {"nothing", [](SoldierWorld&, TerroristAI&) {}, false},
      {"player walks into the detector",
       [](SoldierWorld& w, TerroristAI&) { w.placePlayer({0, 0, 9}); }, true},
      {"player stays outside the detector",
       [](SoldierWorld& w, TerroristAI&) { w.placePlayer({0, 0, 14}); }, false},
      {"a hit on a leg", [](SoldierWorld& w, TerroristAI& s) { w.part(s, "Model/Hips/LeftLeg")->ApplyDamage(1, {}); },
       true},
      {"a bullet landing 9 m away",
       [](SoldierWorld& w, TerroristAI&) { impactAt(w.engine, {kSide + 9, 1.2f, 0}); }, true},
      {"a bullet landing 11 m away",
       [](SoldierWorld& w, TerroristAI&) { impactAt(w.engine, {kSide + 11, 1.2f, 0}); }, false},
      {"alerted from the start", [](SoldierWorld&, TerroristAI& s) { s.canAlertOther = true; }, true, true},
  };
  for (const Case& c : cases) {
    // Back out of reach first: the player left at 9 m by an earlier case would alert the next
    // soldier by himself.
    placePlayer({0, 0, 60});
    TerroristAI* s = soldier({0, 0, 0});
    if (c.beforeStart) c.act(*this, *s);
    engine.runFrames(2);
    if (!c.beforeStart) {
      // Proves that the soldier was still calm, so the alert seen below comes from the act.
      ASSERT_FALSE(s->isAlerted) << c.source;
      c.act(*this, *s);
    }
    // Gives the detector a few frames to notice the moved player.
    engine.runFrames(5);
    EXPECT_EQ(s->isAlerted, c.alerted) << c.source;
    if (c.alerted) {
      EXPECT_EQ(s->PlayerTarget, player) << c.source;
    }
    engine.destroy(&s->gameObject());
    engine.frame();
  }
}

TEST_F(Soldier, ShootsThePlayerOnlyAlongAClearLine) {
  struct Case {
    bool wall;
    float damageIn2_9s;
  };
  // 3.5 hit points every 0.3 s: nine shots fit in 2.9 s.
  for (const Case& c : {Case{false, 31.5f}, Case{true, 0}}) {
    SCOPED_TRACE(c.wall ? "wall between" : "clear line");
    // The wall reaches from the ground to 4 m and stands halfway between soldier and player, so it
    // cuts the line at any height they use.
    GameObject* wall = c.wall ? box("Wall", {0, 2, 5}, {12, 4, 0.5f}) : nullptr;
    if (wall) nav.rebuild();
    character->hitPoints = 100;
    placePlayer({0, 0, 10});
    TerroristAI* s = gunner();
    seconds(2.9);
    // Being in the shooting spell does not depend on the line of sight, so the wall case shows
    // shots held back, not a soldier that never tried.
    EXPECT_TRUE(s->CanFire) << "in its shooting spell either way";
    EXPECT_FLOAT_EQ(100 - character->hitPoints, c.damageIn2_9s);
    if (!c.wall) {
      // The body knows where the shots came from, for the HUD's hit-direction marker.
      ASSERT_TRUE(s->muzzle);
      EXPECT_GT(character->lastDamageTime, 0);
      // At the shooter's muzzle (which sways with his aim), ten metres from the player.
      EXPECT_LT(glm::distance(character->lastDamageSource, s->muzzle->transform().position()), 0.3f);
      EXPECT_GT(glm::distance(character->lastDamageSource, player->transform().position()), 8.0f);
    }
    ASSERT_TRUE(s->OnHit);
    EXPECT_EQ(&s->OnHit->collider->gameObject(), c.wall ? wall : player) << "what the line of sight met";
    engine.destroy(&s->gameObject());
    engine.destroy(wall);
    engine.frame();
  }
}

TEST_F(Soldier, StandsDownWhenTheMatchIsDecided) {
  for (GameState decided : {GameState::Completed, GameState::Failed}) {
    SCOPED_TRACE(static_cast<int>(decided));
    // Undoes the outcome set by the previous pass, without which the new soldier would never start
    // shooting.
    manager->gameState = GameState::Gameplay;
    character->hitPoints = 100;
    placePlayer({0, 0, 10});
    TerroristAI* s = gunner();
    seconds(1);
    // Without this, a soldier that never fired would pass the check for silence below.
    ASSERT_LT(character->hitPoints, 100) << "it was shooting";
    manager->gameState = decided;
    engine.frame();
    // Read after the frame in which the soldier sees the decision, so only later shots would count
    // against it.
    const float hp = character->hitPoints;
    EXPECT_FALSE(s->CanFire);
    seconds(2);
    EXPECT_FLOAT_EQ(character->hitPoints, hp) << "no shot after the match was decided";
    EXPECT_TRUE(s->isAlerted);
    EXPECT_EQ(s->StateID, 0);
    EXPECT_EQ(s->agent->speed, 0);
    engine.destroy(&s->gameObject());
    engine.frame();
  }
}

TEST_F(Soldier, WalkersVisitTheirPatrolPointsInOrderOrAtRandom) {
  const std::vector<Vec3> square{{0, 0, 0}, {20, 0, 0}, {20, 0, -20}, {0, 0, -20}};
  for (bool random : {false, true}) {
    SCOPED_TRACE(random ? "random" : "in sequence");
    // It stands on point 0 already, so the first pick in sequence is 1, and after 3 the route
    // wraps to 0.
    TerroristAI* s = soldier({0, 0, 0}, square);
    s->_StartBehave = TerroristAI::StartBehave::WALKER;
    s->isRandom = random;
    s->StayTime = 0.5f;
    s->walkSpeed = 4;
    // Eight picks make two full rounds of the square in sequence; the random walk gets sixteen to
    // give every point a chance to come up.
    const size_t picks = random ? 16 : 8;
    std::vector<int> chosen;
    // The cap of 7200 frames, two minutes at 60 a second, turns a soldier that stops walking into
    // a failed count instead of an endless loop.
    for (int frame = 0; frame < 60 * 120 && chosen.size() < picks; ++frame) {
      const int before = s->indexOfPosition;
      engine.frame();
      if (s->indexOfPosition != before) {
        chosen.push_back(s->indexOfPosition);
        // Checked in the same frame as the pick: the agent must already be heading for the chosen
        // point.
        EXPECT_LT(glm::distance(s->agent->destination(), square[static_cast<size_t>(s->indexOfPosition)]), 0.5f);
      }
    }
    ASSERT_EQ(chosen.size(), picks) << "it keeps walking";
    if (!random) {
      EXPECT_EQ(chosen, (std::vector<int>{1, 2, 3, 0, 1, 2, 3, 0}));
    } else {
      EXPECT_NE(std::vector<int>(chosen.begin(), chosen.begin() + 8), (std::vector<int>{1, 2, 3, 0, 1, 2, 3, 0}));
      EXPECT_EQ(std::set<int>(chosen.begin(), chosen.end()).size(), 4u) << "every point is visited";
      for (size_t i = 1; i < chosen.size(); ++i) EXPECT_NE(chosen[i], chosen[i - 1]) << "a new pick differs";
    }
    EXPECT_FALSE(s->isAlerted);
    engine.destroy(&s->gameObject());
    engine.frame();
  }
}

TEST_F(Soldier, ThePoseFollowsTheStanceTheHitsAndTheDeath) {
  placePlayer({0, 0, 10});
  TerroristAI* s = gunner();
  seconds(2);
  EXPECT_EQ(s->animator->currentStateName(), "Shoot");
  EXPECT_NEAR(s->animator->GetFloat("State_ID"), 3, 0.1f);
  part(*s, "Model/Hips/Torso")->ApplyDamage(10, {0, 0, 1});
  // Few enough frames to catch the reaction while it still plays; the 1.5 s below let it run out.
  engine.runFrames(6);
  EXPECT_EQ(s->animator->currentStateName(), s->hit) << "the hit reaction named by the trigger";
  seconds(1.5);
  EXPECT_EQ(s->animator->currentStateName(), "Shoot") << "and back to shooting";
  // Health goes from 90 to -30, so this one hit brings both a reaction and a death, and the death
  // pose has to win.
  part(*s, "Model/Hips/Torso/Head")->ApplyDamage(1, {0, 0, 1});
  seconds(1);
  EXPECT_EQ(s->animator->currentStateName(), "Dead") << "the fatal hit's reaction trigger does not revive it";
  EXPECT_LT(s->transform().find("Model/Hips")->position().y, 0.4f) << "lying on the ground";
}

TEST_F(Soldier, FollowerClosesInToItsShootingDistanceAndFires) {
  // At 40 m the player is well outside the detector, so the soldier sets out only because it is
  // alerted from the start.
  placePlayer({0, 0, 40});
  TerroristAI* s = soldier({0, 0, 0});
  s->_AlertBehave = TerroristAI::AlertBehave::FOLLOWER;
  s->canAlertOther = true;
  float closest = 1e9f;
  bool fired = false;
  // Ends at the first loss of hit points, or after 25 s at 60 frames a second if no shot lands.
  for (int frame = 0; frame < 60 * 25 && !fired; ++frame) {
    engine.frame();
    closest = std::min(closest, glm::distance(s->transform().position(), player->transform().position()));
    fired = character->hitPoints < 100;
  }
  EXPECT_LT(closest, s->ShootingDistance);
  EXPECT_TRUE(fired) << "it shoots once it is close";
  EXPECT_EQ(s->PlayerTarget, player);
}

}  // namespace
}  // namespace opponents_testing
