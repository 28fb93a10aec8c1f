// The panels against a server that answers what each test says.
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

// The server thread and the test share this fixture: requests are noted in a list under a lock,
// while replies are built from a record that a test may replace before its first frame.
struct PanelTest : ::testing::Test, testing_support::PromoFixture {
  LocalHttpServer http;
  std::vector<std::string> asked;  // request paths, in order (written on the server thread)
  std::mutex askedLock;
  std::string record = R"({"pakagenname":"com.vennik.sniperhill","url":"URL/large.png","iconurl":"URL/icon.png"})";

  void SetUp() override {
    auto& s = http.server();
    // Noted before the answer goes out, so a reply the game has read is always counted.
    s.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response&) {
      std::lock_guard lock(askedLock);
      asked.push_back(req.path);
      // Unhandled lets the request go on to its normal route; this hook just listens.
      return httplib::Server::HandlerResponse::Unhandled;
    });
    // Reads the record when a request comes in, not when the route is set up, so a test that
    // assigns another one after SetUp gets its own reply.
    const auto answer = [this](const httplib::Request&, httplib::Response& res) {
      std::string body = record;
      // Swaps each capital URL for the server's address. The search is case-sensitive, so the keys
      // url and iconurl are left alone, and it ends because the address does not contain the
      // marker itself.
      for (size_t at; (at = body.find("URL")) != std::string::npos;) body.replace(at, 3, http.address());
      res.set_content(body, "application/json");
    };
    s.Get(R"(/selfPromo/.*)", answer);
    s.Get(R"(/scrape/.*)", answer);
    s.Get("/large.png", [](const httplib::Request&, httplib::Response& res) {
      // The two pictures differ in width, 64 against 16, so a test can tell from the width which
      // address a panel used.
      res.set_content(testing_support::pngOf(64, 32), "image/png");
    });
    s.Get("/icon.png", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(testing_support::pngOf(16, 16), "image/png");
    });
    http.start();
    crosspromoHelper::Api = http.address();
  }
  // The server thread writes into this fixture: it ends before the fixture does.
  void TearDown() override { http.stop(); }
  // Returns a copy made under the lock, so the comparison does not race with a late request.
  std::vector<std::string> paths() {
    std::lock_guard lock(askedLock);
    return asked;
  }
};

}  // namespace

TEST_F(PanelTest, ChildrenHideAtStartAndAllShowOnTheRecordWithGrandchildrenUntouched) {
  auto* p = panel<crossPromo_pannel>();
  // One frame runs the panel's start, which hides the children, while the reply has not yet been
  // handled.
  engine.frame();
  EXPECT_EQ(kids(*p), (std::vector<bool>{false, false, false})) << "hidden at start, even those the scene had on";
  EXPECT_TRUE(p->gameObject().activeSelf()) << "the root stays active";
  ASSERT_TRUE(fetched(*p));
  EXPECT_EQ(kids(*p), (std::vector<bool>{true, true, true})) << "all shown, even the one the scene had off";
  EXPECT_FALSE(p->transform().child(2)->child(0)->gameObject().activeSelf()) << "grandchildren are not touched";
  ASSERT_TRUE(p->model);
  EXPECT_EQ(p->model->pakagenname, "com.vennik.sniperhill");
  EXPECT_EQ(pictureOf(*p)->picture().rect.width, 64) << "the large picture";
  EXPECT_EQ(pictureOf(*p)->picture().pivot, (Vec2{0, 0}));
  // The download goes on top as a separate picture, so the scene's sprite remains to be shown when
  // there is none.
  EXPECT_EQ(pictureOf(*p)->sprite(), "scene_picture") << "the scene's own sprite stays beneath";
}

TEST_F(PanelTest, EachKindAsksItsEndpointForItsPicture) {
  auto* icon = panel<crossPromo_IconAd>("Icon");
  // Waiting for each panel before making the next keeps the requests in a fixed order, which the
  // path list at the end relies on.
  ASSERT_TRUE(fetched(*icon));
  EXPECT_EQ(pictureOf(*icon)->picture().rect.width, 16) << "the icon picture";
  auto* splash = panel<crossPromo_splashAd>("Splash");
  ASSERT_TRUE(fetched(*splash));
  EXPECT_EQ(pictureOf(*splash)->picture().rect.width, 64);
  auto* banner = panel<crosspromobanner>("Banner");
  ASSERT_TRUE(fetched(*banner));
  EXPECT_EQ(kids(*banner), (std::vector<bool>{true, true, true}));
  EXPECT_FALSE(pictureOf(*banner)->picture()) << "the banner downloads no picture";
  EXPECT_EQ(paths(), (std::vector<std::string>{"/selfPromo/com.vennik.commando", "/icon.png",
                                               "/scrape/com.vennik.commando", "/large.png", "/scrape/data"}))
      << "the banner's address never holds the package";
}

TEST_F(PanelTest, OnlyTheBigPanelAndTheSplashLogTheirRequestAddress) {
  panel<crossPromo_IconAd>("Icon");
  panel<crossPromo_pannel>("Big");
  panel<crossPromo_splashAd>("Splash");
  panel<crosspromobanner>("Banner");
  // The addresses are logged when the requests start, so one frame is enough, and they appear in
  // the order the panels were made.
  engine.frame();
  EXPECT_EQ(engine.log().lines(), (std::vector<std::string>{http.address("/selfPromo/com.vennik.commando"),
                                                            http.address("/scrape/com.vennik.commando")}));
  // Lets the four fetches finish before the fixture is taken down.
  settle();
}

TEST_F(PanelTest, AReplyWithOnlyThePackageRevealsThePanelAndKeepsTheScenePicture) {
  // Missing keys must read as empty strings, and an empty picture address must end the fetch
  // without a second request.
  record = R"({"pakagenname":"com.vennik.sniperhill"})";
  auto* p = panel<crossPromo_IconAd>();
  ASSERT_TRUE(fetched(*p));
  ASSERT_TRUE(p->model);
  EXPECT_EQ(p->model->url, "");
  EXPECT_EQ(p->model->iconurl, "");
  EXPECT_EQ(kids(*p), (std::vector<bool>{true, true, true}));
  EXPECT_FALSE(pictureOf(*p)->picture());
  EXPECT_EQ(paths(), std::vector<std::string>{"/selfPromo/com.vennik.commando"}) << "an empty address is not fetched";
}

TEST_F(PanelTest, ExtraKeysAreIgnored) {
  // The bit key is part of the splash's record and is read; rating and tags are unknown to it and
  // must not make the reply fail.
  record = R"({"pakagenname":"com.vennik.sniperhill","bit":4,"rating":4.5,"tags":["war"],"url":"URL/large.png"})";
  auto* p = panel<crossPromo_splashAd>();
  ASSERT_TRUE(fetched(*p));
  ASSERT_TRUE(p->model);
  EXPECT_EQ(p->model->bit, 4);
  EXPECT_EQ(kids(*p), (std::vector<bool>{true, true, true}));
}

TEST_F(PanelTest, ClosingDuringTheFetchEndsIt) {
  auto* p = panel<crossPromo_pannel>();
  engine.frame();
  // Makes sure the close really falls in the middle of a fetch; otherwise the test would pass
  // without proving anything.
  ASSERT_TRUE(engine.scheduler().isRunning(*p, "LoadPost"));
  p->close();
  // The object goes away during this frame, and its coroutine and request must go with it.
  engine.frame();
  EXPECT_EQ(web.pendingCount(), 0u);
  EXPECT_EQ(web.transport().activeCount(), 0u);
  EXPECT_EQ(engine.world().find("Promo"), nullptr);
  // The condition is never met, so this just runs 20 frames, in which a late reply handled for the
  // destroyed panel would show.
  runUntil([] { return false; }, 20);  // whatever the server still sends finds nobody
}

// The kinds differ most without a record: the icon still logs, the big panel does nothing at all,
// and the splash and banner open nothing but still report the event. The splash reports under the
// big banner's event text.
TEST_F(PanelTest, TheClickTable) {
  const std::string store = "https://play.google.com/store/apps/details?id=com.vennik.sniperhill";
  struct Case {
    const char* kind;
    bool record;
    std::vector<std::string> log;
    std::vector<std::string> opened;
    std::vector<std::string> events;
  } cases[] = {
      {"icon", true, {"clicks"}, {store}, {}},
      {"icon", false, {"clicks"}, {}, {}},
      {"big", true, {"clickcom.vennik.sniperhill"}, {store}, {"LogEvent(activity:MainActivity, \"visit app from big banner\")"}},
      {"big", false, {}, {}, {}},
      {"splash", true, {}, {store}, {"LogEvent(activity:MainActivity, \"visit app from big banner\")"}},
      {"splash", false, {}, {}, {"LogEvent(activity:MainActivity, \"visit app from big banner\")"}},
      {"banner", true, {}, {store}, {"LogEvent(activity:MainActivity, \"visit app from banner\")"}},
      {"banner", false, {}, {}, {"LogEvent(activity:MainActivity, \"visit app from banner\")"}},
  };
  crosspromoHelper::Api.clear();  // no fetch gets in the way: records are set by hand
  for (const Case& c : cases) {
    const std::string kind = c.kind;
    Component* clicked = nullptr;
    if (kind == "icon") {
      auto* p = panel<crossPromo_IconAd>();
      if (c.record) p->model = AdMode_Icon{"com.vennik.sniperhill", "", ""};
      clicked = p;
    } else if (kind == "big") {
      auto* p = panel<crossPromo_pannel>();
      if (c.record) p->model = AdMode_Icon{"com.vennik.sniperhill", "", ""};
      clicked = p;
    } else if (kind == "splash") {
      auto* p = panel<crossPromo_splashAd>();
      if (c.record) p->model = AdModel{"com.vennik.sniperhill", "", 0};
      clicked = p;
    } else {
      auto* p = panel<crosspromobanner>();
      // The banner has a record type of its own, nested in its class and distinct from the AdModel
      // the splash uses.
      if (c.record) p->model = crosspromobanner::AdModel{"com.vennik.sniperhill", "", 0};
      clicked = p;
    }
    // The panel starts here, before the logs are cleared, so what follows comes from the click
    // alone.
    engine.frame();
    engine.log().clear();
    opened.clear();
    bridge.clear();
    // Sent by name, as the four panels are held here as plain components with no shared click
    // method.
    engine.sendMessage(clicked->gameObject(), "BannerClick");
    const std::string what = kind + (c.record ? " with a record" : " without a record");
    EXPECT_EQ(engine.log().lines(), c.log) << what;
    EXPECT_EQ(opened, c.opened) << what;
    EXPECT_EQ(bridge.described(), c.events) << what;
    EXPECT_TRUE(clicked->gameObject().activeSelf()) << what << ": a click neither closes nor hides";
    // Removes the panel before the next row builds another one under the same name.
    engine.destroy(&clicked->gameObject());
    engine.frame();
  }
}

TEST_F(PanelTest, AnEmptyPackageOpensNothingButTheEventStillGoes) {
  crosspromoHelper::Api.clear();
  auto* p = panel<crossPromo_pannel>();
  // A record that is present but empty takes the path with a record, so the log line is the word
  // click with nothing after it. Unlike a malformed name, it gives no warning.
  p->model = AdMode_Icon{};
  engine.frame();
  engine.log().clear();
  p->BannerClick();
  EXPECT_EQ(engine.log().lines(), std::vector<std::string>{"click"});
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(engine.log().warnings().empty()) << "an empty package is no fault of the server's";
  EXPECT_EQ(bridge.described(), std::vector<std::string>{"LogEvent(activity:MainActivity, \"visit app from big banner\")"});
}
