/*
 * Numbers requests from 1 and keeps their ids until the next poll, which reports them as failed;
 * an id cancelled before then is dropped unreported.
 */
#include "platform/web/null/NullTransport.h"

#include <algorithm>

namespace platform::web {

TransferId NullTransport::start(const std::string&, const WebLimits&) {
  waiting_.push_back(++last_);
  return last_;
}

void NullTransport::cancel(TransferId id) { std::erase(waiting_, id); }

std::vector<TransferResult> NullTransport::poll() {
  std::vector<TransferResult> out;
  for (TransferId id : waiting_) out.push_back({id, false, 0, "no network in this build", {}});
  waiting_.clear();
  return out;
}

}  // namespace platform::web
