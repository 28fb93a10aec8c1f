#pragma once
// Where a frame's real time comes from: the steady clock with a window, or a virtual clock
// that advances by exactly one frame period per frame (headless runs, tests), held back to
// the wall clock only while the web is awaited or when asked to (WallPacer).
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace platform {

class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds since the previous call (the first call returns one frame period or 0).
  virtual double tick() = 0;
  virtual bool isVirtual() const = 0;
};

// Keeps a virtual clock from running ahead of the wall clock while something outside the
// game is on its way (a web request): from the moment a wait opens, the virtual time since
// then never passes the wall time since then by more than one frame; frames are held back
// (slept) until it is so. With no wait open the virtual clock runs free, unless every frame
// is paced (`--pace real`). Owned jointly by the clock and whatever opens waits, so either
// may go first. The wall clock and the sleep are injectable: tests drive them by hand.
class WallPacer {
 public:
  using Now = std::function<double()>;          // seconds on a steady clock
  using Sleep = std::function<void(double)>;    // hold the thread this many seconds
  using Token = std::uint64_t;

  WallPacer()
      : now_([] { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }),
        sleep_([](double s) { std::this_thread::sleep_for(std::chrono::duration<double>(s)); }) {}
  void setWallClock(Now now, Sleep sleep) {
    now_ = std::move(now);
    sleep_ = std::move(sleep);
  }
  // Every frame follows the wall clock from the next frame on.
  void setPaceEveryFrame(bool on) {
    paceAll_ = on;
    allStart_.reset();
  }
  bool pacesEveryFrame() const { return paceAll_; }

  // A wait opens now (a request starts); close it with end() when it is over.
  Token begin() {
    const Token t = ++nextToken_;
    waits_.push_back({t, virtual_, now_()});
    return t;
  }
  void end(Token token) { std::erase_if(waits_, [token](const Wait& w) { return w.token == token; }); }
  std::size_t openWaits() const { return waits_.size(); }

  // Called by the clock before a frame of `period` seconds: holds until that frame keeps
  // every open wait (and every frame, when asked) within one frame of the wall clock.
  void pace(double period) {
    const double next = virtual_ + period;
    if (paceAll_ && !allStart_) allStart_ = Wait{0, virtual_, now_()};
    double hold = 0;
    auto need = [&](const Wait& w) { hold = std::max(hold, (next - w.virtualStart - period) - (now_() - w.wallStart)); };
    for (const Wait& w : waits_) need(w);
    if (allStart_) need(*allStart_);
    if (hold > 0) {
      slept_ += hold;
      sleep_(hold);
    }
    virtual_ = next;
  }
  double virtualSeconds() const { return virtual_; }
  double heldSeconds() const { return slept_; }  // the wall time frames were held, all told

 private:
  struct Wait {
    Token token;
    double virtualStart;
    double wallStart;
  };
  Now now_;
  Sleep sleep_;
  std::vector<Wait> waits_;
  std::optional<Wait> allStart_;
  bool paceAll_ = false;
  Token nextToken_ = 0;
  double virtual_ = 0;
  double slept_ = 0;
};

class VirtualClock final : public Clock {
 public:
  explicit VirtualClock(double fps = 60) : pacer_(std::make_shared<WallPacer>()) { setFps(fps); }
  void setFps(double fps) { period_ = fps > 0 ? 1.0 / fps : 1.0 / 60; }
  double period() const { return period_; }
  double tick() override {
    pacer_->pace(period_);
    return period_;
  }
  bool isVirtual() const override { return true; }
  // Whatever must keep the clock near the wall clock (the web) opens waits here.
  const std::shared_ptr<WallPacer>& pacer() const { return pacer_; }

 private:
  double period_ = 1.0 / 60;
  std::shared_ptr<WallPacer> pacer_;
};

class SteadyClock final : public Clock {
 public:
  double tick() override {
    const auto now = std::chrono::steady_clock::now();
    const double dt = started_ ? std::chrono::duration<double>(now - last_).count() : 0.0;
    started_ = true;
    last_ = now;
    return dt;
  }
  bool isVirtual() const override { return false; }

 private:
  bool started_ = false;
  std::chrono::steady_clock::time_point last_;
};

}  // namespace platform
