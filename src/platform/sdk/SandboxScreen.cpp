/*
 * Builds the sandbox's canvas and runs one full-screen cover at a time on it, beside banners kept
 * by name. show stores the cover and freezes the game, tick advances it by real seconds and renews
 * the freeze, and close lifts it, restores time and audio and then reports through closed. The
 * cover's widgets are reused from one advert to the next, while each banner is a new object.
 */
#include "platform/sdk/SandboxScreen.h"

#include <cmath>

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiRect.h"

namespace platform::sdk {

namespace {

// Above every canvas a scene may have.
constexpr int kSortOrder = 1000;

GameObject& child(Engine& engine, GameObject& parent, const std::string& name) {
  return *engine.createObject(name, &parent);
}

ui::Text& label(GameObject& o, int size, const Color& color, bool bold = false) {
  auto* t = o.addComponent<ui::Text>();
  t->setFontSize(size);
  t->setColor(color);
  t->setBold(bold);
  t->setAlignment(ui::TextAlignment::MiddleCenter);
  return *t;
}

}  // namespace

SandboxScreen::SandboxScreen(Engine& engine, std::function<void(bool)> pauseAudio)
    : engine_(engine), pauseAudio_(std::move(pauseAudio)) {
  build();  // there from the start, so scripts and tests can ask whether it is up
}

SandboxScreen::~SandboxScreen() {
  // A cover still up ends here without its closed handler; only time and audio are given back.
  if (showing_) resume();
}

GameObject& SandboxScreen::root() {
  // Builds again when the reference to the canvas is empty, so callers can use the widgets right
  // after root().
  if (!root_) build();
  return *root_;
}

void SandboxScreen::build() {
  GameObject* root = engine_.createObject("AdSandbox");
  engine_.world().dontDestroyOnLoad(*root);
  root->addComponent<ui::Canvas>()->setSortOrder(kSortOrder);
  root_ = root;
  banners_ = &child(engine_, *root, "Banners");

  GameObject& cover = child(engine_, *root, "Cover");
  cover.addComponent<ui::UiRect>()->stretch();
  cover.addComponent<ui::Image>()->setColor({0.06f, 0.07f, 0.1f, 0.97f});  // catches every touch
  GameObject& title = child(engine_, cover, "Network");
  title.addComponent<ui::UiRect>()->place({0.5f, 0.5f}, {0, -60}, {1000, 90});
  title_ = &label(title, 64, {0.95f, 0.8f, 0.3f, 1}, true);
  GameObject& caption = child(engine_, cover, "Caption");
  caption.addComponent<ui::UiRect>()->place({0.5f, 0.5f}, {0, 20}, {1000, 50});
  caption_ = &label(caption, 28, {0.85f, 0.87f, 0.9f, 1});
  GameObject& countdown = child(engine_, cover, "Countdown");
  countdown.addComponent<ui::UiRect>()->place({0.5f, 0.5f}, {0, 100}, {600, 60});
  countdown_ = &label(countdown, 40, {1, 1, 1, 1}, true);

  GameObject& close = child(engine_, cover, "Close");
  close.addComponent<ui::UiRect>()->place({1, 0}, {-24, 24}, {120, 64});
  close.addComponent<ui::Image>()->setColor({0.85f, 0.85f, 0.88f, 1});
  close.addComponent<ui::Button>()->onClick().addListener([this] { this->close(true); });
  GameObject& closeText = child(engine_, close, "Label");
  closeLabel_ = &label(closeText, 30, {0.1f, 0.1f, 0.12f, 1}, true);
  cover.setActive(false);
  cover_ = &cover;
}

void SandboxScreen::show(Cover cover) {
  root();
  if (showing_) close(false);  // one advert at a time, as an activity replaces another
  shown_ = std::move(cover);
  showing_ = true;
  elapsed_ = 0;
  countedDown_ = false;
  title_->setText(shown_.title);
  caption_->setText(shown_.caption);
  countdown_->setText(shown_.countdown > 0 ? std::to_string(static_cast<int>(std::ceil(shown_.countdown))) : "");
  closeLabel_->setText(shown_.closeLabel);
  cover_->setActive(true);
  // Read before keepPaused zeroes it. A game already paused at 0 gets that 0 back, because
  // keepPaused saves only other values.
  gameTimeScale_ = engine_.time().timeScale;
  keepPaused();
}

// Example: the game runs at 1, the cover sets 0, and the game sets 0.5 behind it; the next tick
// saves 0.5 and sets 0 again, and close then returns 0.5.
void SandboxScreen::keepPaused() {
  Time& time = engine_.time();
  // A time scale the game sets while covered is the game's; it gets it back on close.
  if (time.timeScale != 0) gameTimeScale_ = time.timeScale;
  time.timeScale = 0;
  // This frame's step was measured before the cover went up; behind it nothing moves.
  time.deltaTime = 0;
  if (pauseAudio_) pauseAudio_(true);
}

void SandboxScreen::resume() {
  engine_.time().timeScale = gameTimeScale_;
  if (pauseAudio_) pauseAudio_(false);
}

void SandboxScreen::close(bool tapped) {
  if (!showing_) return;
  // Cleared first, so a closed handler can call show without that calling close again.
  showing_ = false;
  if (cover_) cover_->setActive(false);
  resume();
  // Runs last, with time and audio already restored, and from a local, since a show inside it
  // overwrites shown_.
  if (auto closed = std::move(shown_.closed)) closed(tapped);
}

void SandboxScreen::tick(double realSeconds) {
  if (!showing_) return;
  keepPaused();
  elapsed_ += realSeconds;
  if (shown_.countdown > 0) {
    const double left = std::max(0.0, shown_.countdown - elapsed_);
    // Whole seconds rounded up: with 5 to count and 2.2 elapsed, 2.8 shows as 3. The small
    // subtraction keeps a rounding error just above 3 from showing 4.
    countdown_->setText(std::to_string(static_cast<int>(std::ceil(left - 1e-9))));
    // The flag makes this happen once, since a cover that stays up keeps ticking with 0 left.
    if (left <= 0 && !countedDown_) {
      countedDown_ = true;
      closeLabel_->setText("X");
      if (shown_.countedDown) shown_.countedDown();
      // The handler may have closed the cover, and then nothing is left to time.
      if (!showing_) return;
    }
  }
  if (shown_.closeAfter >= 0 && elapsed_ + 1e-9 >= shown_.closeAfter) close(false);
}

void SandboxScreen::showBanner(const std::string& name, const std::string& text, Vec2 anchor, Vec2 offset, Vec2 size) {
  root();
  // The old object goes first, so a name has at most one rectangle.
  hideBanner(name);
  GameObject& banner = child(engine_, *banners_, name);
  banner.addComponent<ui::UiRect>()->place(anchor, offset, size);
  banner.addComponent<ui::Image>()->setColor({0.95f, 0.95f, 0.97f, 1});
  GameObject& caption = child(engine_, banner, "Label");
  label(caption, 18, {0.15f, 0.2f, 0.45f, 1}, true).setText(text);
  bannerObjects_[name] = &banner;
}

void SandboxScreen::hideBanner(const std::string& name) {
  auto it = bannerObjects_.find(name);
  if (it == bannerObjects_.end()) return;
  engine_.destroy(it->second.get());
  bannerObjects_.erase(it);
}

bool SandboxScreen::bannerShown(const std::string& name) const {
  auto it = bannerObjects_.find(name);
  // The entry alone is not enough: its reference must still hold an object.
  return it != bannerObjects_.end() && it->second;
}

}  // namespace platform::sdk
