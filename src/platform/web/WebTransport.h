#pragma once
// What a backend provides to move bytes: start a GET, cancel it, and hand back the finished
// ones when polled. A template for new backends is null/NullTransport.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/web/WebLimits.h"

namespace platform::web {

using TransferId = std::uint64_t;

struct TransferResult {
  TransferId id = 0;
  bool ok = false;    // a 2xx reply within the limits
  long status = 0;    // HTTP status of the last reply, 0 when none came
  std::string error;  // why not, when !ok
  std::string body;   // at most the limit's bytes
};

class WebTransport {
 public:
  virtual ~WebTransport() = default;
  // Starts a GET of `url` (already checked to be http or https) under `limits`.
  virtual TransferId start(const std::string& url, const WebLimits& limits) = 0;
  // Drops a transfer; nothing is reported for it afterwards. Unknown ids are ignored.
  virtual void cancel(TransferId id) = 0;
  // Moves every transfer forward as far as it can go without waiting, and returns the ones
  // that have finished since the last call.
  virtual std::vector<TransferResult> poll() = 0;
  virtual std::size_t activeCount() const = 0;
  // Waits up to `milliseconds` for network activity. For tests and tools that have nothing
  // else to do; the frame never calls it.
  virtual void waitForTraffic(int milliseconds) {}
};

}  // namespace platform::web
