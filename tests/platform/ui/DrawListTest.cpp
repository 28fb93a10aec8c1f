/*
 * Asks f.ui.buildDrawList() for the flat list of things to paint and compares it with the widgets'
 * settings. The order of the list is the paint order, back first, and an item's source is the
 * component it came from. Rectangles and font sizes come out in screen pixels, and opacity is
 * already multiplied through the panel groups. The list shows the widgets as they are at the call,
 * so a later change needs a new list.
 */
#include "platform/ui/UiFixture.h"

using namespace platform;
using namespace platform::ui;
using testing_support::UiFixture;

namespace {

TEST(UiDrawList, BackToFrontWithInheritedOpacity) {
  UiFixture f;
  GameObject* popup = f.canvas("Popup");
  popup->getComponent<Canvas>()->setSortOrder(10);  // drawn over the HUD although made first
  GameObject* hud = f.canvas("Hud");

  GameObject* panel = f.imageBox("Panel", hud, {0, 0}, {400, 300});
  auto* group = panel->addComponent<PanelGroup>();
  group->setAlpha(0.5f);
  GameObject* inner = f.imageBox("Inner", panel, {10, 10}, {100, 100});
  inner->addComponent<PanelGroup>()->setAlpha(0.5f);
  // Drawn at 0.8 x 0.5 x 0.5 = 0.2: the image's own alpha times the groups on Inner and Panel.
  inner->getComponent<Image>()->setColor({1, 0, 0, 0.8f});
  GameObject* loner = f.imageBox("Loner", inner, {0, 0}, {10, 10});
  loner->addComponent<PanelGroup>()->setIgnoreParentGroups(true);
  auto* label = f.box("Label", panel, {0, 200}, {400, 50})->addComponent<Text>();
  label->setText("Level: 2");
  label->setFontSize(20);
  label->setAlignment(TextAlignment::MiddleCenter);
  label->setBold(true);
  f.imageBox("Dialog", popup, {100, 100}, {50, 50})->getComponent<Image>()->setSprite("dialog");
  GameObject* hidden = f.imageBox("Hidden", hud, {0, 0}, {10, 10});
  hidden->addComponent<PanelGroup>()->setAlpha(0);  // faded out: nothing to draw

  f.ui.setScreenSize({1600, 1200});  // twice the reference: every size doubles
  const auto items = f.ui.buildDrawList();
  struct Want {
    const void* source;
    float alpha;
  };
  // A parent precedes its children, and siblings follow in the order they were made. Loner stays
  // at 1 because it ignores the groups above it, and Hidden has no entry at all.
  const std::vector<Want> want = {{panel->getComponent<Image>(), 0.5f},
                                  {inner->getComponent<Image>(), 0.8f * 0.25f},
                                  {loner->getComponent<Image>(), 1},
                                  {label, 0.5f},
                                  {f.engine.world().find("Popup/Dialog")->getComponent<Image>(), 1}};
  // Has to end the test on a mismatch, since the loop and the checks after it index items by
  // position.
  ASSERT_EQ(items.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(items[i].source, want[i].source) << i;
    EXPECT_NEAR(items[i].color.a, want[i].alpha, 1e-6) << i;
  }
  // An image box without a sprite becomes a plain Rect; Dialog, which has one, becomes an Image.
  EXPECT_EQ(items[0].kind, DrawItem::Kind::Rect);
  EXPECT_EQ(items[1].color.r, 1);
  EXPECT_EQ(items[3].kind, DrawItem::Kind::Text);
  EXPECT_EQ(items[3].text, "Level: 2");
  EXPECT_FLOAT_EQ(items[3].fontSize, 40);
  EXPECT_EQ(items[3].rect, (ScreenRect{0, 400, 800, 100}));
  EXPECT_TRUE(items[3].bold);
  EXPECT_EQ(items[3].alignment, TextAlignment::MiddleCenter);
  EXPECT_EQ(items[4].kind, DrawItem::Kind::Image);
  EXPECT_EQ(items[4].sprite, "dialog");
  EXPECT_EQ(items[4].rect, (ScreenRect{200, 200, 100, 100}));
}

TEST(UiDrawList, OverridePictureAndFill) {
  UiFixture f;
  auto* image = f.imageBox("Sound", f.canvas(), {0, 0}, {50, 50})->getComponent<Image>();
  image->setSprite("sound_on");
  // Builds a fresh list on each call and returns the item by value, so the result outlives the
  // temporary list.
  auto drawn = [&] { return f.ui.buildDrawList().at(0); };
  EXPECT_EQ(drawn().sprite, "sound_on");
  image->setOverrideSprite("sound_off");
  EXPECT_EQ(drawn().sprite, "sound_off");
  image->setOverrideSprite("");
  EXPECT_EQ(drawn().sprite, "sound_on") << "the authored picture comes back";

  // A health bar: fill clamped to 0..1, handed on with its method and origin.
  image->setFillMethod(FillMethod::Horizontal);
  image->setFillOrigin(FillOrigin::Right);
  for (auto [set, want] : std::vector<std::pair<float, float>>{{0.35f, 0.35f}, {1.5f, 1}, {-0.2f, 0}}) {
    image->setFillAmount(set);
    EXPECT_EQ(drawn().fill, (ImageFill{FillMethod::Horizontal, want, FillOrigin::Right, true}));
  }
}

}  // namespace
