#include "platform/web/WebSystem.h"

#include <stdexcept>

#include "platform/engine/Engine.h"
#include "platform/web/PictureDecoder.h"
#include "platform/web/UrlCoding.h"
#include "platform/web/WebCore.h"

namespace platform::web {

WebSystem::WebSystem(Engine& engine, std::unique_ptr<WebTransport> transport, WebLimits limits)
    : engine_(engine), core_(std::make_shared<detail::WebCore>()) {
  core_->transport = std::move(transport);
  core_->limits = limits;
  if (VirtualClock* clock = engine_.virtualClock()) core_->pacer = clock->pacer();
  engine_.addSubsystem(this);
  engine_.provide<WebSystem>(this);
}

WebSystem::~WebSystem() {
  // Transfers still running go with the transport; their requests read as failed.
  for (auto& [id, state] : core_->pending) {
    state->reply.error = "the web layer shut down";
    state->done = true;
  }
  core_->pending.clear();
  for (auto& [id, token] : core_->waits)
    if (core_->pacer) core_->pacer->end(token);
  core_->waits.clear();
  engine_.removeSubsystem(this);
  if (engine_.service<WebSystem>() == this) engine_.provide<WebSystem>(nullptr);
}

const WebLimits& WebSystem::limits() const { return core_->limits; }
std::size_t WebSystem::pendingCount() const { return core_->pending.size(); }
WebTransport& WebSystem::transport() { return *core_->transport; }

WebRequest WebSystem::get(const std::string& address, ReplyKind kind) {
  auto state = std::make_shared<detail::RequestState>();
  state->kind = kind;
  if (!isWebAddress(address)) {
    state->reply.error = address.empty() ? "no address" : "not an http or https address: " + address;
    state->done = true;
    return WebRequest(std::move(state), core_, 0);
  }
  const TransferId id = core_->transport->start(address, core_->limits);
  core_->pending[id] = state;
  if (core_->pacer) core_->waits[id] = core_->pacer->begin();
  return WebRequest(std::move(state), core_, id);
}

void WebSystem::poll() {
  if (core_->pending.empty() && core_->transport->activeCount() == 0) return;
  for (TransferResult& result : core_->transport->poll()) {
    auto it = core_->pending.find(result.id);
    if (it == core_->pending.end()) continue;  // cancelled meanwhile
    std::shared_ptr<detail::RequestState> state = std::move(it->second);
    core_->pending.erase(it);
    core_->settle(result.id);
    WebReply& reply = state->reply;
    reply.status = result.status;
    reply.ok = result.ok;
    reply.error = std::move(result.error);
    if (reply.ok && state->kind == ReplyKind::Picture) {
      try {
        reply.picture = decodePicture(
            {reinterpret_cast<const std::uint8_t*>(result.body.data()), result.body.size()},
            core_->limits.maxPictureSide);
      } catch (const std::exception& e) {
        reply.ok = false;
        reply.error = e.what();
      }
    } else if (reply.ok) {
      reply.text = std::move(result.body);
    }
    state->done = true;
  }
}

}  // namespace platform::web
