#pragma once
// The state a WebSystem shares with its requests, so that a request outliving its system
// (or the other way round) is harmless.
#include <future>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Image.h"

#include "platform/engine/Clock.h"

#include "platform/web/PictureDecoder.h"
#include "platform/web/WebLimits.h"
#include "platform/web/WebRequest.h"
#include "platform/web/WebTransport.h"

namespace platform::web::detail {

struct WebCore {
  std::unique_ptr<WebTransport> transport;
  WebLimits limits;
  std::map<TransferId, std::shared_ptr<RequestState>> pending;
  // On the virtual clock: the wait each request in flight holds open, so that frames keep to
  // the wall clock until its reply lands (see WallPacer).
  std::shared_ptr<WallPacer> pacer;
  std::map<TransferId, WallPacer::Token> waits;
  // Pictures being decoded away from the frame, by the transfer that brought them.
  struct Decoded {
    render::Image picture;
    std::string error;
  };
  struct Decoding {
    std::shared_ptr<RequestState> state;
    std::future<Decoded> result;            // on a worker
    std::unique_ptr<PictureDecodeJob> job;  // or in slices, in the frames (no threads)
    std::uint64_t startedAt = 0;            // the poll that started it
  };
  std::map<TransferId, Decoding> decoding;
  std::vector<std::future<Decoded>> abandoned;  // cancelled mid-decode: dropped once done

  ~WebCore() {
    for (auto& [id, d] : decoding)
      if (d.result.valid()) d.result.wait();  // a decode is bounded by the limits
    for (auto& f : abandoned) f.wait();
  }

  void settle(TransferId id) {
    auto it = waits.find(id);
    if (it == waits.end()) return;
    if (pacer) pacer->end(it->second);
    waits.erase(it);
  }
  void cancel(TransferId id) {
    if (pending.erase(id)) transport->cancel(id);
    if (auto d = decoding.find(id); d != decoding.end()) {
      if (d->second.result.valid()) abandoned.push_back(std::move(d->second.result));
      decoding.erase(d);
    }
    settle(id);
  }
};

}  // namespace platform::web::detail
