#include "platform/ui/UiFixture.h"

using namespace platform;
using namespace platform::ui;
using testing_support::Recorder;
using testing_support::UiFixture;

namespace {

// Counts what reaches one widget.
struct Counter {
  int clicks = 0, downs = 0, ups = 0;
};

Counter* watch(GameObject* o, std::vector<std::unique_ptr<Counter>>& keep) {
  keep.push_back(std::make_unique<Counter>());
  Counter* c = keep.back().get();
  auto* h = o->getComponent<PointerHandlers>() ? o->getComponent<PointerHandlers>() : o->addComponent<PointerHandlers>();
  h->onPointerDown().addListener([c] { ++c->downs; });
  h->onPointerUp().addListener([c] { ++c->ups; });
  if (auto* b = o->getComponent<Button>()) b->onClick().addListener([c] { ++c->clicks; });
  return c;
}

TEST(UiPointer, TouchesGoToTheTopmostWidgetThatTakesThem) {
  // Back: a full-screen button. Over it, "Front" (a later sibling) and "Child" (inside
  // Back, so drawn over Back but under Front). Each case changes one thing and taps (150, 150),
  // where all three overlap.
  struct Case {
    const char* name;
    std::function<void(UiFixture&, GameObject* back, GameObject* child, GameObject* front)> setup;
    const char* pressed;  // who hears the pointer go down; "" for nobody
    const char* clicked;
  };
  const std::vector<Case> cases = {
      {"later sibling wins", [](auto&, auto*, auto*, auto*) {}, "Front", "Front"},
      {"inactive widget lets the touch through to the child over its parent",
       [](auto&, auto*, auto*, GameObject* front) { front->setActive(false); }, "Child", "Child"},
      {"disabled image catches nothing",
       [](auto&, auto*, auto*, GameObject* front) { front->getComponent<Image>()->setEnabled(false); }, "Child",
       "Child"},
      {"image that is no raycast target",
       [](auto&, auto*, auto*, GameObject* front) { front->getComponent<Image>()->setRaycastTarget(false); }, "Child",
       "Child"},
      {"group that lets touches through",
       [](auto&, auto*, auto*, GameObject* front) { front->addComponent<PanelGroup>()->setBlocksRaycasts(false); },
       "Child", "Child"},
      {"group that lets touches through, above the child",
       [](auto&, auto*, GameObject* child, GameObject* front) {
         front->setActive(false);
         child->transform().parent()->gameObject().addComponent<PanelGroup>()->setBlocksRaycasts(false);
       },
       "", ""},
      {"group that is not interactable swallows the touch",
       [](auto&, auto*, auto*, GameObject* front) { front->addComponent<PanelGroup>()->setInteractable(false); }, "",
       ""},
      {"button that is not interactable swallows the click; its pointer handlers still hear it",
       [](auto&, auto*, auto*, GameObject* front) { front->getComponent<Button>()->setInteractable(false); }, "Front",
       ""},
      {"moving to first sibling puts it at the back",
       [](auto&, auto*, auto*, GameObject* front) { front->transform().setAsFirstSibling(); }, "Child", "Child"},
      {"a label inside a button passes the tap to the button",
       [](UiFixture& f, auto*, auto*, GameObject* front) {
         f.box("Label", front, {0, 0}, {100, 100})->addComponent<Text>()->setText("Go");
       },
       "Front", "Front"},
      {"a picture inside a button belongs to the button",
       [](UiFixture& f, auto*, auto*, GameObject* front) { f.imageBox("Icon", front, {0, 0}, {100, 100}); }, "Front",
       "Front"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UiFixture f;
    GameObject* canvas = f.canvas();
    GameObject* back = f.button("Back", canvas, {0, 0}, {800, 600});
    GameObject* child = f.button("Child", back, {100, 100}, {200, 200});
    GameObject* front = f.button("Front", canvas, {140, 140}, {100, 100});
    std::vector<std::unique_ptr<Counter>> keep;
    std::map<std::string, Counter*> counters = {
        {"Back", watch(back, keep)}, {"Child", watch(child, keep)}, {"Front", watch(front, keep)}};
    c.setup(f, back, child, front);
    f.ui.pointerDown(1, {150, 150});
    f.ui.pointerUp(1, {150, 150});
    for (auto& [name, counter] : counters) {
      EXPECT_EQ(counter->downs, name == c.pressed ? 1 : 0) << name;
      EXPECT_EQ(counter->clicks, name == c.clicked ? 1 : 0) << name;
    }
  }
}

TEST(UiPointer, AClickIsAPressAndReleaseOnTheSameButton) {
  UiFixture f;
  GameObject* canvas = f.canvas();
  std::vector<std::unique_ptr<Counter>> keep;
  Counter* a = watch(f.button("A", canvas, {0, 0}), keep);
  Counter* b = watch(f.button("B", canvas, {200, 0}), keep);

  f.ui.pointerDown(1, {10, 10});
  f.ui.pointerMove(1, {210, 10});
  f.ui.pointerUp(1, {210, 10});  // slid from A onto B: A lets go, neither clicks
  EXPECT_EQ(a->downs, 1);
  EXPECT_EQ(a->ups, 1);
  EXPECT_EQ(b->downs + b->ups + a->clicks + b->clicks, 0);

  f.ui.pointerDown(1, {10, 10});
  f.ui.pointerMove(1, {210, 10});
  f.ui.pointerMove(1, {20, 20});
  f.ui.pointerUp(1, {20, 20});  // came back before lifting
  EXPECT_EQ(a->clicks, 1);
}

TEST(UiPointer, SeveralFingersAtOnce) {
  UiFixture f;
  GameObject* canvas = f.canvas();
  auto* fire = f.imageBox("Fire", canvas, {600, 400}, {100, 100})->addComponent<HoldControl>();
  auto* jump = f.imageBox("Jump", canvas, {600, 200}, {100, 100})->addComponent<HoldControl>();
  EXPECT_TRUE(f.ui.pointerDown(1, {650, 450}));
  EXPECT_TRUE(f.ui.pointerDown(2, {650, 250}));
  EXPECT_TRUE(fire->isHeld());
  EXPECT_TRUE(jump->isHeld());
  f.engine.frame();
  f.ui.pointerUp(2, {650, 250});
  EXPECT_TRUE(fire->isHeld());
  EXPECT_FALSE(jump->isHeld());
  EXPECT_EQ(f.ui.pressedBy(1), &fire->gameObject());
  // A third finger on empty screen is the UI's to ignore: its movement turns the view.
  EXPECT_FALSE(f.ui.pointerDown(3, {100, 100}));
  f.ui.pointerMove(3, {130, 90});
  f.ui.pointerMove(3, {140, 95});
  f.ui.pointerMove(1, {700, 450});  // a finger on a widget turns nothing
  EXPECT_EQ(f.ui.freeDragDelta(), Vec2(40, -5));
  f.engine.frame();
  EXPECT_EQ(f.ui.freeDragDelta(), Vec2(0)) << "the drag is per frame";
  f.ui.cancelAllPointers();
  EXPECT_FALSE(fire->isHeld());
}

// A touch the system or the browser takes away lets go of what it pressed without clicking
// it, and the other fingers keep what they hold.
TEST(UiPointer, ATouchTakenAwayClicksNothingAndLeavesTheOthers) {
  UiFixture f;
  GameObject* canvas = f.canvas();
  std::vector<std::unique_ptr<Counter>> keep;
  GameObject* close = f.button("Close", canvas, {100, 100}, {200, 80});
  Counter* counter = watch(close, keep);
  auto* fire = f.imageBox("Fire", canvas, {600, 400}, {100, 100})->addComponent<HoldControl>();
  EXPECT_TRUE(f.ui.pointerDown(1, {650, 450}));
  EXPECT_TRUE(f.ui.pointerDown(2, {150, 120}));
  f.engine.frame();
  f.ui.cancelPointer(2);
  EXPECT_EQ(counter->downs, 1);
  EXPECT_EQ(counter->ups, 1) << "the button lets go";
  EXPECT_EQ(counter->clicks, 0);
  EXPECT_FALSE(f.ui.isPointerDown(2));
  f.ui.pointerUp(2, {150, 120});  // the lift that may follow finds nothing
  EXPECT_EQ(counter->clicks, 0);
  EXPECT_EQ(counter->ups, 1);
  EXPECT_TRUE(fire->isHeld()) << "the other finger still holds FIRE";
  f.ui.cancelPointer(1);
  EXPECT_FALSE(fire->isHeld());
  f.ui.cancelPointer(7);  // never down: nothing happens
  // Pressed again afterwards, the button clicks as ever.
  f.ui.pointerDown(3, {150, 120});
  f.ui.pointerUp(3, {150, 120});
  EXPECT_EQ(counter->clicks, 1);
}

TEST(UiPointer, HoldControlCallsItsOperationWithTrueThenFalse) {
  UiFixture f;
  GameObject* canvas = f.canvas();
  Recorder* rec = f.recorder();
  GameObject* fireObj = f.imageBox("Fire", canvas, {600, 400}, {100, 100});
  fireObj->addComponent<Button>();
  auto* fire = fireObj->addComponent<HoldControl>();
  std::vector<bool> seen;
  fire->onHoldChanged().addListener([&](bool held) { seen.push_back(held); });
  fire->bind(&rec->gameObject(), "Fire_UI");

  f.ui.pointerDown(1, {650, 450});
  EXPECT_EQ(rec->take(), std::vector<std::string>{"Fire_UI(true)"});
  EXPECT_EQ(fireObj->getComponent<Image>()->drawColor(), fireObj->getComponent<Button>()->pressedColor());
  f.engine.frame();
  f.ui.pointerDown(2, {610, 410});  // a second thumb on it changes nothing
  f.ui.pointerMove(1, {10, 10});   // sliding off still holds
  f.ui.pointerUp(1, {10, 10});
  EXPECT_TRUE(rec->take().empty());
  f.ui.pointerUp(2, {610, 410});
  EXPECT_EQ(rec->take(), std::vector<std::string>{"Fire_UI(false)"});

  // Hidden while held: released at once, so fire does not stick.
  f.ui.pointerDown(3, {650, 450});
  fireObj->setActive(false);
  EXPECT_EQ(rec->take(), (std::vector<std::string>{"Fire_UI(true)", "Fire_UI(false)"}));
  f.ui.pointerUp(3, {650, 450});
  EXPECT_TRUE(rec->take().empty());
  EXPECT_EQ(seen, (std::vector<bool>{true, false, true, false}));
}

// Down and up in one batch of touches: the hold lasts through the next frame's updates, so a
// control read once a frame (swap, take, jump) does not miss a quick tap.
TEST(UiPointer, ATapShorterThanAFrameHoldsThroughOneFrame) {
  UiFixture f;
  Recorder* rec = f.recorder();
  auto* swap = f.imageBox("Swap", f.canvas(), {600, 400}, {100, 100})->addComponent<HoldControl>();
  swap->bind(&rec->gameObject(), "Fire_UI");
  f.engine.frame();
  f.ui.pointerDown(1, {650, 450});
  f.ui.pointerUp(1, {650, 450});
  EXPECT_EQ(rec->take(), std::vector<std::string>{"Fire_UI(true)"});
  EXPECT_TRUE(swap->isHeld());
  f.engine.frame();
  EXPECT_EQ(rec->take(), std::vector<std::string>{"Fire_UI(false)"});
  EXPECT_FALSE(swap->isHeld());
  // A second quick tap before that frame joins the first; hiding the control ends it.
  f.ui.pointerDown(1, {650, 450});
  f.ui.pointerUp(1, {650, 450});
  f.ui.pointerDown(2, {650, 450});
  f.ui.pointerUp(2, {650, 450});
  swap->gameObject().setActive(false);
  EXPECT_EQ(rec->take(), (std::vector<std::string>{"Fire_UI(true)", "Fire_UI(false)"}));
  f.engine.frame();
  EXPECT_TRUE(rec->take().empty());
}

}  // namespace
