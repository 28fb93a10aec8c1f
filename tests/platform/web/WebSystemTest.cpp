// The web layer's own rules, over a transport the test drives by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "platform/engine/Engine.h"
#include "platform/web/WebSystem.h"
#include "support/WebFixture.h"

using namespace platform;

namespace {

// Starts nothing real: it notes what the web layer asks for and replies only when a test calls
// finish.
class ScriptedTransport final : public web::WebTransport {
 public:
  std::vector<std::string> started;
  std::vector<web::TransferId> cancelled;
  std::vector<web::TransferResult> finishing;  // handed back on the next poll

  web::TransferId start(const std::string& url, const web::WebLimits&) override {
    started.push_back(url);
    // Ids count up from 1 in the order of starting, which is why tests can finish transfer 1 or 2
    // without asking for the id.
    return started.size();
  }
  void cancel(web::TransferId id) override { cancelled.push_back(id); }
  // Hands over the queued results and leaves the queue empty, so each is delivered once.
  std::vector<web::TransferResult> poll() override { return std::exchange(finishing, {}); }
  std::size_t activeCount() const override { return started.size() - cancelled.size(); }
  // Only queues the result; the web layer sees it at its next poll. A failed transfer gets status
  // 0 and the error "refused".
  void finish(web::TransferId id, std::string body, bool ok = true) {
    finishing.push_back({id, ok, ok ? 200 : 0, ok ? "" : "refused", std::move(body)});
  }
};

// Fetches one address in a routine and notes what came back.
class Fetcher : public Component {
 public:
  std::string address;
  web::ReplyKind kind = web::ReplyKind::Text;
  std::vector<std::string> seen;
  int pictureWidth = 0;

  void start() override { startRoutine(Fetch(), "Fetch"); }
  Routine Fetch() {
    // The request is a local of the coroutine, so it lives exactly as long as the routine does.
    web::WebRequest request = engine().service<web::WebSystem>()->get(address, kind);
    co_await request;
    seen.push_back(request.reply().ok ? "ok:" + request.reply().text : "failed:" + request.reply().error);
    pictureWidth = request.reply().picture.width();
  }
};

// On the virtual clock (headless runs, scripts) or on the wall clock (a window).
template <bool kVirtualClock>
struct WebOn : ::testing::Test {
  static EngineConfig clock() {
    EngineConfig config;
    config.virtualClock = kVirtualClock;
    return config;
  }
  Engine engine{clock()};
  ScriptedTransport* transport = new ScriptedTransport;
  web::WebSystem web{engine, std::unique_ptr<web::WebTransport>(transport), testing_support::quickLimits()};

  Fetcher* fetcher(const std::string& address, web::ReplyKind kind = web::ReplyKind::Text) {
    // Address and kind are filled in after the component is added, which works because start()
    // only reads them in a later frame.
    auto* f = engine.createObject("Fetcher")->addComponent<Fetcher>();
    f->address = address;
    f->kind = kind;
    return f;
  }
};
using WebSystemTest = WebOn<true>;
using WebSystemWallClock = WebOn<false>;

}  // namespace

TEST_F(WebSystemTest, TheRoutineResumesOnTheFrameThatPollsTheReply) {
  Fetcher* f = fetcher("http://127.0.0.1:1/a");
  engine.runFrames(3);
  EXPECT_TRUE(f->seen.empty());
  // Nothing resumes yet. The next frame polls, completes the request and resumes the routine, all
  // within that one frame.
  transport->finish(1, R"({"a":1})");
  engine.frame();
  EXPECT_EQ(f->seen, std::vector<std::string>{R"(ok:{"a":1})"});
  EXPECT_EQ(web.pendingCount(), 0u);
}

TEST_F(WebSystemTest, AddressesThatAreNotHttpFailAtOnceWithoutReachingTheTransport) {
  Fetcher* empty = fetcher("");
  Fetcher* file = fetcher("file:///etc/passwd");
  engine.frame();
  EXPECT_EQ(empty->seen, std::vector<std::string>{"failed:no address"});
  EXPECT_EQ(file->seen, std::vector<std::string>{"failed:not an http or https address: file:///etc/passwd"});
  // The check comes before any transfer, so a file address never gets as far as libcurl would.
  EXPECT_TRUE(transport->started.empty());
}

TEST_F(WebSystemTest, DestroyingTheOwnerCancelsTheTransferAndNothingRunsAfter) {
  Fetcher* f = fetcher("http://127.0.0.1:1/a");
  // Lets the routine start its transfer; without this frame there would be nothing to cancel.
  engine.frame();
  engine.destroy(&f->gameObject());
  engine.frame();
  EXPECT_EQ(transport->cancelled, std::vector<web::TransferId>{1});
  transport->finish(1, "late");
  engine.runFrames(2);  // the late reply finds nobody; nothing resumes, nothing crashes
  EXPECT_EQ(web.pendingCount(), 0u);
}

TEST_F(WebSystemTest, UnloadingTheSceneCancelsItsTransfers) {
  fetcher("http://127.0.0.1:1/a");
  fetcher("http://127.0.0.1:1/b");
  engine.frame();
  engine.unloadScene();
  engine.frame();
  // Which transfer is cancelled first does not matter here, only that both are.
  std::sort(transport->cancelled.begin(), transport->cancelled.end());
  EXPECT_EQ(transport->cancelled, (std::vector<web::TransferId>{1, 2}));
}

TEST_F(WebSystemTest, PictureRepliesAreDecodedWithinTheSideLimit) {
  Fetcher* small = fetcher("http://127.0.0.1:1/small.png", web::ReplyKind::Picture);
  Fetcher* huge = fetcher("http://127.0.0.1:1/huge.png", web::ReplyKind::Picture);
  Fetcher* wide = fetcher("http://127.0.0.1:1/wide.png", web::ReplyKind::Picture);
  engine.frame();
  transport->finish(1, testing_support::pngOf(16, 8));
  transport->finish(2, testing_support::pngHeaderClaiming(20000, 20000));
  transport->finish(3, testing_support::pngOf(testing_support::quickLimits().maxPictureSide + 1, 1));
  engine.frame();
  // Decoded on a worker meanwhile, a picture lands in the next frame, on every machine.
  EXPECT_TRUE(small->seen.empty());
  engine.frame();
  EXPECT_EQ(small->pictureWidth, 16);
  ASSERT_EQ(huge->seen.size(), 1u);
  EXPECT_EQ(huge->seen[0].rfind("failed:", 0), 0u) << huge->seen[0];
  EXPECT_EQ(huge->pictureWidth, 0);
  ASSERT_EQ(wide->seen.size(), 1u);
  EXPECT_EQ(wide->seen[0].rfind("failed:", 0), 0u) << wide->seen[0];
}

// In a window, on the wall clock, frames do not wait for a decode; the picture still lands,
// whole, in a frame that finds it done.
TEST_F(WebSystemWallClock, APictureLandsWithItsPixelsInTheFrameThatFindsItDecoded) {
  Fetcher* f = fetcher("http://127.0.0.1:1/small.png", web::ReplyKind::Picture);
  engine.frame();
  transport->finish(1, testing_support::pngOf(16, 8));
  int frames = 0;
  while (f->seen.empty() && frames < 100000) {
    engine.frame();
    ++frames;
    std::this_thread::yield();
  }
  ASSERT_EQ(f->seen.size(), 1u);
  EXPECT_EQ(f->pictureWidth, 16);
}

// Without threads (the page) pictures are decoded in slices of the polls: on the virtual
// clock they land exactly when the worker's would, refusals included.
TEST_F(WebSystemTest, PicturesDecodedInSlicesLandInTheSameFrameAsFromTheWorker) {
  web.setPictureDecoding(web::WebSystem::PictureDecoding::InSlices);
  Fetcher* big = fetcher("http://127.0.0.1:1/big.png", web::ReplyKind::Picture);
  Fetcher* huge = fetcher("http://127.0.0.1:1/huge.png", web::ReplyKind::Picture);
  Fetcher* notAPicture = fetcher("http://127.0.0.1:1/page.html", web::ReplyKind::Picture);
  engine.frame();
  transport->finish(1, testing_support::pngOf(1000, 900));  // more rows than one slice
  transport->finish(2, testing_support::pngHeaderClaiming(20000, 20000));
  transport->finish(3, "<html>");
  engine.frame();
  EXPECT_TRUE(big->seen.empty());
  EXPECT_TRUE(huge->seen.empty());
  engine.frame();
  ASSERT_EQ(big->seen.size(), 1u);
  EXPECT_EQ(big->seen[0], "ok:");
  EXPECT_EQ(big->pictureWidth, 1000);
  ASSERT_EQ(huge->seen.size(), 1u);
  EXPECT_EQ(huge->seen[0].rfind("failed:cannot decode a PNG picture", 0), 0u) << huge->seen[0];
  ASSERT_EQ(notAPicture->seen.size(), 1u);
  EXPECT_EQ(notAPicture->seen[0], "failed:the picture is neither PNG nor JPEG");
  EXPECT_EQ(web.pendingCount(), 0u);
}

// On the wall clock each poll takes a bounded slice: a large picture takes several frames
// and lands whole; one cancelled half-way is simply dropped.
TEST_F(WebSystemWallClock, APictureInSlicesTakesSeveralFramesAndLandsWhole) {
  web.setPictureDecoding(web::WebSystem::PictureDecoding::InSlices);
  Fetcher* f = fetcher("http://127.0.0.1:1/big.png", web::ReplyKind::Picture);
  GameObject& leaving = fetcher("http://127.0.0.1:1/other.png", web::ReplyKind::Picture)->gameObject();
  engine.frame();
  const int rows = static_cast<int>(4 * web::WebSystem::kSliceUnits);
  transport->finish(1, testing_support::pngOf(64, rows));
  transport->finish(2, testing_support::pngOf(64, rows));
  engine.frame();
  engine.world().destroy(leaving);
  int frames = 1;
  while (f->seen.empty() && frames < 10000) {
    engine.frame();
    ++frames;
  }
  ASSERT_EQ(f->seen.size(), 1u);
  EXPECT_EQ(f->pictureWidth, 64);
  EXPECT_GE(frames, 4) << "no more than a slice a frame";
  EXPECT_EQ(web.pendingCount(), 0u);
}

TEST_F(WebSystemTest, ARequestOutlivingItsWebLayerReadsAsFailed) {
  web::WebRequest request;
  {
    // Declared before shortLived and so destroyed after it; the request outside the block outlives
    // both.
    Engine other;
    auto* t = new ScriptedTransport;
    web::WebSystem shortLived(other, std::unique_ptr<web::WebTransport>(t));
    request = shortLived.get("http://127.0.0.1:1/a", web::ReplyKind::Text);
    EXPECT_FALSE(request.isDone());
  }
  // Done but failed, so code waiting on the request is not left waiting for a layer that no longer
  // exists.
  EXPECT_TRUE(request.isDone());
  EXPECT_FALSE(request.reply().ok);
  request.release();  // no web layer to tell: harmless
}
