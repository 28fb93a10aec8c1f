/*
 * Plays keyframed clips on the small rig and compares poses, times and weights with values worked
 * out by hand. A test hands clips to an Animation on the rig, starts them by name, runs the
 * virtual clock and then reads the arm or the clip's state. Because slide() moves the arm one
 * metre per second of clip time, the arm's x usually equals the clip's time. The last test feeds
 * the same component from JSON through its registered field.
 */
#include <gtest/gtest.h>

#include "AnimFixture.h"
#include "platform/engine/TypeRegistry.h"

namespace platform::testing {
namespace {

class AnimationTest : public AnimFixture {
 protected:
  // Adds a new Animation on every call. A test that loops must destroy the previous one first, or
  // two would move the same arm.
  Animation* player(std::vector<AnimationClip> clips) {
    auto* a = rig->addComponent<Animation>();
    a->setClips(std::move(clips));
    return a;
  }
  float armX() const { return arm->transform().localPosition().x; }
};

TEST_F(AnimationTest, KeyframedChildrenMoveTurnAndGrow) {
  AnimationClip wave;
  wave.name = "Wave";
  wave.length = 1;
  // An empty path means the object that holds the Animation, here the rig itself.
  wave.tracks = {track("Arm", TrackProperty::Position, {{0, {0, 0, 0}}, {1, {0, 2, 0}}}),
                 // Keys out of order on purpose: scene data may list them any way round.
                 track("Arm/Hand", TrackProperty::Rotation, {{1, {0, 90, 0}}, {0, {0, 0, 0}}}),
                 track("", TrackProperty::Scale, {{0, {1, 1, 1}}, {1, {3, 3, 3}}})};
  Animation* a = player({wave});
  ASSERT_TRUE(a->Play("Wave"));
  // Half of a 1 s clip gives the midpoint of each track: y 0 to 2 gives 1, 0 to 90 degrees gives
  // 45, scale 1 to 3 gives 2. The hand's world height is the arm's 1 times the rig's scale 2.
  run(0.5f);
  EXPECT_NEAR(arm->transform().localPosition().y, 1.0f, 1e-3f);
  EXPECT_NEAR(hand->transform().localEulerAngles().y, 45.0f, 0.1f);
  EXPECT_NEAR(rig->transform().localScale().x, 2.0f, 1e-3f);
  // The hand is carried by the arm it hangs from.
  EXPECT_NEAR(hand->transform().position().y, 2.0f, 1e-3f) << "scaled rig, raised arm";
}

TEST_F(AnimationTest, WrapModesDecideWhatHappensPastTheEnd) {
  struct Case {
    WrapMode wrap;
    bool playing;
    float normalizedTime;
    float armX;  // the pose shown 2.5 lengths in
  };
  // At 2.5 lengths Loop is halfway through its third pass. PingPong's third pass runs forwards
  // again, so it also shows 0.5. ClampForever holds x = 1 while its time counts on.
  const Case cases[] = {
      {WrapMode::Once, false, 0.0f, 1.0f},  // stopped and rewound; the last pose stays
      {WrapMode::Loop, true, 2.5f, 0.5f},
      {WrapMode::PingPong, true, 2.5f, 0.5f},
      {WrapMode::ClampForever, true, 2.5f, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.wrap));
    // Without this reset, the pose left by the previous case could satisfy the next one.
    arm->transform().setLocalPosition({0, 0, 0});
    Animation* a = player({slide("Slide", 1, c.wrap)});
    a->Play("Slide");
    run(2.5f);
    EXPECT_EQ(a->IsPlaying("Slide"), c.playing);
    EXPECT_NEAR(a->state("Slide")->normalizedTime(), c.normalizedTime, 1e-3f);
    EXPECT_NEAR(armX(), c.armX, 1e-3f);
    engine.destroy(a);
    // The frame lets the destruction finish before the next case adds another Animation to the
    // rig.
    engine.frame();
  }
}

TEST_F(AnimationTest, PingPongComesBackOnTheWayOut) {
  Animation* a = player({slide("Slide", 1, WrapMode::PingPong)});
  a->Play("Slide");
  // The second pass runs backwards, so 1.25 s shows 2 - 1.25 = 0.75. Loop would show 0.25 here,
  // whereas at 2.5 lengths the two modes look alike.
  run(1.25f);
  EXPECT_NEAR(armX(), 0.75f, 1e-3f);
}

TEST_F(AnimationTest, ClipPlayedBackwardsReachesTimeZeroAndStops) {
  Animation* a = player({slide("Slide", 2)});
  AnimationState* s = a->state("Slide");
  // Playback begins at the end, time 2. Play() keeps that time, so half a second at speed -1
  // leaves 1.5, and the next 1.6 s passes zero.
  s->setNormalizedTime(1);
  s->speed = -1;
  a->Play("Slide");
  run(0.5f);
  EXPECT_NEAR(s->time, 1.5f, 1e-3f);
  EXPECT_NEAR(armX(), 1.5f, 1e-3f);
  run(1.6f);
  EXPECT_FALSE(a->IsPlaying("Slide"));
  EXPECT_EQ(s->time, 0.0f);
  EXPECT_NEAR(armX(), 0.0f, 1e-3f) << "the last pose shown is the clip's start";
}

TEST_F(AnimationTest, CrossFadeMovesWeightOverTheFadeAndStopsTheOthers) {
  struct Case {
    PlayMode mode;
    bool otherLayerPlays;
  };
  // Walk and Run share layer 0 and Aim sits on layer 1, so only StopAll may end Aim.
  for (const Case& c : {Case{PlayMode::StopSameLayer, true}, Case{PlayMode::StopAll, false}}) {
    SCOPED_TRACE(c.mode == PlayMode::StopAll ? "all" : "same layer");
    Animation* a =
        player({slide("Walk", 1, WrapMode::Loop), slide("Run", 1, WrapMode::Loop), slide("Aim", 1, WrapMode::Loop, 1)});
    a->Play("Walk");
    a->Play("Aim");
    EXPECT_TRUE(a->IsPlaying("Walk")) << "Aim is on another layer";
    run(0.1f);
    ASSERT_TRUE(a->CrossFade("Run", 0.5f, c.mode));
    // Half of the 0.5 s fade has passed, so both weights are near 0.5. The later 0.3 s brings the
    // total to 0.55, just past the end.
    run(0.25f);
    EXPECT_NEAR(a->state("Run")->weight, 0.5f, 0.02f);
    EXPECT_NEAR(a->state("Walk")->weight, 0.5f, 0.02f);
    EXPECT_TRUE(a->IsPlaying("Walk")) << "still fading out";
    run(0.3f);
    EXPECT_NEAR(a->state("Run")->weight, 1.0f, 1e-6f);
    EXPECT_FALSE(a->IsPlaying("Walk"));
    EXPECT_EQ(a->state("Walk")->time, 0.0f) << "a clip faded out is stopped, and stopping rewinds";
    EXPECT_EQ(a->IsPlaying("Aim"), c.otherLayerPlays);
    engine.destroy(a);
    engine.frame();
  }
}

TEST_F(AnimationTest, CrossFadeBlendsThePoses) {
  // Both keys of each clip are equal, so the arm's x depends on the weights alone and not on clip
  // time. After a quarter of the 1 s fade, High weighs about 0.25 and x is 0.25 * 2 = 0.5.
  AnimationClip low = slide("Low");
  low.tracks[0].keys = {{0, {0, 0, 0}}, {1, {0, 0, 0}}};
  AnimationClip high = slide("High");
  high.tracks[0].keys = {{0, {2, 0, 0}}, {1, {2, 0, 0}}};
  Animation* a = player({low, high});
  a->Play("Low");
  run(0.1f);
  a->CrossFade("High", 1.0f);
  run(0.25f);
  EXPECT_NEAR(armX(), 2.0f * a->state("High")->weight, 1e-3f);
  EXPECT_NEAR(armX(), 0.5f, 0.05f);
}

TEST_F(AnimationTest, HigherLayersTakeTheirWeightFirst) {
  AnimationClip base = slide("Base", 1, WrapMode::Loop);
  base.tracks[0].keys = {{0, {2, 0, 0}}, {1, {2, 0, 0}}};
  // Only the base clip moves the hand, so the hand gets its full pose however much the top layer
  // takes of the arm.
  base.tracks.push_back(track("Arm/Hand", TrackProperty::Position, {{0, {0, 1, 0}}, {1, {0, 1, 0}}}));
  AnimationClip top = slide("Top", 1, WrapMode::Loop, 1);
  top.tracks[0].keys = {{0, {4, 0, 0}}, {1, {4, 0, 0}}};
  Animation* a = player({base, top});
  a->Play("Base");
  // A fade of 0 sets the weight at once. Top takes 0.25 and leaves 0.75 to Base: 4 * 0.25 + 2 *
  // 0.75 = 2.5. At weight 1 it leaves Base nothing.
  a->Blend("Top", 0.25f, 0);
  run(0.1f);
  EXPECT_NEAR(armX(), 4 * 0.25f + 2 * 0.75f, 1e-4f);
  EXPECT_NEAR(hand->transform().localPosition().y, 1.0f, 1e-4f) << "the top layer leaves the hand alone";
  a->Blend("Top", 1, 0);
  run(kFrame);
  EXPECT_NEAR(armX(), 4.0f, 1e-4f);
  // Weight no layer claims goes to the pose the arm had before any clip moved it.
  a->Stop("Top");
  // Base gives 0.5 * 2 and the other half goes to the arm's starting x of 0, making 1.
  a->state("Base")->weight = 0.5f;
  run(kFrame);
  EXPECT_NEAR(armX(), 1.0f, 1e-4f);
}

TEST_F(AnimationTest, PlayCarriesOnWithoutRewindingAndStopsItsLayerAtOnce) {
  Animation* a = player({slide("A", 4), slide("B", 4), slide("Top", 4, WrapMode::Once, 2)});
  a->Play("A");
  a->Play("Top");
  run(1.0f);
  a->Play("A");
  EXPECT_NEAR(a->state("A")->time, 1.0f, 1e-3f) << "playing a playing clip does not rewind it";
  // No frame runs from here on, so stopping A and giving B full weight must happen inside Play()
  // itself.
  a->Play("B");
  EXPECT_FALSE(a->IsPlaying("A"));
  EXPECT_TRUE(a->IsPlaying("Top"));
  EXPECT_EQ(a->state("B")->weight, 1.0f);
  // B is already playing, yet the call must still stop the other layers.
  a->Play("B", PlayMode::StopAll);
  EXPECT_FALSE(a->IsPlaying("Top"));
}

TEST_F(AnimationTest, RewindStopAndNormalisedTime) {
  Animation* a = player({slide("Reload", 2)});
  a->Play("Reload");
  run(0.5f);
  AnimationState* s = a->state("Reload");
  EXPECT_NEAR(s->normalizedTime(), 0.25f, 1e-3f);
  a->Rewind("Reload");
  EXPECT_EQ(s->time, 0.0f);
  EXPECT_TRUE(a->IsPlaying("Reload")) << "rewinding does not stop it";
  s->setNormalizedTime(0.75f);
  EXPECT_NEAR(s->time, 1.5f, 1e-6f);
  // Sample() poses the arm from the current times without a frame: 0.75 of 2 s is 1.5, and so is
  // x.
  a->Sample();
  EXPECT_NEAR(armX(), 1.5f, 1e-3f);
  a->Stop();
  EXPECT_FALSE(a->isPlaying());
  EXPECT_EQ(s->time, 0.0f);
}

TEST_F(AnimationTest, SpeedScalesAndTimeScaleZeroHoldsThePose) {
  Animation* a = player({slide("Slide", 4)});
  a->state("Slide")->speed = 2;
  a->Play("Slide");
  run(0.5f);
  EXPECT_NEAR(a->state("Slide")->time, 1.0f, 1e-3f);
  engine.time().timeScale = 0;
  // run() counts frames, so 60 of them still pass here, each adding no game time.
  run(1.0f);
  EXPECT_NEAR(a->state("Slide")->time, 1.0f, 1e-3f);
  EXPECT_NEAR(armX(), 1.0f, 1e-3f);
}

TEST_F(AnimationTest, PlaysItsDefaultClipWhenEnabled) {
  GameObject* gun = engine.createObject("Gun");
  // The object stays inactive until its clips and default clip are set, because enabling is what
  // starts playback.
  gun->setActive(false);
  auto* a = gun->addComponent<Animation>();
  a->setClips({slide("Ready"), slide("Fire")});
  a->clip = "Fire";
  EXPECT_FALSE(a->isPlaying());
  gun->setActive(true);
  EXPECT_TRUE(a->IsPlaying("Fire"));
  EXPECT_FALSE(a->IsPlaying("Ready"));
  a->Stop();
  a->playAutomatically = false;
  gun->setActive(false);
  gun->setActive(true);
  EXPECT_FALSE(a->isPlaying());
}

TEST_F(AnimationTest, UnknownClipsAreReportedOnceAndChangeNothing) {
  // Several calls ask for the same missing name, but the log must hold a single warning.
  Animation* a = player({slide("Ready")});
  EXPECT_FALSE(a->has("Melee"));
  EXPECT_FALSE(a->Play("Melee"));
  EXPECT_FALSE(a->CrossFade("Melee", 0.2f));
  a->Rewind("Melee");
  EXPECT_EQ(engine.log().warnings().size(), 1u);
  EXPECT_NE(engine.log().warnings()[0].find("\"Melee\""), std::string::npos);
  EXPECT_FALSE(a->isPlaying());
}

TEST_F(AnimationTest, ClipsReadFromSceneData) {
  const TypeInfo* type = engine.types().find("Animation");
  ASSERT_TRUE(type);
  auto* a = rig->addComponent<Animation>();
  PlainContext ctx;
  // Reads through the field's own reader, as a scene would. In a key the time comes first, so
  // [0.5, 10, 0, 0] has x = 10.
  type->findField("clips")->read(*a, json::parse(R"([
      { "name": "Fire", "length": 0.5, "wrapMode": "Loop", "layer": 1, "speed": 2,
        "tracks": [ { "path": "Arm", "property": "rotation", "keys": [[0, 0, 0, 0], [0.5, 10, 0, 0]] } ] } ])"),
                                 ctx);
  const AnimationState* s = a->state("Fire");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->wrapMode, WrapMode::Loop);
  EXPECT_EQ(s->layer, 1);
  EXPECT_EQ(s->speed, 2.0f);
  EXPECT_EQ(s->length(), 0.5f);
  ASSERT_EQ(s->clip().tracks.size(), 1u);
  EXPECT_EQ(s->clip().tracks[0].keys[1].value.x, 10.0f);

  struct Bad {
    const char* clips;
    const char* says;
  };
  // Each list breaks one rule, and the second string is a piece of the message that must name the
  // problem.
  const Bad bad[] = {
      {R"([{"name": "A", "tracks": [{"path": "Arm", "keys": [[0, 1, 2]]}]}])", "[time, x, y, z]"},
      {R"([{"name": "A", "wrapMode": "Forever"}])", "Forever"},
      {R"([{"name": "A"}, {"name": "A"}])", "second clip"},
      {R"([{"name": "A", "length": -1}])", "length"},
      {R"([{"name": "A", "tracks": [{"path": "Arm", "property": "colour"}]}])", "colour"},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.clips);
    try {
      type->findField("clips")->read(*a, json::parse(b.clips), ctx);
      // Reached only if the reader did not throw. It records the failure and lets the remaining
      // cases run.
      ADD_FAILURE() << "accepted";
    } catch (const FieldError& e) {
      EXPECT_NE(std::string(e.what()).find(b.says), std::string::npos) << e.what();
    }
    EXPECT_TRUE(a->has("Fire")) << "a bad list keeps the clips it had";
  }
}

}  // namespace
}  // namespace platform::testing
