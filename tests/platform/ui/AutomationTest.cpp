/*
 * Drives widgets by handing f.ui an object or a key name instead of a screen position, then checks
 * the text that comes back and the calls that reach a Recorder. tap, press and release answer with
 * an empty string on success, or else with the widget's path and the reason for refusing. Keys
 * meet the same obstacles as touches, so a covering panel stops both. take() hands back the logged
 * calls and empties the log, so a check sees only what happened since the one before.
 */
#include "platform/ui/UiFixture.h"

using namespace platform;
using namespace platform::ui;
using testing_support::Recorder;
using testing_support::UiFixture;

namespace {

// Each case starts from the same reachable button and changes one thing, so the expected message
// has a single cause. Where a panel group is to blame, the message names the group's object as
// well.
TEST(UiAutomation, TapSaysWhyAWidgetCannotBeReached) {
  struct Case {
    const char* name;
    std::function<void(UiFixture&, GameObject* panel, GameObject* button)> setup;
    const char* error;  // "" when the tap must click
  };
  const std::vector<Case> cases = {
      {"reachable", [](auto&, auto*, auto*) {}, ""},
      {"inactive itself", [](auto&, auto*, GameObject* b) { b->setActive(false); }, "Canvas/Panel/Play is inactive"},
      {"inside an inactive panel", [](auto&, GameObject* p, auto*) { p->setActive(false); },
       "Canvas/Panel/Play is inactive"},
      {"button not interactable", [](auto&, auto*, GameObject* b) { b->getComponent<Button>()->setInteractable(false); },
       "Canvas/Panel/Play is not interactable"},
      {"panel not interactable", [](auto&, GameObject* p, auto*) { p->getComponent<PanelGroup>()->setInteractable(false); },
       "Canvas/Panel/Play is not interactable (panel group on Canvas/Panel)"},
      {"panel refusing touches",
       [](auto&, GameObject* p, auto*) { p->getComponent<PanelGroup>()->setBlocksRaycasts(false); },
       "Canvas/Panel/Play refuses touches (panel group on Canvas/Panel)"},
      {"covered by a later panel",
       [](UiFixture& f, auto*, auto*) { f.imageBox("Popup", f.engine.world().find("Canvas"), {0, 0}, {800, 600}); },
       "Canvas/Panel/Play is covered by Canvas/Popup"},
      {"a later panel that lets touches through does not cover",
       [](UiFixture& f, auto*, auto*) {
         f.imageBox("Fade", f.engine.world().find("Canvas"), {0, 0}, {800, 600})->addComponent<PanelGroup>()->setBlocksRaycasts(false);
       },
       ""},
      {"nothing reacts", [](auto&, auto*, GameObject* b) { b->getComponent<Button>()->setEnabled(false); },
       "nothing on Canvas/Panel/Play reacts to touches"},
      {"off screen", [](auto&, auto*, GameObject* b) { b->getComponent<UiRect>()->anchoredPosition = {900, 0}; },
       "Canvas/Panel/Play is off screen"},
      {"no picture to touch", [](auto&, auto*, GameObject* b) { b->getComponent<Image>()->setRaycastTarget(false); },
       "Canvas/Panel/Play does not catch touches at its centre"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UiFixture f;
    Recorder* rec = f.recorder();
    GameObject* panel = f.box("Panel", f.canvas(), {0, 0}, {800, 600});
    panel->addComponent<PanelGroup>();
    GameObject* play = f.button("Play", panel, {300, 200});
    play->getComponent<Button>()->onClick().addListener([rec] { rec->Poke(); });
    // Runs once the scene is complete, so that an image box added to the canvas here becomes a
    // later sibling of Panel and lies over Play.
    c.setup(f, panel, play);
    EXPECT_EQ(f.ui.tap(*play), c.error);
    // A refused tap must not click either: the first character of error is zero only for the empty
    // string, and that case alone expects one recorded call.
    EXPECT_EQ(rec->take().size(), *c.error ? 0u : 1u);
  }
}

TEST(UiAutomation, PressAndReleaseHoldAWidgetBetweenFrames) {
  UiFixture f;
  Recorder* rec = f.recorder();
  auto* fire = f.imageBox("Fire", f.canvas(), {600, 400}, {100, 100})->addComponent<HoldControl>();
  fire->bind(&rec->gameObject(), "Fire_UI");
  EXPECT_EQ(f.ui.release(fire->gameObject()), "Canvas/Fire is not held");
  EXPECT_EQ(f.ui.press(fire->gameObject()), "");
  EXPECT_EQ(f.ui.press(fire->gameObject()), "Canvas/Fire is already held");
  // A hold let go within the frame it began lasts into the next one. Letting frames pass first
  // makes Fire_UI(false) arrive at the release itself, and shows that the hold does not run out on
  // its own.
  f.engine.runFrames(3);
  EXPECT_TRUE(fire->isHeld());
  EXPECT_EQ(f.ui.release(fire->gameObject()), "");
  EXPECT_EQ(rec->take(), (std::vector<std::string>{"Fire_UI(true)", "Fire_UI(false)"}));
}

TEST(UiAutomation, KeysPressTheSameWidgetsFingersDo) {
  UiFixture f;
  Recorder* rec = f.recorder();
  GameObject* canvas = f.canvas();
  GameObject* pause = f.button("Pause", canvas, {700, 0});
  pause->addComponent<KeyShortcut>()->setKey("Escape");
  pause->getComponent<Button>()->onClick().addListener([rec] { rec->OpenMenu("pause"); });
  auto* fire = f.imageBox("Fire", canvas, {600, 400}, {100, 100})->addComponent<HoldControl>();
  fire->gameObject().addComponent<KeyShortcut>()->setKey("Space");
  fire->bind(&rec->gameObject(), "Fire_UI");

  // Key names match whatever their case: space, Space and SPACE all reach the shortcut set as
  // Space. The second down finds the key already held and adds no further Fire_UI(true).
  f.ui.keyDown("space");
  f.ui.keyDown("Space");  // keyboard repeat
  EXPECT_TRUE(fire->isHeld());
  f.engine.frame();
  f.ui.keyUp("SPACE");
  EXPECT_EQ(rec->take(), (std::vector<std::string>{"Fire_UI(true)", "Fire_UI(false)"}));

  // The button clicks when the key comes up, as a finger lifting over it.
  f.ui.keyDown("Escape");
  EXPECT_TRUE(pause->getComponent<Button>()->isPressed());
  EXPECT_TRUE(rec->take().empty());
  f.ui.keyUp("Escape");
  EXPECT_EQ(rec->take(), std::vector<std::string>{"OpenMenu(pause)"});

  // A pause panel over the HUD stops the keys exactly as it stops fingers.
  GameObject* panel = f.imageBox("PausePanel", canvas, {0, 0}, {800, 600});
  f.ui.keyDown("Space");
  f.ui.keyUp("Space");
  f.ui.keyDown("Escape");
  f.ui.keyUp("Escape");
  EXPECT_TRUE(rec->take().empty());
  // With the panel gone, the disabled control is what stops Space below.
  panel->setActive(false);
  fire->setEnabled(false);
  f.ui.keyDown("Space");
  EXPECT_FALSE(fire->isHeld()) << "nothing on it reacts while its control is off";

  // Hidden while its key is down: the finger is lifted, and nothing is left pressed.
  f.ui.keyDown("Escape");
  EXPECT_TRUE(f.ui.isKeyHeld("escape"));
  // Shown again straight away, so the button could be clicked when the key comes up. The late
  // keyUp must still do nothing, because hiding has already ended the press.
  pause->setActive(false);
  pause->setActive(true);
  EXPECT_FALSE(pause->getComponent<Button>()->isPressed());
  f.ui.keyUp("Escape");
  EXPECT_TRUE(rec->take().empty());
}

}  // namespace
