/*
 * Checks how anchors, pivots, scales and canvas settings turn into pixel rectangles, measured from
 * the top left with y growing downwards. The tests build a small tree of objects and read the
 * result back through f.rect, rectOf or layout. UiRect values are in canvas units, and the
 * canvas's pixels per unit convert them, so a new screen size moves the rectangles without any
 * change to the widgets.
 */
#include "platform/ui/UiFixture.h"

using namespace platform;
using namespace platform::ui;
using testing_support::UiFixture;

namespace {

void expectRect(const ScreenRect& got, const ScreenRect& want) {
  EXPECT_NEAR(got.x, want.x, 1e-3);
  EXPECT_NEAR(got.y, want.y, 1e-3);
  EXPECT_NEAR(got.width, want.width, 1e-3);
  EXPECT_NEAR(got.height, want.height, 1e-3);
}

TEST(UiLayout, AnchoredRectanglesFollowTheScreen) {
  // A 1280 x 720 reference canvas shown on two screens. Matching the height scales by
  // screen height / 720; the extra width of the wider screen goes to the stretched bar.
  struct Widget {
    const char* name;
    // Anchors are fractions of the parent, and size is added to the span between them. Equal
    // anchors leave just the size; the bar spans 1280 units, so -40 makes it 1240 wide.
    Vec2 anchorMin, anchorMax, pivot, position, size;
  };
  const std::vector<Widget> widgets = {
      {"corner", {1, 0}, {1, 0}, {1, 0}, {-10, 10}, {100, 50}},   // top-right, 10 units in
      {"centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}},
      {"bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {-40, 60}},     // bottom edge, 20 units margins
  };
  struct Screen {
    Vec2 size;
    std::vector<ScreenRect> expected;
  };
  // On the first screen the corner's pivot sits at 1280 - 10 = 1270, so its left edge is at 1170.
  // The second has 1.5 pixels per unit and is 1600 units wide: the corner starts at (1600 - 110) x
  // 1.5 = 2235.
  const std::vector<Screen> screens = {
      {{1280, 720}, {{1170, 10, 100, 50}, {540, 310, 200, 100}, {20, 660, 1240, 60}}},
      {{2400, 1080}, {{2235, 15, 150, 75}, {1050, 465, 300, 150}, {30, 990, 2340, 90}}},
  };
  for (const Screen& s : screens) {
    SCOPED_TRACE(s.size.x);
    UiFixture f;
    f.ui.setScreenSize(s.size);
    GameObject* canvas = f.canvas("Canvas", {1280, 720});
    canvas->getComponent<Canvas>()->setMatchWidthOrHeight(1);
    for (size_t i = 0; i < widgets.size(); ++i) {
      const Widget& w = widgets[i];
      auto* r = f.engine.createObject(w.name, canvas)->addComponent<UiRect>();
      r->anchorMin = w.anchorMin;
      r->anchorMax = w.anchorMax;
      r->pivot = w.pivot;
      r->anchoredPosition = w.position;
      r->sizeDelta = w.size;
      expectRect(f.rect(&r->gameObject()), s.expected[i]);
    }
  }
}

TEST(UiLayout, CanvasScaleModes) {
  struct Case {
    CanvasScaleMode mode;
    float match;
    Vec2 screen;
    float expected;
  };
  // The reference is 800 x 600. On 1600 x 300 the ratios are 2 and 0.5, whose logarithms cancel at
  // an even blend, giving 1 where a plain average would give 1.25. The constant mode takes the
  // scale factor and ignores the screen.
  const std::vector<Case> cases = {
      {CanvasScaleMode::ScaleWithScreenSize, 0, {1600, 600}, 2},     // follows the width
      {CanvasScaleMode::ScaleWithScreenSize, 1, {1600, 600}, 1},     // follows the height
      {CanvasScaleMode::ScaleWithScreenSize, 0.5f, {1600, 300}, 1},  // blended in log space
      {CanvasScaleMode::ConstantPixelSize, 0.5f, {1600, 300}, 1.5f},
  };
  for (const Case& c : cases) {
    UiFixture f;
    f.ui.setScreenSize(c.screen);
    auto* canvas = f.canvas()->getComponent<Canvas>();
    canvas->setScaleMode(c.mode);
    canvas->setMatchWidthOrHeight(c.match);
    canvas->setScaleFactor(1.5f);
    EXPECT_FLOAT_EQ(canvas->pixelsPerUnit(c.screen), c.expected);
  }
}

TEST(UiLayout, ChildrenNestInsideParentsAndScaleAboutThePivot) {
  UiFixture f;
  GameObject* canvas = f.canvas();
  GameObject* panel = f.box("Panel", canvas, {100, 100}, {400, 200});
  auto* inset = f.engine.createObject("Inset", panel)->addComponent<UiRect>();
  // The margins run left, top, right, bottom: width 400 - 10 - 30 = 360, height 200 - 20 - 40 =
  // 140.
  inset->stretch(10, 20, 30, 40);
  GameObject* plain = f.engine.createObject("Plain", panel);  // no UiRect: fills its parent
  expectRect(f.rect(&inset->gameObject()), {110, 120, 360, 140});
  expectRect(f.rect(plain), {100, 100, 400, 200});

  // Doubling the panel about its centre (300, 200) grows it and everything inside.
  panel->getComponent<UiRect>()->pivot = {0.5f, 0.5f};
  // With the pivot now at the centre, this keeps the unscaled panel where it was: 300 - 400 / 2 =
  // 100.
  panel->getComponent<UiRect>()->anchoredPosition = {300, 200};
  panel->transform().setLocalScale({2, 2, 1});
  expectRect(f.rect(panel), {-100, 0, 800, 400});
  // The margins double with the panel: -100 + 2 x 10 = -80 on the left.
  expectRect(f.rect(&inset->gameObject()), {-80, 40, 720, 280});
}

TEST(UiLayout, InactiveObjectsAndObjectsOffCanvasHaveNoRectangle) {
  UiFixture f;
  GameObject* canvas = f.canvas();
  GameObject* hidden = f.box("Hidden", canvas, {0, 0}, {10, 10});
  hidden->setActive(false);
  GameObject* loose = f.engine.createObject("Loose");
  EXPECT_FALSE(f.ui.rectOf(*hidden));
  EXPECT_FALSE(f.ui.rectOf(*loose));
  canvas->getComponent<Canvas>()->setEnabled(false);
  EXPECT_TRUE(f.ui.layout().empty());
}

}  // namespace
