/*
 * Checks when banners appear, what they put in their widgets and when their adverts are disposed.
 * A typical test sets the network's behaviour, calls start(false), creates a host and waits for
 * the load to answer, then reads the scene and the recorded events. The Facebook banners run
 * through host components or, for FB_Banner, also directly; the Unity banner is only asked whether
 * it is ready. Destroying a host is followed by a frame or a wait before the effects are checked.
 */
#include "advertising/FB_Banner.h"
#include "advertising/FB_Banner_Sq.h"
#include "advertising/Fb_BigBanner_gameObjectScript.h"
#include "advertising/Unity_Banner.h"
#include "advertising/fbbanner_gameobjectscript.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiRect.h"
#include "platform/sdk/UnityAds.h"
#include "platform/sdk/IronSource.h"
#include "platform/sdk/Chartboost.h"
#include "platform/sdk/AppLovin.h"
#include "support/AdFixture.h"

using namespace platform;
using testing_support::AdFixture;

namespace {

// Disposals are counted from events named after the advert kind, such as "AdView.Dispose". Shown
// banners are the children of the sandbox's own banner object; if that object does not exist the
// list is empty, and children already destroyed are left out.
struct Banners : AdFixture {
  size_t disposed(const std::string& kind) { return adEvents(kind + ".Dispose").size(); }
  std::vector<GameObject*> shownBanners() {
    std::vector<GameObject*> out;
    if (GameObject* b = engine.world().find("AdSandbox/Banners"))
      for (Transform* t : b->transform().children())
        if (!t->gameObject().destroyed()) out.push_back(&t->gameObject());
    return out;
  }
};

TEST_F(Banners, TheStandardBannerShowsAtTheTopAlthoughItsPositionSaysBottom) {
  network("AudienceNetwork", 1, 1);
  start(false);
  GameObject* host = engine.createObject("Banner host");
  auto* script = host->addComponent<fbbanner_gameobjectscript>();
  // One frame lets the script begin its load, while the answer is still outstanding.
  engine.frame();
  EXPECT_FALSE(script->banner.showingad);
  wait(1.5);
  EXPECT_TRUE(script->banner.showingad);
  // The banner keeps the position it was given, while the anchor checked below shows where it
  // really lies.
  EXPECT_EQ(script->banner.currentAdViewPosition, sdk::BannerPosition::Bottom);
  // Stops the test here if the count is wrong, since the next line indexes the list.
  ASSERT_EQ(shownBanners().size(), 1u);
  auto* rect = shownBanners()[0]->getComponent<ui::UiRect>();
  EXPECT_EQ(rect->anchorMin.y, 0) << "anchored to the top edge";
  EXPECT_EQ(rect->sizeDelta.y, 50);
  EXPECT_TRUE(engine.log().contains("Banner logged impression."));
  engine.destroy(host);
  engine.frame();
  EXPECT_EQ(disposed("AdView"), 1u);
  EXPECT_TRUE(shownBanners().empty());
}

TEST_F(Banners, LoadingAgainDisposesAShownBannerButNotAPendingOne) {
  network("AudienceNetwork", 1, 1);
  start(false);
  GameObject* host = engine.createObject("Banner host");
  // Used without its host script so that the test decides when each load happens.
  FB_Banner banner;
  banner.loadBanner(*host);
  banner.loadBanner(*host);  // the first is still loading
  EXPECT_EQ(disposed("AdView"), 0u);
  wait(1.5);
  EXPECT_TRUE(banner.showingad);
  // Two loads while pending disposed nothing; this third one finds a banner on show and disposes
  // exactly one.
  banner.loadBanner(*host);
  EXPECT_EQ(disposed("AdView"), 1u);
}

TEST_F(Banners, AFailedStandardBannerLogsItsErrorAndIsNeverDisposed) {
  network("AudienceNetwork", 0, 1, "No fill");
  start(false);
  GameObject* host = engine.createObject("Banner host");
  host->addComponent<fbbanner_gameobjectscript>();
  wait(1.5);
  EXPECT_TRUE(engine.log().contains("Banner failed to load with error: No fill"));
  engine.destroy(host);
  engine.frame();
  // The host is gone, yet the count stays at zero: the failed banner was never on show, and here
  // only a shown one is disposed.
  EXPECT_EQ(disposed("AdView"), 0u);
  EXPECT_TRUE(shownBanners().empty());
}

// A native banner object with its widgets, as a scene lays it out.
struct NativeBanners : Banners {
  // The object is staged so that its widget fields are filled in before commit puts it into the
  // world. The caption sits under the button because the test looks for the button's text among
  // its children.
  FB_Banner_Sq* make() {
    GameObject* canvas = engine.createObject("Canvas");
    canvas->addComponent<ui::Canvas>();
    GameObject* root = engine.world().createStaged("Native", canvas);
    auto* banner = root->addComponent<FB_Banner_Sq>();
    banner->advertiserName = engine.createObject("Advertiser", root)->addComponent<ui::Text>();
    banner->sponsored = engine.createObject("Sponsored", root)->addComponent<ui::Text>();
    GameObject* cta = engine.createObject("CallToAction", root);
    banner->callToActionButton = cta->addComponent<ui::Button>();
    engine.createObject("Caption", cta)->addComponent<ui::Text>();
    banner->iconImage = engine.createObject("Icon", root);
    engine.world().commit(*root);
    return banner;
  }
};

TEST_F(NativeBanners, ANativeBannerAppearsWithItsTextsOnlyOnceLoaded) {
  network("AudienceNetwork", 1, 1);
  start(false);
  FB_Banner_Sq* banner = make();
  // Checked straight after make, without a frame, so the hiding cannot depend on a later update.
  EXPECT_FALSE(banner->gameObject().activeSelf()) << "hidden from creation";
  wait(1.5);
  EXPECT_TRUE(banner->gameObject().activeSelf());
  EXPECT_TRUE(banner->showingad);
  EXPECT_EQ(banner->advertiserName->text(), "Sandbox Games Ltd");
  EXPECT_EQ(banner->sponsored->text(), "Sponsored");
  EXPECT_EQ(banner->callToActionButton->gameObject().getComponentInChildren<ui::Text>()->text(), "Install Now");
  // The event lists the objects that react to a tap by name, the icon before the button.
  EXPECT_EQ(adEvents("NativeBannerAd.RegisterGameObjectsForInteraction").at(0)["result"], "Icon, CallToAction");
  engine.destroy(&banner->gameObject());
  engine.frame();
  EXPECT_EQ(disposed("NativeBannerAd"), 1u);
  EXPECT_TRUE(engine.log().contains("NativeAdTest was destroyed!"));
}

TEST_F(NativeBanners, ANativeBannerWhoseLoadFailsStaysHidden) {
  network("AudienceNetwork", 0, 1);
  start(false);
  FB_Banner_Sq* banner = make();
  // Waits twice as long as the tests with a successful load, so a late appearance would be
  // noticed.
  wait(3);
  EXPECT_FALSE(banner->gameObject().activeSelf());
  EXPECT_FALSE(banner->showingad);
  // The failed advert is still held by the banner, and it is this second load that releases it.
  banner->loadBanner(banner->gameObject());
  EXPECT_EQ(disposed("NativeBannerAd"), 1u) << "a reload disposes the previous advert, shown or not";
}

// The big banner's host with its widgets, as the failed panel lays it out.
struct BigBanners : Banners {
  // Staged like the native banner above, so the widgets are in place before the host starts. It
  // also needs an object for the advert's choices icon.
  Fb_BigBanner_gameObjectScript* make() {
    GameObject* canvas = engine.createObject("Canvas");
    canvas->addComponent<ui::Canvas>();
    GameObject* root = engine.world().createStaged("BigBanner", canvas);
    auto* host = root->addComponent<Fb_BigBanner_gameObjectScript>();
    host->advertiserName = engine.createObject("Advertiser", root)->addComponent<ui::Text>();
    host->sponsored = engine.createObject("Sponsored", root)->addComponent<ui::Text>();
    GameObject* cta = engine.createObject("CallToAction", root);
    host->callToActionButton = cta->addComponent<ui::Button>();
    engine.createObject("Caption", cta)->addComponent<ui::Text>();
    host->iconImage = engine.createObject("Icon", root);
    host->adChoices = engine.createObject("AdChoices", root);
    engine.world().commit(*root);
    return host;
  }
};

TEST_F(BigBanners, TheBigBannerShowsItsAdvertInItsHostsWidgetsOnlyOnceLoaded) {
  network("AudienceNetwork", 1, 1);
  start(false);
  Fb_BigBanner_gameObjectScript* host = make();
  // This host hides itself when it starts rather than when it is created, so a frame has to pass
  // before the check.
  engine.frame();
  EXPECT_FALSE(host->gameObject().activeSelf()) << "hidden from its start";
  EXPECT_EQ(adEvents("NativeBannerAd.LoadAd").at(0)["placement"], "111111111111111_222222222222222");
  wait(1.5);
  EXPECT_TRUE(host->gameObject().activeSelf());
  EXPECT_TRUE(host->banner->showingad);
  EXPECT_EQ(host->advertiserName->text(), "Sandbox Games Ltd");
  EXPECT_EQ(host->sponsored->text(), "Sponsored");
  EXPECT_EQ(host->callToActionButton->gameObject().getComponentInChildren<ui::Text>()->text(), "Install Now");
  EXPECT_EQ(adEvents("NativeBannerAd.RegisterGameObjectsForInteraction").at(0)["result"], "Icon, CallToAction");
  // The choices object is handed over in a call of its own and is not among the objects registered
  // for interaction.
  EXPECT_EQ(adEvents("NativeBannerAd.AdChoices").at(0)["result"], "AdChoices");
  engine.destroy(&host->gameObject());
  engine.frame();
  EXPECT_EQ(disposed("NativeBannerAd"), 1u);
}

TEST_F(BigBanners, ABigBannerWhoseLoadFailsStaysHiddenAndIsNotDisposed) {
  network("AudienceNetwork", 0, 1, "No fill");
  start(false);
  Fb_BigBanner_gameObjectScript* host = make();
  wait(3);
  EXPECT_FALSE(host->gameObject().activeSelf());
  EXPECT_FALSE(host->banner->showingad);
  EXPECT_EQ(host->advertiserName->text(), "");
  engine.destroy(&host->gameObject());
  engine.frame();
  // Destroying the host does not dispose an advert that failed to load, in contrast to the reload
  // of a failed native banner, which does.
  EXPECT_EQ(disposed("NativeBannerAd"), 0u);
}

// A host destroyed while its advert is still loading: the late answer finds nobody.
TEST_F(BigBanners, AnAdvertThatLoadsAfterItsHostWentShowsNothing) {
  network("AudienceNetwork", 1, 1);
  start(false);
  Fb_BigBanner_gameObjectScript* host = make();
  // Needed so that the load is requested before the host goes; otherwise nothing would be pending.
  engine.frame();
  engine.destroy(&host->gameObject());
  wait(1.5);
  // Proves that a request did go out, so the missing answer below is not due to a load that never
  // began.
  EXPECT_EQ(adEvents("NativeBannerAd.LoadAd").size(), 1u);
  EXPECT_TRUE(adEvents("NativeBannerAd.NativeBannerAdDidLoad").empty()) << "the advert went with its host";
}

TEST_F(Banners, TheUnityBannerCannotLoadAndOnlyAnswersReadiness) {
  network("UnityAds", 1, 1);
  start(false);
  Unity_Banner banner(engine);
  banner.loadBanner();
  EXPECT_TRUE(engine.log().contains("Unity_Banner.loadBanner: not implemented"));
  // Readiness follows the network and not the call to loadBanner: it is false at first and turns
  // true after the wait, although that call loaded nothing.
  EXPECT_FALSE(banner.hasBanner());
  wait(1.5);
  EXPECT_TRUE(banner.hasBanner());
  banner.ShowBanner();
  EXPECT_TRUE(shownBanners().empty());
  // The latest query is the one read, and it must ask for the banner placement.
  EXPECT_EQ(adEvents("isReady").back()["placement"], "banner");
}

}  // namespace
