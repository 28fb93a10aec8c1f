/*
 * Drives a small state machine through its parameters and checks which state it is in, how far
 * along it is and what pose it shows. Nearly all tests start from the controller built by
 * soldier(), which the fixture installs on the rig. Setting a parameter changes no state by
 * itself: transitions are taken while frames run, whereas Play() acts at once. Some tests edit the
 * controller by index, so the order of its clips, states and transitions matters.
 */
#include <gtest/gtest.h>

#include "AnimFixture.h"
#include "platform/engine/TypeRegistry.h"

namespace platform::testing {
namespace {

// The threshold counts only for modes that compare numbers; If tests a Bool or a Trigger and
// leaves it at 0.
AnimatorCondition when(std::string parameter, AnimatorConditionMode mode, float threshold = 0) {
  return {std::move(parameter), mode, threshold};
}

// With the default duration of 0 the state changes within one frame, with no cross-fade.
AnimatorTransition go(std::string from, std::string to, std::vector<AnimatorCondition> conditions, float duration = 0) {
  AnimatorTransition t;
  t.from = std::move(from);
  t.to = std::move(to);
  t.conditions = std::move(conditions);
  t.duration = duration;
  return t;
}

// A soldier's controller: locomotion by "State_ID", a hit reaction by trigger that returns
// to Idle once it has played, an aiming stance by an int, and a death played directly.
AnimatorController soldier() {
  using M = AnimatorConditionMode;
  AnimatorController c;
  c.parameters = {{"State_ID", AnimatorParameterType::Float},
                  {"Hitted_1", AnimatorParameterType::Trigger},
                  {"Weapon", AnimatorParameterType::Int},
                  {"Crouch", AnimatorParameterType::Bool}};
  // Still and Stride hold the arm at x = 0 and x = 2 for their whole length, so its x shows how
  // the two states are mixed.
  AnimationClip still = slide("Still");
  still.tracks[0].keys = {{0, {0, 0, 0}}, {1, {0, 0, 0}}};
  AnimationClip stride = slide("Stride");
  stride.tracks[0].keys = {{0, {2, 0, 0}}, {1, {2, 0, 0}}};
  c.clips = {still, stride};
  AnimatorLayer base;
  base.defaultState = "Idle";
  // The numbers are length and speed, and the flag is looping. A state with no clip still lasts
  // its given length: Dead takes 2 s, so one second in it is 0.5.
  base.states = {{"Idle", "Still", 1, 1, true},    {"Walk", "Stride", 1, 1, true}, {"Aim", "", 0.5f, 1, true},
                 {"Hitted_1", "", 0.5f, 1, false}, {"Dead", "", 2, 1, false},      {"Crouched", "", 1, 1, true}};
  // It has no conditions, which is accepted because the exit time holds it back until one full
  // length has played.
  AnimatorTransition back = go("Hitted_1", "Idle", {}, 0.1f);
  back.hasExitTime = true;
  back.exitTime = 1;
  // The "*" lets a hit interrupt any state. Idle to Walk must stay at index 1, because the refusal
  // test spoils it there.
  base.transitions = {go("*", "Hitted_1", {when("Hitted_1", M::If)}),
                      go("Idle", "Walk", {when("State_ID", M::Greater, 0.5f)}, 0.2f),
                      go("Walk", "Idle", {when("State_ID", M::Less, 0.5f)}, 0.2f),
                      go("Idle", "Aim", {when("Weapon", M::Equals, 2)}),
                      go("Aim", "Idle", {when("Weapon", M::NotEqual, 2)}),
                      go("Idle", "Crouched", {when("Crouch", M::If)}),
                      back};
  c.layers = {base};
  return c;
}

class AnimatorTest : public AnimFixture {
 protected:
  AnimatorTest() {
    animator = rig->addComponent<Animator>();
    animator->setController(soldier());
  }
  std::string state() const { return animator->currentStateName(); }
  Animator* animator = nullptr;
};

TEST_F(AnimatorTest, StartsInTheDefaultState) {
  EXPECT_EQ(state(), "Idle");
  EXPECT_EQ(animator->normalizedTime(), 0.0f);
  EXPECT_FALSE(animator->isInTransition());
}

// A crowd playing one controller shares one copy of it, yet each keeps its own state.
TEST_F(AnimatorTest, AnimatorsWithEqualControllersShareOneCopyAndRunApart) {
  GameObject* other = engine.createObject("Other");
  // The twin needs its own "Arm", since track paths are looked up below the object that holds the
  // Animator.
  engine.createObject("Arm", other);
  auto* twin = other->addComponent<Animator>();
  twin->setController(soldier());
  EXPECT_EQ(&twin->controller(), &animator->controller());
  AnimatorController changed = soldier();
  // Moves a single key from x = 2 to 3. Sharing goes by content, so this is enough to get a
  // separate copy.
  changed.clips[1].tracks[0].keys[1].value.x = 3;
  auto* third = engine.createObject("Third")->addComponent<Animator>();
  third->setController(changed);
  EXPECT_NE(&third->controller(), &animator->controller()) << "a key apart is another controller";

  twin->SetFloat("State_ID", 1);
  run(0.5f);
  EXPECT_EQ(twin->currentStateName(), "Walk");
  EXPECT_EQ(state(), "Idle");
  EXPECT_FLOAT_EQ(other->transform().find("Arm")->localPosition().x, 2.0f);
  EXPECT_FLOAT_EQ(arm->transform().localPosition().x, 0.0f);
}

TEST_F(AnimatorTest, NumberParametersChangeTheStateThroughACrossFade) {
  animator->SetInteger("State_ID", 1);  // a Float parameter takes an int too
  EXPECT_EQ(animator->GetFloat("State_ID"), 1.0f);
  // Halfway through the 0.2 s fade the old state is still the current one. The next 0.15 s takes
  // it past the end.
  run(0.1f);
  EXPECT_TRUE(animator->isInTransition());
  EXPECT_EQ(state(), "Idle") << "still fading out";
  EXPECT_EQ(animator->nextState().name, "Walk");
  run(0.15f);
  EXPECT_EQ(state(), "Walk");
  EXPECT_FALSE(animator->isInTransition());
  animator->SetFloat("State_ID", 0.2f);
  run(0.3f);
  EXPECT_EQ(state(), "Idle");

  // The Aim and Crouched transitions have no duration, so a single frame is enough for each.
  animator->SetInteger("Weapon", 2);
  run(kFrame);
  EXPECT_EQ(state(), "Aim");
  animator->SetInteger("Weapon", 3);
  run(kFrame);
  EXPECT_EQ(state(), "Idle");
  animator->SetBool("Crouch", true);
  run(kFrame);
  EXPECT_EQ(state(), "Crouched");
}

TEST_F(AnimatorTest, TriggerIsUsedUpByTheStateChangeItCauses) {
  // GetBool() also reads a trigger, which shows whether it is still waiting.
  animator->SetTrigger("Hitted_1");
  EXPECT_TRUE(animator->GetBool("Hitted_1")) << "waits to be used";
  run(kFrame);
  EXPECT_EQ(state(), "Hitted_1");
  EXPECT_FALSE(animator->GetBool("Hitted_1"));
  // The reaction plays through, past 0.9 of its length, and goes back by its exit time.
  run(0.45f);
  EXPECT_EQ(state(), "Hitted_1");
  EXPECT_GT(animator->normalizedTime(), 0.9f);
  // The exit comes at 0.5 s and the fade back takes 0.1 s, so Idle is reached at about 0.6 s,
  // within the 0.65 s run so far.
  run(0.2f);
  EXPECT_EQ(state(), "Idle");
  run(1.0f);
  EXPECT_EQ(state(), "Idle") << "a used trigger does not fire again";

  // Reset before anything used it: nothing happens.
  animator->SetTrigger("Hitted_1");
  animator->ResetTrigger("Hitted_1");
  run(kFrame);
  EXPECT_EQ(state(), "Idle");
}

TEST_F(AnimatorTest, TriggerSetDuringACrossFadeWaitsForIt) {
  animator->SetFloat("State_ID", 1);
  run(kFrame);
  ASSERT_TRUE(animator->isInTransition());
  animator->SetTrigger("Hitted_1");
  // A frame inside the fade must neither take the trigger nor drop it. Once the 0.2 s are over,
  // the "*" transition uses it.
  run(kFrame);
  EXPECT_TRUE(animator->GetBool("Hitted_1"));
  run(0.25f);
  EXPECT_EQ(state(), "Hitted_1");
  EXPECT_FALSE(animator->GetBool("Hitted_1"));
}

TEST_F(AnimatorTest, NormalisedTimeAdvancesWithSpeed) {
  struct Case {
    float stateSpeed;
    float animatorSpeed;
    float expected;  // after 1 s in Idle, 1 s long and looping
  };
  // The two speeds multiply: 0.5 * 0.5 gives 0.25 lengths after one second.
  for (const Case c : {Case{1, 1, 1.0f}, Case{2, 1, 2.0f}, Case{1, 0.5f, 0.5f}, Case{0.5f, 0.5f, 0.25f}}) {
    SCOPED_TRACE(std::to_string(c.stateSpeed) + " x " + std::to_string(c.animatorSpeed));
    AnimatorController ctl = soldier();
    ctl.layers[0].states[0].speed = c.stateSpeed;
    // Setting a controller starts over in Idle at time 0, so no case inherits time from the one
    // before.
    animator->setController(ctl);
    animator->speed = c.animatorSpeed;
    run(1.0f);
    EXPECT_EQ(state(), "Idle");
    EXPECT_NEAR(animator->normalizedTime(), c.expected, 1e-3f) << "loops count on past 1";
    EXPECT_NEAR(animator->currentState().length, 1.0f, 1e-6f);
  }
}

TEST_F(AnimatorTest, PlayJumpsToAStateDirectly) {
  animator->SetFloat("State_ID", 1);
  run(kFrame);
  ASSERT_TRUE(animator->isInTransition());
  EXPECT_TRUE(animator->Play("Dead"));
  EXPECT_FALSE(animator->isInTransition()) << "the cross-fade is abandoned";
  EXPECT_EQ(state(), "Dead");
  run(1.0f);
  EXPECT_NEAR(animator->normalizedTime(), 0.5f, 1e-3f);
  // The arguments after the name are the layer and the normalised time to start from. Playing the
  // current state again moves it there at once.
  EXPECT_TRUE(animator->Play("Dead", 0, 0.25f));
  EXPECT_NEAR(animator->normalizedTime(), 0.25f, 1e-6f);
  EXPECT_FALSE(animator->Play("Flying"));
  EXPECT_EQ(state(), "Dead");
}

TEST_F(AnimatorTest, CrossFadeBlendsTheStatesPoses) {
  // Still holds the arm at x = 0, Stride at x = 2; a 0.2 s cross-fade passes through 1.
  animator->SetFloat("State_ID", 1);
  // One frame is added for the transition to start before half of the fade is counted.
  run(0.1f + kFrame);
  ASSERT_TRUE(animator->isInTransition());
  EXPECT_NEAR(arm->transform().localPosition().x, 1.0f, 0.1f);
  run(0.2f);
  EXPECT_NEAR(arm->transform().localPosition().x, 2.0f, 1e-4f);
}

TEST_F(AnimatorTest, EnablingStartsOverInTheDefaultState) {
  animator->Play("Dead");
  // No frame runs in this test. One would let Crouch carry Idle on to Crouched and hide the
  // restart.
  animator->SetBool("Crouch", true);
  animator->setEnabled(false);
  animator->setEnabled(true);
  EXPECT_EQ(state(), "Idle");
  EXPECT_TRUE(animator->GetBool("Crouch")) << "parameters keep their values";
  animator->keepStateOnDisable = true;
  animator->Play("Dead");
  rig->setActive(false);
  rig->setActive(true);
  EXPECT_EQ(state(), "Dead");
}

TEST_F(AnimatorTest, UnknownAndMistypedParametersAreReportedOnce) {
  // Both calls use the same unknown name and give one warning. The mistyped trigger below gives
  // the second.
  animator->SetFloat("Speed", 1);
  animator->SetFloat("Speed", 2);
  animator->SetTrigger("Crouch");  // a Bool
  EXPECT_FALSE(animator->HasParameter("Speed"));
  EXPECT_EQ(animator->GetFloat("Speed"), 0.0f);
  ASSERT_EQ(engine.log().warnings().size(), 2u);
  EXPECT_NE(engine.log().warnings()[0].find("\"Speed\""), std::string::npos);
  EXPECT_NE(engine.log().warnings()[1].find("a Bool"), std::string::npos);
  // Had SetTrigger() changed the Bool, this frame would have moved Idle to Crouched.
  run(kFrame);
  EXPECT_EQ(state(), "Idle");
}

TEST_F(AnimatorTest, ControllerWhoseNamesLeadNowhereIsRefused) {
  struct Bad {
    std::function<void(AnimatorController&)> spoil;
    const char* says;
  };
  // Each entry spoils one thing in a fresh controller. Clearing the conditions is refused because
  // that transition has no exit time either, so it would fire all the time.
  const Bad bad[] = {
      {[](AnimatorController& c) { c.layers[0].transitions[1].to = "Sprint"; }, "\"Sprint\""},
      {[](AnimatorController& c) { c.layers[0].transitions[1].conditions[0].parameter = "Speed"; }, "\"Speed\""},
      {[](AnimatorController& c) { c.layers[0].transitions[1].conditions[0].mode = AnimatorConditionMode::If; },
       "is a number"},
      {[](AnimatorController& c) { c.layers[0].states[1].clip = "Gallop"; }, "\"Gallop\""},
      {[](AnimatorController& c) { c.layers[0].defaultState = "Sleep"; }, "\"Sleep\""},
      {[](AnimatorController& c) { c.layers[0].transitions[1].conditions.clear(); }, "every frame"},
      {[](AnimatorController& c) {
         c.parameters.push_back({"Weapon", AnimatorParameterType::Bool});
       },
       "twice"},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.says);
    AnimatorController c = soldier();
    b.spoil(c);
    try {
      animator->setController(c);
      ADD_FAILURE() << "accepted";
    } catch (const FieldError& e) {
      EXPECT_NE(std::string(e.what()).find(b.says), std::string::npos) << e.what();
    }
  }
  EXPECT_EQ(animator->controller().layers[0].transitions.size(), soldier().layers[0].transitions.size())
      << "a refused controller leaves the one it had";
}

TEST_F(AnimatorTest, ControllerReadFromSceneData) {
  const TypeInfo* type = engine.types().find("Animator");
  ASSERT_TRUE(type);
  PlainContext ctx;
  // The default state is entered as soon as the field is read, before any frame.
  type->findField("controller")
      ->read(*animator, json::parse(R"({
      "parameters": [ { "name": "fade", "type": "Bool" } ],
      "layers": [ { "defaultState": "Shown",
        "states": [ { "name": "Shown" }, { "name": "Dark", "clip": "FadeOut" } ],
        "transitions": [ { "from": "Shown", "to": "Dark", "duration": 0,
                           "conditions": [ { "parameter": "fade", "mode": "If" } ] } ] } ],
      "clips": [ { "name": "FadeOut", "length": 1,
                   "tracks": [ { "path": "", "property": "scale", "keys": [[0, 1, 1, 1], [1, 0, 0, 0]] } ] } ] })"),
             ctx);
  EXPECT_EQ(state(), "Shown");
  animator->SetBool("fade", true);
  // Half of the 1 s clip shrinks the scale from 1 to 0.5. The tolerance leaves room for the frame
  // in which the state changes.
  run(0.5f);
  EXPECT_EQ(state(), "Dark");
  EXPECT_NEAR(rig->transform().localScale().x, 0.5f, 0.02f);
  EXPECT_EQ(type->findField("currentState")->write(*animator), "Dark");
}

}  // namespace
}  // namespace platform::testing
