#pragma once
// Web: GET requests whose replies come back on the main thread, as text or as a decoded
// picture. Constructing it joins the engine's frame and makes it engine.service<WebSystem>();
// once a frame (with the input) it polls its transport, which moves every transfer along
// without waiting, so a slow, silent or hostile server never holds up a frame.
//
// What it needs: the engine core, a transport (curl/ for the network, null/ for none), and
// render::Image for pictures (PNG and JPEG only).
//
// Limits: main thread only; one per engine. Only http and https addresses are fetched;
// redirects are followed up to the limit and only to http or https. Replies are held to the
// size cap while they arrive and pictures to the side cap before they are decoded; the
// connect and total time-outs end a transfer that takes too long. No caching, no retries,
// no request bodies or extra headers. Pictures are decoded on a worker thread, never in a
// frame, their compressed pixel data held to `maxPictureInflatedBytes`; a build without
// threads (the page) decodes them in bounded slices at the end of its polls instead.
//
// On the virtual clock each request in flight holds the clock to the wall clock (WallPacer):
// its reply lands at the same virtual time on any machine that answers within a frame.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine/Subsystem.h"
#include "platform/web/WebLimits.h"
#include "platform/web/WebRequest.h"
#include "platform/web/WebTransport.h"

namespace platform {
class Engine;
}

namespace platform::web {

class WebSystem final : public Subsystem {
 public:
  WebSystem(Engine& engine, std::unique_ptr<WebTransport> transport, WebLimits limits = {});
  ~WebSystem() override;
  WebSystem(const WebSystem&) = delete;
  WebSystem& operator=(const WebSystem&) = delete;

  // Starts a GET. An address that is not http(s) is not fetched: the request has already
  // failed when this returns.
  WebRequest get(const std::string& address, ReplyKind kind);

  const WebLimits& limits() const;
  std::size_t pendingCount() const;
  WebTransport& transport();

  // Where pictures are decoded: on a worker thread, or a bounded slice per poll (at most
  // kSliceUnits units, or 2 ms of the frame). The default is the worker where there are threads.
  enum class PictureDecoding { OnWorker, InSlices };
  static constexpr long kSliceUnits = 256;
  // A build without threads keeps to slices whatever it is asked.
  void setPictureDecoding(PictureDecoding where);

  // Hands finished transfers to their requests (once a frame, from the engine).
  void poll();
  void beginFrame(Engine&) override { poll(); }

 private:
  // Hands pictures decoded meanwhile to their requests.
  void landDecodedPictures();
  Engine& engine_;
  std::shared_ptr<detail::WebCore> core_;
  std::uint64_t polls_ = 0;
  PictureDecoding decoding_;
};

}  // namespace platform::web
