#include "platform/ui/UiFixture.h"

using namespace platform;
using namespace platform::ui;
using testing_support::Recorder;
using testing_support::UiFixture;

namespace {

TEST(UiButton, ListenersAreAddedRemovedAndReplacedAtRunTime) {
  UiFixture f;
  GameObject* canvas = f.canvas();
  auto* button = f.button("Close", canvas, {0, 0})->getComponent<Button>();
  std::vector<std::string> calls;
  const int first = button->onClick().addListener([&] { calls.push_back("first"); });
  button->onClick().addListener([&] { calls.push_back("second"); });
  EXPECT_EQ(f.ui.tap(button->gameObject()), "");
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));

  calls.clear();
  EXPECT_TRUE(button->onClick().removeListener(first));
  EXPECT_FALSE(button->onClick().removeListener(first)) << "gone already";
  f.ui.tap(button->gameObject());
  EXPECT_EQ(calls, std::vector<std::string>{"second"});

  // Replacing: every listener out, one in, as a panel rewiring its close button does each
  // time it opens; doing it twice still leaves one.
  for (int i = 0; i < 2; ++i) {
    button->onClick().removeAllListeners();
    button->onClick().addListener([&] { calls.push_back("only"); });
  }
  calls.clear();
  f.ui.tap(button->gameObject());
  EXPECT_EQ(calls, std::vector<std::string>{"only"});

  // A listener that rewires the button during the click: the change counts from the next one.
  calls.clear();
  button->onClick().addListener([&] {
    calls.push_back("rewire");
    button->onClick().removeAllListeners();
  });
  f.ui.tap(button->gameObject());
  f.ui.tap(button->gameObject());
  EXPECT_EQ(calls, (std::vector<std::string>{"only", "rewire"}));
}

TEST(UiButton, ListenersOfDestroyedOwnersAreSkipped) {
  UiFixture f;
  auto* button = f.button("B", f.canvas(), {0, 0})->getComponent<Button>();
  Recorder* owner = f.recorder();
  int calls = 0;
  button->onClick().addListener(*owner, [&] { ++calls; });
  f.ui.tap(button->gameObject());
  f.engine.destroy(&owner->gameObject());
  f.ui.tap(button->gameObject());
  EXPECT_EQ(calls, 1);
}

TEST(UiButton, TintFollowsTheState) {
  UiFixture f;
  GameObject* canvas = f.canvas();
  GameObject* o = f.button("B", canvas, {0, 0});
  auto* button = o->getComponent<Button>();
  auto* image = o->getComponent<Image>();
  image->setColor({0.5f, 0.5f, 0.5f, 1});  // a locked level's grey
  button->setColors({1, 1, 1, 1}, {0.5f, 0.5f, 0.5f, 1}, {1, 1, 1, 0.5f});
  EXPECT_EQ(image->drawColor(), (Color{0.5f, 0.5f, 0.5f, 1}));
  f.ui.pointerDown(1, {10, 10});
  EXPECT_EQ(image->drawColor(), (Color{0.25f, 0.25f, 0.25f, 1}));
  f.ui.pointerUp(1, {10, 10});
  canvas->addComponent<PanelGroup>()->setInteractable(false);
  EXPECT_EQ(image->drawColor(), (Color{0.5f, 0.5f, 0.5f, 0.5f}));

  // A button may tint an image elsewhere, such as its icon.
  GameObject* icon = f.imageBox("Icon", o, {0, 0}, {10, 10});
  button->setTargetGraphic(icon->getComponent<Image>());
  EXPECT_EQ(icon->getComponent<Image>()->drawColor(), (Color{1, 1, 1, 0.5f}));
  EXPECT_EQ(image->drawColor(), (Color{0.5f, 0.5f, 0.5f, 1})) << "no longer its target";
}

}  // namespace
