#pragma once
#include <functional>
#include <map>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/ui/Text.h"

namespace platform::sdk {

// What the sandbox SDKs put on screen, in one canvas above the game that survives scene
// loads ("AdSandbox"): a full-screen advert with its close control ("AdSandbox/Cover",
// closing with "AdSandbox/Cover/Close"), and banners as labelled rectangles
// ("AdSandbox/Banners/<name>").
//
// A shown advert covers the game the way another activity covers an app on a phone: the
// game's time scale goes to 0 and its audio pauses, and both come back as they were when
// the advert closes. The game's own pause stays its own: a time scale the game set while
// covered is the one given back.
class SandboxScreen {
 public:
  struct Cover {
    std::string title;
    std::string caption;
    double countdown = 0;     // seconds counted down on screen; 0 shows none
    double closeAfter = -1;   // closes by itself after this many real seconds; < 0 never
    std::string closeLabel = "X";
    // Called once when the cover goes: true when closed by its control, false by itself.
    std::function<void(bool tapped)> closed;
    // Called when the countdown reaches 0 (the cover stays unless this closes it).
    std::function<void()> countedDown;
  };

  SandboxScreen(Engine& engine, std::function<void(bool)> pauseAudio);
  ~SandboxScreen();

  void show(Cover cover);
  // Closes the shown cover as if by itself (no effect when none is shown).
  void close(bool tapped = false);
  bool covered() const { return showing_; }
  // Call once a frame, at the frame boundary.
  void tick(double realSeconds);

  // A labelled rectangle at `anchor` (0..1 of the screen) with its centre `offset` canvas
  // units away; a second call with the same name replaces it.
  void showBanner(const std::string& name, const std::string& label, Vec2 anchor, Vec2 offset, Vec2 size);
  void hideBanner(const std::string& name);
  bool bannerShown(const std::string& name) const;

 private:
  GameObject& root();
  void build();
  void keepPaused();
  void resume();

  Engine& engine_;
  std::function<void(bool)> pauseAudio_;
  Ref<GameObject> root_, cover_, banners_;
  Ref<ui::Text> title_, caption_, countdown_, closeLabel_;
  bool showing_ = false;
  Cover shown_;
  double elapsed_ = 0;
  bool countedDown_ = false;
  float gameTimeScale_ = 1;
  std::map<std::string, Ref<GameObject>> bannerObjects_;
};

}  // namespace platform::sdk
