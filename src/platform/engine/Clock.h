#pragma once
// Where a frame's real time comes from: the steady clock with a window, or a virtual clock
// that advances by exactly one frame period per frame (headless runs, tests).
#include <chrono>

namespace platform {

class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds since the previous call (the first call returns one frame period or 0).
  virtual double tick() = 0;
  virtual bool isVirtual() const = 0;
};

class VirtualClock final : public Clock {
 public:
  explicit VirtualClock(double fps = 60) { setFps(fps); }
  void setFps(double fps) { period_ = fps > 0 ? 1.0 / fps : 1.0 / 60; }
  double period() const { return period_; }
  double tick() override { return period_; }
  bool isVirtual() const override { return true; }

 private:
  double period_ = 1.0 / 60;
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
