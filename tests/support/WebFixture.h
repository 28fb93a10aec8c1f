#pragma once
// An engine with a web layer on the real network stack (libcurl), and helpers that run
// frames until something has happened, with a bound on the frames so a test cannot hang.
// Between frames the test (never the frame) may wait a little for network traffic.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/render/Image.h"
#include "platform/web/WebSystem.h"
#include "platform/web/curl/CurlTransport.h"

namespace testing_support {

inline platform::web::WebLimits quickLimits() {
  platform::web::WebLimits l;
  l.connectTimeoutSeconds = 2;
  l.totalTimeoutSeconds = 1.5;
  l.maxReplyBytes = 256 * 1024;  // the shipped pictures fit
  l.maxPictureSide = 1024;
  l.maxRedirects = 2;
  return l;
}

struct WebFixture {
  platform::Engine engine;
  platform::web::WebSystem web{engine, std::make_unique<platform::web::CurlTransport>(), quickLimits()};

  // Frames until `done` holds (true) or `maxFrames` have run (false); counts the frames run.
  bool runUntil(const std::function<bool()>& done, int maxFrames = 4000, int* framesRun = nullptr) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) {
        if (framesRun) *framesRun = i;
        return true;
      }
      engine.frame();
      web.transport().waitForTraffic(2);
    }
    if (framesRun) *framesRun = maxFrames;
    return done();
  }
  // Frames until no request is left in flight.
  bool settle(int maxFrames = 4000) {
    return runUntil([this] { return web.pendingCount() == 0; }, maxFrames);
  }
};

inline std::string pngOf(int width, int height, glm::u8vec4 fill = {200, 40, 40, 255}) {
  const auto bytes = platform::render::Image(width, height, fill).encodePng();
  return {bytes.begin(), bytes.end()};
}

// A PNG signature and a header chunk that claims `width` x `height`, and nothing after it:
// what a picture too large to decode looks like to whoever reads only its header.
inline std::string pngHeaderClaiming(std::uint32_t width, std::uint32_t height) {
  auto crc32 = [](const std::string& data) {
    std::uint32_t c = 0xffffffffu;
    for (unsigned char b : data) {
      c ^= b;
      for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
    }
    return c ^ 0xffffffffu;
  };
  auto be32 = [](std::uint32_t v) {
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
  };
  const std::string chunk = "IHDR" + be32(width) + be32(height) + std::string("\x08\x06\x00\x00\x00", 5);
  return std::string("\x89PNG\r\n\x1a\n", 8) + be32(13) + chunk + be32(crc32(chunk));
}

}  // namespace testing_support
