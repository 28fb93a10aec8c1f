/*
 * Checks a slider through its value, its change reports and the rectangles of its fill and handle.
 * The fixture puts one slider on an 800 x 600 canvas and collects what its listener hears, so a
 * test can tell a silent change from a reported one. Tests clear that list after setting up,
 * before the step they measure.
 */
#include "platform/ui/UiFixture.h"

using namespace platform;
using namespace platform::ui;
using testing_support::UiFixture;

namespace {

// The slider covers x 100 to 300 and y 100 to 120. Its listener captures this, so a fixture must
// stay where it was built.
struct SliderFixture : UiFixture {
  Slider* slider = nullptr;
  std::vector<float> changes;
  SliderFixture() {
    GameObject* o = imageBox("Sensitivity", canvas(), {100, 100}, {200, 20});
    slider = o->addComponent<Slider>();
    slider->onValueChanged().addListener([this](float v) { changes.push_back(v); });
  }
};

TEST(UiSlider, ValuesAreClampedAndRoundedAndReportedWhenTheyChange) {
  struct Case {
    float min, max;
    bool whole;
    float start, set;
    float expected;
  };
  const std::vector<Case> cases = {
      {1, 10, false, 5, 4.5f, 4.5f}, {1, 10, false, 5, 12, 10}, {1, 10, false, 5, -3, 1},
      {0, 5, true, 5, 2.4f, 2},      {0, 5, true, 0, 2.6f, 3},  {0, 5, true, 0, 9.7f, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    SliderFixture f;
    f.slider->setRange(c.min, c.max);
    f.slider->setWholeNumbers(c.whole);
    f.slider->setValueWithoutNotify(c.start);
    // Drops reports caused by the setup. The start value differs from the expected one in every
    // case, so exactly one report must follow.
    f.changes.clear();
    f.slider->setValue(c.set);
    EXPECT_FLOAT_EQ(f.slider->value(), c.expected);
    ASSERT_EQ(f.changes.size(), 1u);
    EXPECT_FLOAT_EQ(f.changes[0], c.expected);
    // The comparison comes after clamping and rounding: setting 12 again still gives 10, which is
    // the value already held.
    f.slider->setValue(c.set);
    EXPECT_EQ(f.changes.size(), 1u) << "the same value again is no change";
  }
}

TEST(UiSlider, DraggingSetsTheValueAlongTheSlider) {
  SliderFixture f;
  f.slider->setRange(1, 5);
  f.changes.clear();
  // 50 of 200 pixels along a range of 1 to 5 gives 1 + 0.25 * 4 = 2; x 250 gives 4.
  f.ui.pointerDown(1, {150, 110});   // a quarter along
  f.ui.pointerMove(1, {250, 110});   // three quarters
  f.ui.pointerMove(1, {900, 500});   // far past the end: held at the maximum
  f.ui.pointerUp(1, {900, 500});
  EXPECT_EQ(f.changes, (std::vector<float>{2, 4, 5}));

  f.slider->setDirection(SliderDirection::BottomToTop);
  // Moves the value away from the 4 expected next, since pressing where the value already is would
  // report nothing.
  f.slider->setValueWithoutNotify(1);
  f.changes.clear();
  f.ui.pointerDown(2, {150, 105});  // a quarter down from the top is three quarters up
  EXPECT_EQ(f.changes, std::vector<float>{4});

  f.slider->setInteractable(false);
  // Halfway up, so a slider that still reacted would go to 3.
  f.ui.pointerDown(3, {110, 110});
  EXPECT_FLOAT_EQ(f.slider->value(), 4) << "not interactable, it does not move";
}

TEST(UiSlider, FillAndHandleFollowTheValue) {
  SliderFixture f;
  GameObject* track = &f.slider->gameObject();
  auto* fill = f.engine.createObject("Fill", track)->addComponent<UiRect>();
  auto* handle = f.engine.createObject("Handle", track)->addComponent<UiRect>();
  // With y anchors 0 and 1 and no extra height, both parts stretch to the track's 20 pixels. Their
  // place along x is left to the slider.
  handle->sizeDelta = {10, 0};
  handle->anchorMin.y = 0;
  handle->anchorMax.y = 1;
  fill->sizeDelta = {0, 0};
  fill->anchorMin.y = 0;
  fill->anchorMax.y = 1;
  f.slider->setFillRect(fill);
  f.slider->setHandleRect(handle);
  // No range is set, and 0.25 covers a quarter of the 200 pixels: the fill is 50 wide and the
  // handle is centred at 100 + 50 = 150.
  f.slider->setValue(0.25f);
  const ScreenRect fr = f.rect(&fill->gameObject()), hr = f.rect(&handle->gameObject());
  EXPECT_FLOAT_EQ(fr.x, 100);
  EXPECT_FLOAT_EQ(fr.width, 50);
  EXPECT_FLOAT_EQ(fr.height, 20);
  EXPECT_FLOAT_EQ(hr.center().x, 150);
}

}  // namespace
