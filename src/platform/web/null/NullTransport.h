#pragma once
// The transport of a build or run with no network: every request fails on the next poll,
// as a request to an unreachable server would. Also the template for a new backend.
#include <memory>
#include <vector>

#include "platform/web/WebTransport.h"

namespace platform::web {

class NullTransport final : public WebTransport {
 public:
  TransferId start(const std::string& url, const WebLimits& limits) override;
  void cancel(TransferId id) override;
  std::vector<TransferResult> poll() override;
  std::size_t activeCount() const override { return waiting_.size(); }

 private:
  std::vector<TransferId> waiting_;
  TransferId last_ = 0;
};

}  // namespace platform::web
