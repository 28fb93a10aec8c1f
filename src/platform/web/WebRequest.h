#pragma once
// One web request as its owner holds it. A routine awaits it:
//
//   web::WebRequest request = web.get(address, web::ReplyKind::Text);
//   co_await request;                  // resumes on the main thread once it has finished
//   if (request.reply().ok) ...
//
// Letting go of the handle (the routine stopped, its component destroyed, its scene
// unloaded) cancels the transfer at once; nothing of it runs or arrives after that.
#include <memory>

#include "platform/engine/Routine.h"
#include "platform/web/WebReply.h"
#include "platform/web/WebTransport.h"

namespace platform::web {

namespace detail {
struct RequestState {
  ReplyKind kind = ReplyKind::Text;
  bool done = false;
  WebReply reply;
};
struct WebCore;
}  // namespace detail

class WebRequest {
 public:
  WebRequest() = default;
  WebRequest(std::shared_ptr<detail::RequestState> state, std::weak_ptr<detail::WebCore> core, TransferId id)
      : state_(std::move(state)), core_(std::move(core)), id_(id) {}
  WebRequest(WebRequest&& other) noexcept;
  WebRequest& operator=(WebRequest&& other) noexcept;
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;
  ~WebRequest() { release(); }

  // An empty handle counts as finished and failed.
  bool isDone() const { return !state_ || state_->done; }
  const WebReply& reply() const;
  // Moves the decoded picture out of a finished picture reply (empty otherwise).
  render::Image takePicture();
  // Cancels the transfer if it is still running; the handle is empty afterwards.
  void release();

  bool await_ready() const noexcept { return isDone(); }
  void await_suspend(Routine::Handle routine) const noexcept;
  void await_resume() const noexcept {}

 private:
  std::shared_ptr<detail::RequestState> state_;
  std::weak_ptr<detail::WebCore> core_;
  TransferId id_ = 0;
};

}  // namespace platform::web
