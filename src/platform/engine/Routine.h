#pragma once
// Routines: C++20 coroutines that belong to a component and wait on the engine's clocks.
//
//   Routine Reload() {
//     co_await Seconds(reloadTime);   // scaled game time; a time scale of 0 holds it
//     co_await RealSeconds(3);        // unscaled time
//     co_await NextFrame();
//     co_await Until([&] { return ready; });
//     co_await otherRoutine();        // runs the child to its end first
//   }
//
// The Scheduler owns every running routine; stopping one destroys its frame at once.
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace platform {

class Scheduler;

struct Wait {
  enum class Kind { None, GameTime, RealTime, Frame, Predicate, Child } kind = Kind::None;
  double until = 0;           // GameTime / RealTime
  long long frame = 0;        // Frame: resume on a later frame than this
  std::function<bool()> predicate;
};

class Routine {
 public:
  struct promise_type {
    Wait wait;
    Scheduler* scheduler = nullptr;
    std::coroutine_handle<promise_type> parent;  // set while running as someone's child
    std::exception_ptr error;

    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() const noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
      void await_resume() const noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  Handle release() { return std::exchange(handle_, {}); }
  explicit operator bool() const { return static_cast<bool>(handle_); }

  // Awaiting a routine runs it as a child: the parent resumes when the child ends.
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  std::coroutine_handle<> await_suspend(Handle parent) noexcept;
  void await_resume() const noexcept {}

 private:
  Handle handle_;
};

// Awaitables. Each records in the awaiting routine's promise what it waits for.
struct Seconds {
  double seconds;
  explicit Seconds(double s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

struct RealSeconds {
  double seconds;
  explicit RealSeconds(double s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

struct Until {
  std::function<bool()> predicate;
  explicit Until(std::function<bool()> p) : predicate(std::move(p)) {}
  bool await_ready() const { return predicate(); }
  void await_suspend(Routine::Handle h) noexcept;
  void await_resume() const noexcept {}
};

}  // namespace platform
