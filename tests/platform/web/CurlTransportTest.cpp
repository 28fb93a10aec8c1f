// The web layer over libcurl against a server of the test's own on a loopback port.
#include <gtest/gtest.h>

#include "support/LocalHttpServer.h"
#include "support/WebFixture.h"

using namespace platform;
using testing_support::LocalHttpServer;

namespace {

// Joins the engine and web layer of WebFixture with a server on this machine, so real transfers
// run without an outside network.
struct CurlTransportTest : ::testing::Test, testing_support::WebFixture {
  LocalHttpServer http;

  // Routes are set up before the server starts. The redirecting handlers ask for http.address only
  // when a request arrives, by which time the server is running.
  CurlTransportTest() {
    auto& s = http.server();
    s.Get("/record", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"({"pakagenname":"com.a.b"})", "application/json");
    });
    s.Get("/picture.png", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(testing_support::pngOf(24, 12), "image/png");
    });
    s.Get("/missing", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
    // /hop1 to /hop2 to /record makes two redirects, exactly the number allowed.
    s.Get("/hop1", [this](const httplib::Request&, httplib::Response& res) { res.set_redirect(http.address("/hop2")); });
    s.Get("/hop2", [this](const httplib::Request&, httplib::Response& res) { res.set_redirect(http.address("/record")); });
    s.Get("/loop", [this](const httplib::Request&, httplib::Response& res) { res.set_redirect(http.address("/loop")); });
    s.Get("/to-file", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/passwd"); });
    // One byte over the limit, with the length known in advance, so the reply can be refused from
    // its header.
    s.Get("/big-known", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(testing_support::quickLimits().maxReplyBytes + 1, 'x'), "text/plain");
    });
    s.Get("/big-streamed", [](const httplib::Request&, httplib::Response& res) {
      // 50 MB without a length given up front: the cap must hold while the bytes arrive.
      res.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
        // 800 of these 64 KB blocks make up the 50 MB. A failed write returns false, which ends
        // the sending once the client has hung up.
        static const std::string block(64 * 1024, 'x');
        if (offset >= 50u * 1024 * 1024) {
          sink.done();
          return true;
        }
        return sink.write(block.data(), block.size());
      });
    });
    // The time-out test needs this to take longer than the limits in use allow.
    http.serveSlowly("/slow", R"({"pakagenname":"com.a.b"})", std::chrono::milliseconds(1000));
    http.start();
  }

  // Runs engine frames until the request is done. The check is EXPECT because ASSERT cannot be
  // used in a function that returns a value, so after a failure the request returned may still be
  // unfinished.
  web::WebRequest fetch(const std::string& path, web::ReplyKind kind = web::ReplyKind::Text) {
    web::WebRequest request = web.get(http.address(path), kind);
    EXPECT_TRUE(runUntil([&] { return request.isDone(); })) << path << " never finished";
    return request;
  }
};

}  // namespace

TEST_F(CurlTransportTest, TextAndPictureReplies) {
  web::WebRequest text = fetch("/record");
  EXPECT_TRUE(text.reply().ok) << text.reply().error;
  EXPECT_EQ(text.reply().status, 200);
  EXPECT_EQ(text.reply().text, R"({"pakagenname":"com.a.b"})");

  web::WebRequest picture = fetch("/picture.png", web::ReplyKind::Picture);
  EXPECT_TRUE(picture.reply().ok) << picture.reply().error;
  EXPECT_EQ(picture.reply().picture.width(), 24);
  EXPECT_EQ(picture.reply().picture.height(), 12);
}

// Errors are compared in full. Those for /loop and /to-file are libcurl's own words, so a libcurl
// that phrases them differently fails here.
TEST_F(CurlTransportTest, FailuresSayWhyAndCarryNoBody) {
  struct Case {
    const char* path;
    const char* error;
  } cases[] = {
      {"/missing", "HTTP status 404"},
      {"/loop", "Maximum (2) redirects followed"},
      {"/to-file", "Protocol \"file\" not supported or disabled in libcurl"},
      {"/big-known", "the reply is larger than 262144 bytes"},
      {"/big-streamed", "the reply is larger than 262144 bytes"},
  };
  for (const Case& c : cases) {
    web::WebRequest r = fetch(c.path);
    EXPECT_FALSE(r.reply().ok) << c.path;
    EXPECT_EQ(r.reply().error, c.error) << c.path;
    EXPECT_TRUE(r.reply().text.empty()) << c.path;
  }
  // The counterpart to /loop: a chain of two must still arrive, so the limit is not one too
  // strict.
  web::WebRequest redirected = fetch("/hop1");
  EXPECT_TRUE(redirected.reply().ok) << "two redirects are within the limit: " << redirected.reply().error;
}

TEST_F(CurlTransportTest, ASlowServerRunsIntoTheTimeOutWhileFramesGoOn) {
  web::WebRequest r = web.get(http.address("/slow"), web::ReplyKind::Text);
  const long long before = engine.time().frameCount;
  int frames = 0;
  // Expected to give up: 50 frames pass and the reply is still outstanding. A transfer that
  // blocked the frame loop would be finished, or timed out, by the end of them.
  EXPECT_FALSE(runUntil([&] { return r.isDone(); }, 50, &frames));
  EXPECT_EQ(engine.time().frameCount - before, 50) << "every frame ran while the reply trickled in";
  ASSERT_TRUE(runUntil([&] { return r.isDone(); }));
  EXPECT_FALSE(r.reply().ok);
  // The first letter is left out so that both "Timed out" and "timed out" match.
  EXPECT_NE(r.reply().error.find("imed out"), std::string::npos) << r.reply().error;
}

// Starting and stopping a server yields a port that was just free, so the connection finds no
// listener. The address has to be taken while the server is still running.
TEST_F(CurlTransportTest, NobodyListeningFailsQuickly) {
  LocalHttpServer closed;
  closed.start();
  const std::string address = closed.address("/record");
  closed.stop();
  web::WebRequest r = web.get(address, web::ReplyKind::Text);
  ASSERT_TRUE(runUntil([&] { return r.isDone(); }));
  EXPECT_FALSE(r.reply().ok);
  // No HTTP reply arrived, so there is no status to report.
  EXPECT_EQ(r.reply().status, 0);
}

TEST_F(CurlTransportTest, ReleasingARequestMidTransferDropsIt) {
  web::WebRequest r = web.get(http.address("/slow"), web::ReplyKind::Text);
  // The condition is never met, so this simply runs 5 frames to get the transfer going.
  runUntil([] { return false; }, 5);
  EXPECT_EQ(web.transport().activeCount(), 1u);
  // Both counts must drop at once, with no frame in between to clean up.
  r.release();
  EXPECT_EQ(web.transport().activeCount(), 0u);
  EXPECT_EQ(web.pendingCount(), 0u);
}
