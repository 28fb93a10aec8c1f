#pragma once
// The state a WebSystem shares with its requests, so that a request outliving its system
// (or the other way round) is harmless.
#include <map>
#include <memory>

#include "platform/web/WebLimits.h"
#include "platform/web/WebRequest.h"
#include "platform/web/WebTransport.h"

namespace platform::web::detail {

struct WebCore {
  std::unique_ptr<WebTransport> transport;
  WebLimits limits;
  std::map<TransferId, std::shared_ptr<RequestState>> pending;

  void cancel(TransferId id) {
    if (pending.erase(id)) transport->cancel(id);
  }
};

}  // namespace platform::web::detail
