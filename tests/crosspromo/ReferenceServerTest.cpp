// The panels against the shipped reference server, run in-process on a free loopback port.
#include <gtest/gtest.h>

#include <httplib.h>

#include <thread>

#include "PromoFixture.h"
#include "PromoServer.h"
#include "crosspromo/crossPromo_IconAd.h"
#include "crosspromo/crossPromo_pannel.h"
#include "crosspromo/crossPromo_splashAd.h"
#include "crosspromo/crosspromobanner.h"

using namespace platform;

namespace {

// Starts the reference server on a thread of its own and lets real panels, then a bare HTTP
// client, talk to it. SetUp binds a port, runs the server and puts its address in the shared
// crosspromoHelper::Api, which has to happen before a panel starts fetching. The panel tests step
// the engine until the fetches settle and look at the children, pictures and opened store pages.
// The client tests check the headers that let a browser page read the replies.
struct ReferenceServerTest : ::testing::Test, testing_support::PromoFixture {
  crosspromo_server::PromoServer server{crosspromo_server::PromoCatalogue::load(PROMO_GAMES_FILE)};
  std::thread serving;

  void SetUp() override {
    // Port 0 lets the system pick a free one, and bind returns the choice. Binding before the
    // thread starts means the port is known when Api is set.
    port = server.bind("127.0.0.1", 0);
    serving = std::thread([this] { server.run(); });
    // Waits in steps of a millisecond, about five seconds at most, and leaves as soon as the
    // server reports that it is running.
    for (int i = 0; i < 5000 && !server.running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    crosspromoHelper::Api = "http://127.0.0.1:" + std::to_string(port);
  }
  int port = 0;
  void TearDown() override {
    // Stopping makes run() return, and only then can the join end. The join cannot be left out:
    // destroying a thread that is still joinable terminates the program.
    server.stop();
    serving.join();
  }
};

}  // namespace

TEST_F(ReferenceServerTest, EveryPanelFillsWithAnotherGameAndOpensItsStorePage) {
  auto* icon = panel<crossPromo_IconAd>("Icon");
  auto* big = panel<crossPromo_pannel>("Big");
  auto* splash = panel<crossPromo_splashAd>("Splash");
  auto* banner = panel<crosspromobanner>("Banner");
  // The panels start their record fetches in this frame; before it there would be nothing for
  // settle() to wait for.
  engine.frame();
  ASSERT_TRUE(settle());
  engine.frame();  // the picture fetches started on the last frame
  ASSERT_TRUE(settle());

  for (Component* p : std::vector<Component*>{icon, big, splash, banner})
    EXPECT_EQ(kids(*p), (std::vector<bool>{true, true, true})) << p->gameObject().name();
  // The widths tell the two picture sizes apart: the icon panel takes the 128 pixel picture, the
  // large panel and the splash the 512 pixel one.
  EXPECT_EQ(pictureOf(*icon)->picture().rect.width, 128);
  EXPECT_EQ(pictureOf(*big)->picture().rect.width, 512);
  EXPECT_EQ(pictureOf(*splash)->picture().rect.width, 512);
  // Asserted, not merely expected, because the lines below read through these optional models.
  ASSERT_TRUE(icon->model && big->model && splash->model && banner->model);
  EXPECT_NE(icon->model->pakagenname, app.packageName());
  EXPECT_NE(splash->model->pakagenname, big->model->pakagenname) << "the splash promotes a second game";

  icon->BannerClick();
  big->BannerClick();
  splash->BannerClick();
  banner->BannerClick();
  const std::string store = "https://play.google.com/store/apps/details?id=";
  // The addresses are recorded as they are opened, so this list has to follow the order of the
  // clicks above.
  EXPECT_EQ(opened, (std::vector<std::string>{store + icon->model->pakagenname, store + big->model->pakagenname,
                                              store + splash->model->pakagenname, store + banner->model->pakagenname}));
  EXPECT_TRUE(engine.log().warnings().empty());
}

TEST_F(ReferenceServerTest, WithTheServerGoneThePanelsStayHidden) {
  // Api still holds the old port, so the panel's request goes to an address where nobody answers.
  // TearDown stops the server a second time after this test.
  server.stop();
  auto* big = panel<crossPromo_pannel>();
  ASSERT_TRUE(fetched(*big));
  EXPECT_EQ(kids(*big), (std::vector<bool>{false, false, false}));
  EXPECT_FALSE(big->model);
  EXPECT_TRUE(engine.log().warnings().empty()) << "no server is no fault: the game just shows no promotion";
}

// The loading screen's splash may still be fetching when the menu replaces its scene: its
// requests go with it, and the menu's panels fetch their records and pictures whole.
TEST_F(ReferenceServerTest, APanelLeftMidFetchByItsSceneLeavesTheNextScenesPanelsWhole) {
  // The first pass leaves while the record is being fetched, the second once the record is in and
  // the picture has been asked for.
  for (const bool recordArrived : {false, true}) {
    SCOPED_TRACE(recordArrived ? "the splash's picture in flight" : "the splash's record in flight");
    auto* splash = panel<crossPromo_splashAd>("Splash");
    engine.frame();
    if (recordArrived) {
      // The model is filled when the record arrives, so the request still pending after this wait
      // is the picture's.
      ASSERT_TRUE(runUntil([&] { return splash->model.has_value(); }));
    }
    // Makes sure that something really is in flight; otherwise the zero expected after the unload
    // would prove nothing.
    ASSERT_EQ(web.pendingCount(), 1u);
    engine.unloadScene();
    engine.frame();
    EXPECT_EQ(web.pendingCount(), 0u) << "the splash's request went with its scene";

    auto* icon = panel<crossPromo_IconAd>("Icon");
    auto* banner = panel<crosspromobanner>("Banner");
    // Both panels fetch during the same frames, so the second wait often has little left to do,
    // but each panel is checked for itself.
    ASSERT_TRUE(fetched(*icon));
    ASSERT_TRUE(fetched(*banner));
    EXPECT_EQ(kids(*icon), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(kids(*banner), (std::vector<bool>{true, true, true}));
    ASSERT_TRUE(pictureOf(*icon)->picture().texture);
    EXPECT_EQ(pictureOf(*icon)->picture().rect.width, 128);
    // Clears this pass's panels away, so that the next pass again starts with the splash as the
    // only one asking.
    engine.unloadScene();
    engine.frame();
  }
  EXPECT_TRUE(engine.log().warnings().empty());
}

// The game in a browser asks from the page's origin: each reply, found or not, lets any page
// read it.
TEST_F(ReferenceServerTest, EveryReplyMayBeReadByAPageFromAnotherOrigin) {
  httplib::Client client("127.0.0.1", port);
  const auto record = client.Get("/selfPromo/com.some.game", {{"Origin", "http://192.0.2.7:8080"}});
  ASSERT_TRUE(record);
  ASSERT_EQ(record->status, 200);
  const std::string picture = nlohmann::json::parse(record->body).at("url");
  // The client takes a path, so the scheme, host and port before "/pictures/" are cut from the
  // record's address. The last entry is a picture that does not exist, since an error reply needs
  // the header too.
  for (const std::string& path : {std::string("/selfPromo/com.some.game"), std::string("/scrape/data"),
                                 picture.substr(picture.find("/pictures/")), std::string("/pictures/missing.png")}) {
    const auto r = client.Get(path, {{"Origin", "http://192.0.2.7:8080"}});
    ASSERT_TRUE(r) << path;
    EXPECT_EQ(r->get_header_value("Access-Control-Allow-Origin"), "*") << path << " (HTTP " << r->status << ")";
  }
}

// A browser's preflight, for a request it does not count as simple, on each route the game
// asks: answered without a body, any origin and the methods the game uses allowed; the
// desktop game's plain requests get the same records as before.
TEST_F(ReferenceServerTest, BrowsersPreflightsAreAnsweredOnEveryRoute) {
  httplib::Client client("127.0.0.1", port);
  // These two headers are what a browser sends to ask whether a page may make the request.
  const httplib::Headers preflight{{"Origin", "http://127.0.0.1:8080"}, {"Access-Control-Request-Method", "GET"}};
  for (const std::string path : {"/selfPromo/com.vennik.commando", "/scrape/data", "/scrape/com.vennik.commando",
                                 "/pictures/junglestrike_large.png"}) {
    SCOPED_TRACE(path);
    const auto res = client.Options(path, preflight);
    ASSERT_TRUE(res);
    // 204 is the status for success without content, which goes with the empty body checked below.
    EXPECT_EQ(res->status, 204);
    EXPECT_EQ(res->get_header_value("Access-Control-Allow-Origin"), "*");
    EXPECT_EQ(res->get_header_value("Access-Control-Allow-Methods"), "GET, HEAD, OPTIONS");
    EXPECT_TRUE(res->body.empty());
  }
  const auto elsewhere = client.Options("/elsewhere", preflight);
  ASSERT_TRUE(elsewhere);
  EXPECT_EQ(elsewhere->status, 404) << "only the game's routes are offered";
  const auto plain = client.Get("/scrape/data");
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->status, 200);
  EXPECT_EQ(plain->get_header_value("Content-Type"), "application/json");
  EXPECT_FALSE(nlohmann::json::parse(plain->body).at("pakagenname").get<std::string>().empty());
}
