#pragma once
// The network through libcurl's multi interface: every poll drives all transfers without
// waiting (name look-ups run on curl's resolver threads), so the frame that polls never
// stalls on a socket.
#include <map>
#include <memory>
#include <vector>

#include "platform/web/WebTransport.h"

namespace platform::web {

class CurlTransport final : public WebTransport {
 public:
  CurlTransport();
  ~CurlTransport() override;
  CurlTransport(const CurlTransport&) = delete;
  CurlTransport& operator=(const CurlTransport&) = delete;

  TransferId start(const std::string& url, const WebLimits& limits) override;
  void cancel(TransferId id) override;
  std::vector<TransferResult> poll() override;
  std::size_t activeCount() const override { return transfers_.size(); }
  void waitForTraffic(int milliseconds) override;

 private:
  struct Transfer;
  static std::size_t collect(char* data, std::size_t size, std::size_t count, void* transfer);
  void remove(Transfer& transfer);

  void* multi_ = nullptr;  // CURLM*, kept out of this header
  std::map<TransferId, std::unique_ptr<Transfer>> transfers_;
  TransferId last_ = 0;
};

}  // namespace platform::web
