// The panels against a server that means harm or is broken: whatever it sends, the game goes
// on frame after frame, shows no promotion it cannot read, and opens nothing it should not.
#include <gtest/gtest.h>

#include "PromoFixture.h"
#include "crosspromo/crossPromo_IconAd.h"
#include "crosspromo/crossPromo_pannel.h"
#include "crosspromo/crossPromo_splashAd.h"
#include "crosspromo/crosspromobanner.h"
#include "support/LocalHttpServer.h"

using namespace platform;
using testing_support::LocalHttpServer;

namespace {

// Runs the promotion panels against a local HTTP server on which each kind of bad reply has its
// own base address. SetUp registers the replies; run() points the shared crosspromoHelper::Api at
// one of them, builds a panel and steps frames until its record and picture fetches are over. The
// tests then read the children's active flags, the parsed model, the opened addresses and the log.
// Since Api is shared by the panels, one run has to finish before the next changes it.
struct HostileServerTest : ::testing::Test, testing_support::PromoFixture {
  LocalHttpServer http;
  // Atomic because the picture handlers count on the server's threads while the test reads the
  // total on its own.
  std::atomic<int> pictureRequests{0};

  // Each case answers under a base address of its own: /<case>/selfPromo/..., /<case>/scrape/...
  void answer(const std::string& name, std::string body) {
    http.server().Get("/" + name + R"(/(selfPromo|scrape)/.*)",
                      [body](const httplib::Request&, httplib::Response& res) { res.set_content(body, "application/json"); });
  }
  // The same picture address goes under both keys, so a case holds whichever of the two a panel
  // reads. dump() escapes the text, so a package name with a newline in it still arrives as
  // well-formed JSON.
  static std::string recordFor(const std::string& package, const std::string& picture = "") {
    return json{{"pakagenname", package}, {"url", picture}, {"iconurl", picture}}.dump();
  }

  void SetUp() override {
    auto& s = http.server();
    s.Get(R"(/huge/(selfPromo|scrape)/.*)", [](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("application/json", [](size_t offset, httplib::DataSink& sink) {
        static const std::string block = "{\"pakagenname\":\"" + std::string(64 * 1024, 'a');
        // The offset counts the bytes already sent. A block is 16 bytes of opening text and 65536
        // letters, so the 800th, starting at byte 52376048, is the last to begin below the limit
        // of 52428800.
        if (offset >= 50u * 1024 * 1024) {
          sink.done();
          return true;
        }
        // A failed write is passed on as false, which ends the reply once the client has hung up.
        return sink.write(block.data(), block.size());
      });
    });
    http.serveSlowly(R"(/slow/(selfPromo|scrape)/.*)", recordFor("com.vennik.sniperhill"), std::chrono::milliseconds(1000));
    answer("truncated", R"({"pakagenname":"com.vennik.sni)");
    answer("array", "[" + recordFor("com.vennik.sniperhill") + "]");
    answer("wrongtype", R"({"pakagenname":["com.vennik.sniperhill"],"url":7})");
    answer("bitastext", R"({"pakagenname":"com.vennik.sniperhill","bit":"7"})");
    answer("nothing", "");
    s.Get("/huge.png", [this](const httplib::Request&, httplib::Response& res) {
      ++pictureRequests;
      // At four bytes a pixel the claimed size would need 1.6 GB, so a decoder that took the
      // header at its word would ask for that much memory.
      res.set_content(testing_support::pngHeaderClaiming(20000, 20000), "image/png");
    });
    s.Get("/notapicture.png", [this](const httplib::Request&, httplib::Response& res) {
      ++pictureRequests;
      res.set_content("<html>gotcha</html>", "image/png");
    });
    // The picture records below carry this server's own address, so they are built only once it
    // has started.
    http.start();
    answer("hugepicture", recordFor("com.vennik.sniperhill", http.address("/huge.png")));
    answer("badpicture", recordFor("com.vennik.sniperhill", http.address("/notapicture.png")));
    answer("filepicture", recordFor("com.vennik.sniperhill", "file:///etc/passwd"));
    answer("ftppicture", recordFor("com.vennik.sniperhill", "ftp://127.0.0.1/x.png"));
    for (const char* bad : {"com.vennik/../../evil", "com.vennik?id=x&y=z", "com vennik sniper", "com.vennik;rm -rf ~",
                            "com.vennik$(reboot)", "com.vennik.", "1com.vennik", "single", "com.vennik\nsniper"}) {
      // The package name itself would not survive as part of a URL path, so the case is named by
      // its position: bad0 for the first, bad8 for the last.
      const std::string name = "bad" + std::to_string(badPackages.size());
      answer(name, recordFor(bad));
      badPackages.push_back({name, bad});
    }
    // Four characters of "com." and 251 letters make 255, the longest name the last test expects
    // to be accepted.
    answer("long", recordFor("com." + std::string(251, 'a')));
  }
  std::vector<std::pair<std::string, std::string>> badPackages;

  // Runs a panel of type P against case `name`; counts the frames the fetch took.
  template <class P>
  P* run(const std::string& name, int* frames = nullptr) {
    crosspromoHelper::Api = http.address("/" + name);
    P* p = panel<P>(name);
    // The panel starts its fetch in this frame. Without it nothing would be pending yet and the
    // wait below would end at once.
    engine.frame();
    const long long before = engine.time().frameCount;
    // Both conditions are needed: between the record's arrival and the picture's request there can
    // be a moment with nothing pending while the routine still has work to do.
    EXPECT_TRUE(runUntil([&] { return web.pendingCount() == 0 && !engine.scheduler().isRunning(*p, "showbuttonimage"); }))
        << name;
    if (frames) *frames = static_cast<int>(engine.time().frameCount - before);
    return p;
  }
};

}  // namespace

TEST_F(HostileServerTest, UnreadableRepliesLeaveThePanelsHidden) {
  for (const char* name : {"huge", "truncated", "array", "wrongtype", "nothing"}) {
    auto* big = run<crossPromo_pannel>(name);
    auto* banner = run<crosspromobanner>(name);
    // The flags stand for Picture, Close and Caption in that order; the first two were on when the
    // panel was built, so the panel itself has switched them off.
    EXPECT_EQ(kids(*big), (std::vector<bool>{false, false, false})) << name;
    EXPECT_FALSE(big->model) << name;
    EXPECT_EQ(kids(*banner), (std::vector<bool>{false, false, false})) << name;
  }
  EXPECT_TRUE(opened.empty());
}

TEST_F(HostileServerTest, ANumberSentAsTextMakesTheSplashAndBannerRecordsUnreadable) {
  // "bit" is a number in the splash and banner records; the icon record has no such key.
  auto* splash = run<crossPromo_splashAd>("bitastext");
  auto* banner = run<crosspromobanner>("bitastext");
  auto* big = run<crossPromo_pannel>("bitastext");
  EXPECT_EQ(kids(*splash), (std::vector<bool>{false, false, false}));
  EXPECT_FALSE(splash->model);
  EXPECT_EQ(kids(*banner), (std::vector<bool>{false, false, false}));
  EXPECT_EQ(kids(*big), (std::vector<bool>{true, true, true})) << "an extra key is ignored";
}

TEST_F(HostileServerTest, OneByteASecondNeverHoldsUpAFrame) {
  int frames = 0;
  auto* big = run<crossPromo_pannel>("slow", &frames);
  // A fetch that blocked the game loop would finish within a frame or two, so a high frame count
  // shows that the wait was spread over frames.
  EXPECT_GT(frames, 20) << "the frames kept coming while the reply trickled in, until the time-out";
  EXPECT_EQ(kids(*big), (std::vector<bool>{false, false, false}));
  EXPECT_FALSE(big->model);
}

TEST_F(HostileServerTest, PicturesThatCannotBeShownLeaveTheScenePicture) {
  for (const char* name : {"hugepicture", "badpicture"}) {
    auto* big = run<crossPromo_pannel>(name);
    // A panel with a readable record switches on all its direct children, even the Caption that
    // the scene had switched off.
    EXPECT_EQ(kids(*big), (std::vector<bool>{true, true, true})) << name << ": the record did arrive";
    EXPECT_FALSE(pictureOf(*big)->picture()) << name;
  }
  // One request for each case shows that the pictures were really asked for and then refused, not
  // skipped.
  EXPECT_EQ(pictureRequests, 2);
}

TEST_F(HostileServerTest, PictureAddressesThatAreNotHttpAreNotFetched) {
  for (const char* name : {"filepicture", "ftppicture"}) {
    auto* icon = run<crossPromo_IconAd>(name);
    EXPECT_EQ(kids(*icon), (std::vector<bool>{true, true, true})) << name;
    EXPECT_FALSE(pictureOf(*icon)->picture()) << name;
  }
  EXPECT_EQ(web.transport().activeCount(), 0u);
}

TEST_F(HostileServerTest, PackageNamesThatAreNotIdentifiersOpenNothing) {
  for (const auto& [name, package] : badPackages) {
    auto* big = run<crossPromo_pannel>(name);
    // The name is judged at the click, not on arrival: the record is still accepted and keeps the
    // name exactly as sent.
    ASSERT_TRUE(big->model) << name;
    EXPECT_EQ(big->model->pakagenname, package);
    // Cleared after the fetch, so that the counts below belong to this one click.
    engine.log().clear();
    bridge.clear();
    big->BannerClick();
    EXPECT_TRUE(opened.empty()) << package;
    ASSERT_EQ(engine.log().warnings().size(), 1u) << package;
    EXPECT_NE(engine.log().warnings()[0].find("is not a package identifier; nothing opened"), std::string::npos);
    EXPECT_EQ(engine.log().warnings()[0].find('\n'), std::string::npos) << "the name cannot break the log line";
    EXPECT_EQ(bridge.calls().size(), 1u) << "the click is still reported";
  }
  auto* longest = run<crossPromo_pannel>("long");
  ASSERT_EQ(longest->model->pakagenname.size(), 255u);
  longest->BannerClick();
  EXPECT_EQ(opened.size(), 1u) << "255 characters is still a package identifier";
}
