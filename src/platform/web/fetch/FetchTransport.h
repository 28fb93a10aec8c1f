#pragma once
// The network in the browser, through emscripten's fetch (the page's XMLHttpRequest): the
// browser moves the bytes between frames and its callbacks only note the outcome; poll()
// hands the finished transfers back at the frame's boundary, as the curl transport does. A
// transfer cancelled, or still running when the transport goes, has its browser request stopped
// there and then: nothing of it calls back later.
//
// Limits as the browser allows: the total time-out and the largest reply are ours (a reply
// that says or turns out to be larger fails); the browser follows redirects itself, at most
// to http or https addresses, without telling how many, and it has no separate connect
// time-out (the total one bounds it).
#include <map>
#include <memory>
#include <vector>

#include "platform/web/WebTransport.h"

namespace platform::web {

class FetchTransport final : public WebTransport {
 public:
  FetchTransport();
  ~FetchTransport() override;
  FetchTransport(const FetchTransport&) = delete;
  FetchTransport& operator=(const FetchTransport&) = delete;

  TransferId start(const std::string& url, const WebLimits& limits) override;
  void cancel(TransferId id) override;
  std::vector<TransferResult> poll() override;
  std::size_t activeCount() const override { return transfers_.size(); }

  struct Transfer;

 private:
  std::map<TransferId, std::unique_ptr<Transfer>> transfers_;
  TransferId last_ = 0;
};

}  // namespace platform::web
