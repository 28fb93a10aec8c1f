/*
 * Moves, reads, awaits and lets go of a request handle. The handle shares the reply's state but
 * holds the core weakly, so it can outlive the web system and still be read.
 */
#include "platform/web/WebRequest.h"

#include "platform/web/WebCore.h"

namespace platform::web {

WebRequest::WebRequest(WebRequest&& other) noexcept
    : state_(std::move(other.state_)), core_(std::move(other.core_)), id_(std::exchange(other.id_, 0)) {}

WebRequest& WebRequest::operator=(WebRequest&& other) noexcept {
  if (this != &other) {
    // The transfer held so far is let go first; once state and id are overwritten, nothing here
    // could cancel it.
    release();
    state_ = std::move(other.state_);
    core_ = std::move(other.core_);
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}

const WebReply& WebRequest::reply() const {
  static const WebReply none{false, 0, "no request", {}, {}};
  return state_ && state_->done ? state_->reply : none;
}

render::Image WebRequest::takePicture() {
  return state_ && state_->done ? std::move(state_->reply.picture) : render::Image();
}

void WebRequest::release() {
  if (state_ && !state_->done)
    if (auto core = core_.lock()) core->cancel(id_);
  state_.reset();
  core_.reset();
  id_ = 0;
}

void WebRequest::await_suspend(Routine::Handle routine) const noexcept {
  // The condition holds its own share of the state, so it does not depend on this handle staying
  // in place.
  Until finished([state = state_] { return !state || state->done; });
  finished.await_suspend(routine);
}

}  // namespace platform::web
