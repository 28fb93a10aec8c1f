// The fetch transport in the page, against the replies tools/web/fetch.test.js serves from the
// page's own origin (argv[1]). Between frames a test sleeps a little, which hands the browser
// its turn to move the requests; the transport is polled once a frame, as the game polls it.
#include <emscripten.h>
#include <emscripten/fetch.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/web/fetch/FetchTransport.h"

using platform::web::FetchTransport;
using platform::web::TransferId;
using platform::web::TransferResult;
using platform::web::WebLimits;

namespace {

std::string origin;

WebLimits quickLimits() {
  WebLimits l;
  l.totalTimeoutSeconds = 3;
  l.maxReplyBytes = 256 * 1024;
  return l;
}

// One frame: the browser's turn, then a poll.
std::vector<TransferResult> frame(FetchTransport& transport) {
  emscripten_sleep(10);
  return transport.poll();
}

// Frames until `id` finishes (its result) or about `seconds` have gone by (nothing).
std::optional<TransferResult> waitFor(FetchTransport& transport, TransferId id, double seconds = 5) {
  for (double waited = 0; waited < seconds; waited += 0.01)
    for (TransferResult& r : frame(transport))
      if (r.id == id) return std::move(r);
  return std::nullopt;
}

std::string get(FetchTransport& transport, const std::string& path, const WebLimits& limits = quickLimits()) {
  const auto r = waitFor(transport, transport.start(origin + path, limits));
  if (!r) return "(no reply)";
  return r->ok ? r->body : r->error;
}

// What the server saw of the slow request tagged `tag`: "pending", "aborted" or "answered".
std::string seen(const std::string& tag) {
  FetchTransport probe;
  return get(probe, "/seen?tag=" + tag);
}

bool waitUntilSeen(const std::string& tag, const std::string& state) {
  for (int i = 0; i < 100; ++i) {
    if (seen(tag) == state) return true;
    emscripten_sleep(20);
  }
  return false;
}

}  // namespace

TEST(FetchTransportTest, RepliesAndFailures) {
  struct Case {
    const char* path;
    bool ok;
    long status;       // -1: either (a reply found too large early or late)
    const char* text;  // the body, or the error
  } cases[] = {
      {"/record", true, 200, R"({"pakagenname":"com.a.b"})"},
      {"/hop", true, 200, R"({"pakagenname":"com.a.b"})"},
      {"/missing", false, 404, "HTTP 404"},
      {"/big-known", false, -1, "the reply is larger than 262144 bytes"},
      {"/big-streamed", false, -1, "the reply is larger than 262144 bytes"},
  };
  FetchTransport transport;
  for (const Case& c : cases) {
    const auto r = waitFor(transport, transport.start(origin + c.path, quickLimits()));
    ASSERT_TRUE(r) << c.path << " never finished";
    EXPECT_EQ(r->ok, c.ok) << c.path;
    if (c.status >= 0) EXPECT_EQ(r->status, c.status) << c.path;
    EXPECT_EQ(c.ok ? r->body : r->error, c.text) << c.path;
    if (!c.ok) EXPECT_TRUE(r->body.empty()) << c.path;
  }
  EXPECT_EQ(transport.activeCount(), 0u);
}

TEST(FetchTransportTest, ASlowServerRunsIntoTheTimeOut) {
  FetchTransport transport;
  WebLimits limits = quickLimits();
  limits.totalTimeoutSeconds = 0.2;
  const auto r = waitFor(transport, transport.start(origin + "/slow?tag=timeout", limits));
  ASSERT_TRUE(r);
  EXPECT_FALSE(r->ok);
  EXPECT_EQ(r->status, 0);
  EXPECT_EQ(r->error, "no reply (network error, time-out or a refused cross-origin request)");
}

TEST(FetchTransportTest, AnAddressTheBrowserCannotOpenFailsWithoutARequest) {
  FetchTransport transport;
  const auto r = waitFor(transport, transport.start("http://[not-a-host/", quickLimits()));
  ASSERT_TRUE(r);
  EXPECT_FALSE(r->ok);
  EXPECT_EQ(r->error, "the browser cannot open the address http://[not-a-host/");
}

// A cancelled transfer reports nothing, and the browser's request behind it stops: at once
// (before the server has it) or while the server holds it.
TEST(FetchTransportTest, ACancelledTransferReportsNothingAndItsRequestStops) {
  for (const bool reachedServer : {false, true}) {
    SCOPED_TRACE(reachedServer ? "cancelled while the server holds it" : "cancelled at once");
    const std::string tag = reachedServer ? "cancel-held" : "cancel-at-once";
    FetchTransport transport;
    const TransferId id = transport.start(origin + "/slow?tag=" + tag, quickLimits());
    if (reachedServer) ASSERT_TRUE(waitUntilSeen(tag, "pending"));
    transport.cancel(id);
    EXPECT_EQ(transport.activeCount(), 0u);
    // Past the time the server takes to answer: nothing comes back.
    for (int i = 0; i < 120; ++i) EXPECT_TRUE(frame(transport).empty());
    if (reachedServer) EXPECT_EQ(seen(tag), "aborted");
    else EXPECT_NE(seen(tag), "answered");
  }
}

// A transport that goes (the game shutting down) with transfers running: the browser's
// requests stop and nothing of theirs writes into memory the program has since reused.
TEST(FetchTransportTest, ATransportThatGoesWithTransfersRunningLeavesNothingBehind) {
  {
    FetchTransport transport;
    transport.start(origin + "/slow?tag=closed-at-once", quickLimits());
    transport.start(origin + "/slow?tag=closed-held", quickLimits());
    ASSERT_TRUE(waitUntilSeen("closed-held", "pending"));
  }
  // The freed fetches' memory, taken again and marked.
  std::vector<std::unique_ptr<unsigned char[]>> reused;
  for (int i = 0; i < 64; ++i) {
    reused.emplace_back(new unsigned char[sizeof(emscripten_fetch_t)]);
    std::memset(reused.back().get(), 0x5a, sizeof(emscripten_fetch_t));
  }
  FetchTransport other;
  for (int i = 0; i < 120; ++i) EXPECT_TRUE(frame(other).empty());
  for (const auto& block : reused)
    for (std::size_t b = 0; b < sizeof(emscripten_fetch_t); ++b) ASSERT_EQ(block[b], 0x5a) << "byte " << b;
  EXPECT_EQ(seen("closed-held"), "aborted");
  EXPECT_NE(seen("closed-at-once"), "answered");
}

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: fetch_transport_test ORIGIN (the page's origin)\n");
    return 2;
  }
  origin = argv[1];
  const int status = RUN_ALL_TESTS();
  // Read by the page's driver (main's return goes unreported after a sleep has unwound it).
  std::printf("exit %d\n", status);
  std::fflush(stdout);
  return status;
}
