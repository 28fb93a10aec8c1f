#pragma once
// The state a WebSystem shares with its requests, so that a request outliving its system
// (or the other way round) is harmless.
#include <map>
#include <memory>

#include "platform/engine/Clock.h"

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

  void settle(TransferId id) {
    auto it = waits.find(id);
    if (it == waits.end()) return;
    if (pacer) pacer->end(it->second);
    waits.erase(it);
  }
  void cancel(TransferId id) {
    if (pending.erase(id)) transport->cancel(id);
    settle(id);
  }
};

}  // namespace platform::web::detail
