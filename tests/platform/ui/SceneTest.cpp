/*
 * Loads a menu from scene JSON into a real engine, lays it out on a screen and drives it with
 * taps, pointers and keys. The widgets name their targets by object path and operation, and a
 * Recorder on the Controller object logs each call as text, so the tests compare plain strings.
 * Types have to be registered before the scene loads, and a frame has to run before input, because
 * components start then. A second test loads broken widgets and checks that the error names the
 * object, the component and the field.
 */
#include "platform/ui/UiFixture.h"
#include "support/TempDir.h"

using namespace platform;
using namespace platform::ui;
using testing_support::Recorder;
using testing_support::TempDir;

namespace {

// The widgets as a scene file writes them, wired to a controller by operation name.
constexpr const char* menuScene = R"({ "objects": [
  { "name": "Controller", "components": [ { "type": "Recorder" } ] },
  { "name": "Canvas", "components": [
      { "type": "Canvas", "referenceResolution": [800, 600], "scaleMode": "ScaleWithScreenSize",
        "matchWidthOrHeight": 1 } ],
    "children": [
      { "name": "LevelSelection", "components": [
          { "type": "PanelGroup", "alpha": 1, "interactable": true, "blocksRaycasts": true } ],
        "children": [
          { "name": "Level 4", "components": [
              { "type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                "anchoredPosition": [20, 20], "sizeDelta": [100, 100] },
              { "type": "Image", "sprite": "level", "color": "#808080", "fillMethod": "Radial360",
                "fillOrigin": "Top", "fillAmount": 0.5 },
              { "type": "Button", "pressedColor": [0.5, 0.5, 0.5, 1], "onClick": [
                  { "target": "Controller", "operation": "SelectLevel", "argument": 3 },
                  { "target": "Controller", "component": "Recorder", "operation": "OpenMenu",
                    "argument": "LevelSelection" },
                  { "target": "Canvas/LevelSelection/Level 4/Lock", "operation": "SetActive", "argument": false } ] } ],
            "children": [
              { "name": "Lock", "components": [ { "type": "Image", "raycastTarget": false } ] },
              { "name": "Caption", "components": [
                  { "type": "Text", "text": "4", "fontSize": 30, "alignment": "LowerRight", "bold": true,
                    "color": [1, 1, 0, 1] } ] } ] },
          { "name": "Sensitivity", "components": [
              { "type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                "anchoredPosition": [200, 20], "sizeDelta": [200, 20] },
              { "type": "Image" },
              { "type": "Slider", "value": 30, "maxValue": 10, "minValue": 1, "wholeNumbers": false,
                "onValueChanged": [ { "target": "Controller", "operation": "updateSliderValue" } ] } ] },
          { "name": "Fire", "components": [
              { "type": "UiRect", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
                "sizeDelta": [120, 120] },
              { "type": "Image" },
              { "type": "HoldControl", "target": "Controller", "operation": "Fire_UI" },
              { "type": "KeyShortcut", "key": "Space" },
              { "type": "PointerHandlers", "pointerDown": [ { "target": "Controller", "operation": "Poke" } ] } ] },
          { "name": "Broken", "components": [
              { "type": "Button", "onClick": [ { "target": "Controller", "operation": "Missing" } ] } ] } ] } ] } ] })";

TEST(UiScene, WidgetsLoadFromASceneAndCallOperationsByName) {
  TempDir dir;
  dir.write("scenes/Menu.json", menuScene);
  EngineConfig cfg;
  cfg.assetDirectory = dir.str();
  Engine engine(cfg);
  UiSystem ui(engine);
  // Twice the 800 x 600 reference resolution. With matchWidthOrHeight at 1 the height decides the
  // scale, 1200 / 600 = 2, so lengths in the scene double on screen.
  ui.setScreenSize({1600, 1200});
  // Scene files refer to component types by string, so the UI types and Recorder must be known
  // before loadNow reads the file.
  registerUiTypes(engine.types());
  engine.types().add<Recorder>("Recorder");
  engine.scenes().setBuildList({{"Menu", "Menu.json"}});
  engine.scenes().loadNow(0);
  // Components start in this frame, which is when the Broken button's binding is looked up and the
  // warning below is logged.
  engine.frame();

  auto* rec = engine.world().findObjectOfType<Recorder>();
  GameObject* level = engine.world().find("Canvas/LevelSelection/Level 4");
  // Fatal, because both pointers are dereferenced further down.
  ASSERT_TRUE(rec && level);
  // A miswired button is reported once, when it starts, naming what is missing.
  ASSERT_EQ(engine.log().warnings().size(), 1u);
  // The warning reads as object path, component and field, operation, then reason, which is enough
  // to find the bad binding in the scene file.
  EXPECT_NE(engine.log().warnings()[0].find("Canvas/LevelSelection/Broken: Button.onClick Missing: no component of "
                                            "Controller has the operation Missing"),
            std::string::npos)
      << engine.log().warnings()[0];

  // The fields arrived.
  auto* image = level->getComponent<Image>();
  EXPECT_EQ(image->fill(), (ImageFill{FillMethod::Radial360, 0.5f, FillOrigin::Top, true}));
  // #808080 is 128 of 255 per channel, about 0.502.
  EXPECT_NEAR(image->color().r, 0.502f, 1e-3);
  auto* caption = engine.world().find("Canvas/LevelSelection/Level 4/Caption")->getComponent<Text>();
  EXPECT_EQ(caption->alignment(), TextAlignment::LowerRight);
  // Scale 2 turns position 20 and size 100 into 40 and 200. By the same rule Fire is 240 square
  // and, pinned by its far corner, starts at 1600 - 240 = 1360 and 1200 - 240 = 960.
  EXPECT_EQ(ui.rectOf(*level), (ScreenRect{40, 40, 200, 200}));
  auto* slider = engine.world().find("Canvas/LevelSelection/Sensitivity")->getComponent<Slider>();
  EXPECT_FLOAT_EQ(slider->value(), 10) << "settled into its range without a report";
  // The scene asks for 30 in a range of 1 to 10. Pulling that back to 10 while loading must not
  // call updateSliderValue, or opening a menu would look like a user's change.
  EXPECT_TRUE(rec->calls.empty());
  const TypeInfo* type = engine.types().find("Button");
  // Writing the field back to JSON keeps the argument a number, so a loaded binding can be saved
  // again without changing its type.
  EXPECT_EQ(type->findField("onClick")->write(*level->getComponent<Button>())[0]["argument"], 3);

  // Tapping runs the bindings in order, converting each argument to its parameter.
  engine.events().record(true);
  EXPECT_EQ(ui.tap(*level), "");
  // Only two entries, because the third binding acts on the Lock object and not on the Recorder.
  // take() also empties the log, so the next check starts from nothing.
  EXPECT_EQ(rec->take(), (std::vector<std::string>{"SelectLevel(3)", "OpenMenu(LevelSelection)"}));
  // Lock was switched off by the third binding, and find no longer returns it.
  EXPECT_FALSE(engine.world().find("Canvas/LevelSelection/Level 4/Lock"));
  const auto clicks = engine.events().ofType("click");
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0]["object"], "Canvas/LevelSelection/Level 4");

  // The slider hands its value to a binding without an argument of its own.
  ui.pointerDown(1, {400 + 200, 60});
  // The slider spans x 400 to 800, so 600 is halfway: 1 + 0.5 * 9 = 5.5. Lifting at the same spot
  // changes nothing, hence a single call.
  ui.pointerUp(1, {400 + 200, 60});
  EXPECT_EQ(rec->take(), std::vector<std::string>{"updateSliderValue(5.500000)"});

  // The fire control: anchored to the bottom-right corner, held by a key or a finger.
  EXPECT_EQ(ui.rectOf(*engine.world().find("Canvas/LevelSelection/Fire")), (ScreenRect{1360, 960, 240, 240}));
  // The key stands in for a finger on the widget: pressing it also runs the pointerDown binding,
  // after HoldControl has reported true, and letting go reports false.
  ui.keyDown("Space");
  engine.frame();
  ui.keyUp("Space");
  EXPECT_EQ(rec->take(), (std::vector<std::string>{"Fire_UI(true)", "Poke()", "Fire_UI(false)"}));
}

// Each case puts one faulty component on the object W under a canvas and expects loading to throw.
// The message must begin its report with the path Canvas/W, so an author can find the widget.
TEST(UiScene, BadWidgetFieldsNameTheField) {
  struct Case {
    const char* component;
    const char* message;
  };
  // Covers an enum name that does not exist, a target path that leads nowhere, an argument of a
  // kind no operation can take, and a vector with one number too many.
  const std::vector<Case> cases = {
      {R"({ "type": "Image", "fillMethod": "Diagonal" })", "Image.fillMethod: unknown enum value \"Diagonal\""},
      {R"({ "type": "Button", "onClick": [ { "target": "Nowhere", "operation": "Poke" } ] })",
       "Button.onClick: dangling reference \"Nowhere\""},
      {R"({ "type": "Button", "onClick": [ { "operation": "Poke", "argument": { "a": 1 } } ] })",
       "Button.onClick: [0]: argument: expected a number, bool, string or list, got an object"},
      {R"({ "type": "UiRect", "anchorMin": [0, 0, 0] })", "UiRect.anchorMin: expected [x, y]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.component);
    // A new directory and engine per case, so nothing from one failed load can reach the next.
    TempDir dir;
    dir.write("scenes/Bad.json",
              std::string(R"({ "objects": [ { "name": "Canvas", "components": [ { "type": "Canvas" } ],
                 "children": [ { "name": "W", "components": [ )") +
                  c.component + " ] } ] } ] }");
    EngineConfig cfg;
    cfg.assetDirectory = dir.str();
    Engine engine(cfg);
    registerUiTypes(engine.types());
    engine.scenes().setBuildList({{"Bad", "Bad.json"}});
    try {
      engine.scenes().loadNow(0);
      // Not fatal, so the remaining cases still run when one scene loads by mistake.
      ADD_FAILURE() << "loaded";
    } catch (const SceneError& e) {
      EXPECT_NE(std::string(e.what()).find(std::string("Canvas/W: ") + c.message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
