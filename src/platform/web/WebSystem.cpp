#include "platform/web/WebSystem.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <stdexcept>

#include "platform/engine/Engine.h"
#include "platform/web/PictureDecoder.h"
#include "platform/web/UrlCoding.h"
#include "platform/web/WebCore.h"

namespace platform::web {

namespace {
// The page's build has no threads: its pictures are decoded in slices inside the frames.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr WebSystem::PictureDecoding kPlatformDecoding = WebSystem::PictureDecoding::InSlices;
#else
constexpr WebSystem::PictureDecoding kPlatformDecoding = WebSystem::PictureDecoding::OnWorker;
#endif
constexpr auto kSliceTime = std::chrono::milliseconds(2);
}  // namespace

WebSystem::WebSystem(Engine& engine, std::unique_ptr<WebTransport> transport, WebLimits limits)
    : engine_(engine), core_(std::make_shared<detail::WebCore>()), decoding_(kPlatformDecoding) {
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

void WebSystem::setPictureDecoding(PictureDecoding where) {
  if (kPlatformDecoding == PictureDecoding::OnWorker) decoding_ = where;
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
  ++polls_;
  if (core_->pending.empty() && core_->transport->activeCount() == 0 && core_->decoding.empty() &&
      core_->abandoned.empty())
    return;
  for (TransferResult& result : core_->transport->poll()) {
    auto it = core_->pending.find(result.id);
    if (it == core_->pending.end()) continue;  // cancelled meanwhile
    std::shared_ptr<detail::RequestState> state = std::move(it->second);
    core_->pending.erase(it);
    WebReply& reply = state->reply;
    reply.status = result.status;
    reply.ok = result.ok;
    reply.error = std::move(result.error);
    if (reply.ok && state->kind == ReplyKind::Picture) {
      // Decoded away from the frame, or in slices of it; the request (and its hold on the
      // clock) lasts until then.
      PictureLimits limits;
      limits.maxSide = core_->limits.maxPictureSide;
      limits.maxInflatedBytes = core_->limits.maxPictureInflatedBytes;
      detail::WebCore::Decoding& d = core_->decoding[result.id];
      d.state = std::move(state);
      d.startedAt = polls_;
      if (decoding_ == PictureDecoding::InSlices) {
        d.job = std::make_unique<PictureDecodeJob>(std::move(result.body), limits);
        continue;
      }
      auto decode = [body = std::move(result.body), limits]() -> detail::WebCore::Decoded {
        try {
          return {decodePicture({reinterpret_cast<const std::uint8_t*>(body.data()), body.size()}, limits), {}};
        } catch (const std::exception& e) {
          return {render::Image(), e.what()};
        }
      };
      d.result = std::async(std::launch::async, std::move(decode));
      continue;
    }
    core_->settle(result.id);
    if (reply.ok) reply.text = std::move(result.body);
    state->done = true;
  }
  landDecodedPictures();
}

void WebSystem::landDecodedPictures() {
  std::erase_if(core_->abandoned, [](std::future<detail::WebCore::Decoded>& f) {
    return f.wait_for(std::chrono::seconds(0)) != std::future_status::timeout;
  });
  // On the virtual clock a picture lands in the poll after the one that found it fetched,
  // whatever the machine: the decode had a frame to itself on the worker and, bounded by the
  // limits, is waited for if it needs longer (the request holds the clock to the wall clock
  // meanwhile). On the wall clock (a window) a frame never waits: the picture lands in the
  // first poll that finds its decode done.
  //
  // In slices, each poll spends a bounded piece of the frame on the pictures in turn; on the
  // virtual clock a picture's last slices are all taken in the poll after the one that found
  // it, so it lands when it would have from the worker.
  const bool virtualClock = core_->pacer != nullptr;
  const auto sliceEnds = std::chrono::steady_clock::now() + kSliceTime;
  long units = kSliceUnits;
  for (auto it = core_->decoding.begin(); it != core_->decoding.end();) {
    auto& [id, d] = *it;
    bool ready = false;
    if (d.job) {
      if (virtualClock && d.startedAt != polls_) d.job->step(std::numeric_limits<long>::max());
      constexpr long kPiece = 16;
      while (!d.job->done() && units > 0 && std::chrono::steady_clock::now() < sliceEnds) {
        d.job->step(std::min(units, kPiece));
        units -= kPiece;
      }
      ready = d.job->done() && (!virtualClock || d.startedAt != polls_);
    } else {
      ready = virtualClock ? d.startedAt != polls_
                           : d.result.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    }
    if (!ready) {
      ++it;
      continue;
    }
    detail::WebCore::Decoded decoded;
    if (d.job) {
      decoded.error = d.job->error();
      if (decoded.error.empty()) decoded.picture = d.job->takePicture();
    } else {
      decoded = d.result.get();
    }
    WebReply& reply = d.state->reply;
    if (decoded.error.empty()) {
      reply.picture = std::move(decoded.picture);
    } else {
      reply.ok = false;
      reply.error = std::move(decoded.error);
    }
    d.state->done = true;
    const TransferId done = id;
    it = core_->decoding.erase(it);
    core_->settle(done);
  }
}

}  // namespace platform::web
