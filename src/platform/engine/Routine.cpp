#include "platform/engine/Routine.h"

#include "platform/engine/Scheduler.h"

namespace platform {

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
  auto& child = handle_.promise();
  child.parent = parent;
  child.scheduler = parent.promise().scheduler;
  parent.promise().wait = Wait{Wait::Kind::Child, 0, 0, {}};
  child.scheduler->enterChild(handle_);
  return handle_;  // the child runs now, inside the parent's turn
}

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
  // A finished child hands control straight back to the routine that awaited it. Its frame
  // is owned by the parent's co_await expression and goes when that expression ends.
  if (auto parent = h.promise().parent) {
    h.promise().scheduler->leaveChild(parent);
    return parent;
  }
  return std::noop_coroutine();
}

void Seconds::await_suspend(Routine::Handle h) const noexcept {
  auto& p = h.promise();
  p.wait = Wait{Wait::Kind::GameTime, p.scheduler->gameTime() + seconds, 0, {}};
  p.scheduler->suspended();
}

void RealSeconds::await_suspend(Routine::Handle h) const noexcept {
  auto& p = h.promise();
  p.wait = Wait{Wait::Kind::RealTime, p.scheduler->realTime() + seconds, 0, {}};
  p.scheduler->suspended();
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
  auto& p = h.promise();
  p.wait = Wait{Wait::Kind::Frame, 0, p.scheduler->frame(), {}};
  p.scheduler->suspended();
}

void Until::await_suspend(Routine::Handle h) noexcept {
  auto& p = h.promise();
  p.wait = {Wait::Kind::Predicate, 0, 0, std::move(predicate)};
  p.scheduler->suspended();
}

}  // namespace platform
