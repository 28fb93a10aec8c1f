/*
 * Loads and shows interstitials through the network adapters, fetching each adapter from its
 * accessor when it is needed. Starting fills the shared network order if it is absent. A load
 * request goes to the adapters directly, while a show request walks the order until one network
 * reports an advert ready. Chartboost's readiness flag is raised by the handler subscribed on
 * enabling, so that subscription must exist before a cache completes.
 */
#include "advertising/LoadsAds.h"

#include "advertising/AdsConfig.h"
#include "advertising/FbLogger.h"
#include "advertising/N_AppLovin.h"
#include "advertising/N_ChartBoost.h"
#include "advertising/N_CustomAds.h"
#include "advertising/N_FacebookAds.h"
#include "advertising/N_IronSorce.h"
#include "advertising/N_UnityAds.h"
#include "advertising/NetworkFactory.h"
#include "platform/app/Settings.h"
#include "platform/sdk/AdSandbox.h"
#include "platform/sdk/Chartboost.h"
#include "platform/sdk/UnityAds.h"

using namespace platform;

namespace {

const char* trueOrFalse(bool b) { return b ? "True" : "False"; }

}  // namespace

void LoadsAds::onEnable() {
  // Chartboost's events are the SDK's, not the scene's: what is subscribed here stays
  // subscribed after this dispatcher is gone, so a late cache still marks Chartboost ready.
  auto* sandbox = sdk::AdSandbox::of(engine());
  if (!sandbox) return;
  // The handlers may run after this component is gone, so they use the engine by pointer and reach
  // the component through a Ref that is tested first. The adapter's flag is set outside that test
  // because it does not belong to the dispatcher.
  Engine* engine = &this->engine();
  Ref<LoadsAds> self = this;
  sandbox->chartboost().subscribeDidCacheInterstitial([engine, self](const std::string&) {
    N_ChartBoost::Instance(*engine).hasAd = true;
    if (self) self->Show("didCacheInterstitial");
  });
  // A failed load leaves hasAd alone and starts no new load; it is only logged.
  sandbox->chartboost().subscribeDidFailToLoadInterstitial([self](const std::string&, const std::string& error) {
    if (self) self->Show("didFailToLoadInterstitial" + error);
  });
}

void LoadsAds::start() {
  // The log widget is for developers; a debug setting shows it.
  if (text) {
    // Without a settings service the log widget is hidden as well.
    auto* settings = engine().service<app::Settings>();
    text->gameObject().setActive(settings && settings->flag("debug.adLog"));
  }
  // 1.
  FbLogger::Instance(engine()).ini();
  // 2.
  if (!_NetWorks) {
    // Later dispatchers find the order already filled and do not read the configuration again.
    const std::vector<NetworkType> list = AdsConfig::NetWorks();
    _NetWorks.emplace(list.begin(), list.end());
  }
  // 3. IronSource and AppLovin are started again by every dispatcher, as they always were.
  N_IronSorce::Instance(engine()).ini();
  // 4.
  N_FacebookAds::Instance(gameObject());
  // 5.
  N_ChartBoost::Instance(engine());
  // 6.
  N_AppLovin::Instance(engine()).ini();
  // 7.
  N_UnityAds::Instance(engine());
}

void LoadsAds::LoadAd() {
  // 1.
  FbLogger::Instance(engine()).logEvent("loadAd");
  // 2.
  N_FacebookAds::Instance(gameObject()).LoadAds();
  // The configured order plays no part in loading. These three return early when they already have
  // an advert, so repeated requests do not fetch another.
  N_IronSorce::Instance(engine()).LoadAds();
  N_ChartBoost::Instance(engine()).LoadAds();
  N_AppLovin::Instance(engine()).LoadAds();
  // 3. Unity Ads fetches by itself.
  N_UnityAds::Instance(engine());
}

void LoadsAds::ShowAd(LevelEndFlag) { showFirstReady(false); }
void LoadsAds::ShowAd_NONFACEBOOK(LevelEndFlag) { showFirstReady(true); }

// With the order ChartBoost, Facebook, UnityAd and only the last two ready, false shows Facebook
// and true shows UnityAd, logging "simpleUnityAd".
void LoadsAds::showFirstReady(bool skipFacebook) {
  // 1.
  FbLogger::Instance(engine()).logEvent("displayad");
  // A request that arrives before the order is filled is logged as an event and then ends here.
  if (!_NetWorks) return;
  // 2. The first ready network shows; the ones after it are not asked.
  for (NetworkType type : *_NetWorks) {
    if (skipFacebook && type == NetworkType::Facebook) continue;
    IAds& ads = NetworkFactory::Network(type, gameObject());
    if (!ads.IsAviableIntersitial()) continue;
    ads.ShowAds();
    Show("simple" + networkTypeName(type));
    return;
  }
  // 3. None ready: nothing shown, nothing retried.
}

void LoadsAds::LoadChartBoost() { N_ChartBoost::Instance(engine()).LoadAds(); }
void LoadsAds::ShowChartBoost() { N_ChartBoost::Instance(engine()).ShowAds(); }
// Raising this flag makes the in-house source count as ready when showFirstReady reaches it in the
// order.
void LoadsAds::LoadStartApp() { N_CustomAds::Instance(engine()).hasAd = true; }
void LoadsAds::ShowStartApp() { N_CustomAds::Instance(engine()).hasAd = false; }
void LoadsAds::ShowUnityAd() { N_UnityAds::Instance(engine()).ShowAds(); }

void LoadsAds::printQueuePeek() {
  // 1.
  std::string order;
  // Each name brings its own leading line break, so an absent order still logs an empty entry.
  if (_NetWorks)
    for (NetworkType type : *_NetWorks) order += "\n" + networkTypeName(type);
  Show(order);
  // 2. to 5.
  Show(std::string("N_CustomAds avaiable : ") + trueOrFalse(N_CustomAds::Instance(engine()).hasAd));
  Show(std::string("N_ChartBoost avaiable : ") + trueOrFalse(N_ChartBoost::Instance(engine()).hasAd));
  // This asks the SDK and refreshes the adapter's stored hasAd, unlike the two lines above, which
  // read flags as they stand.
  Show(std::string("N_UnityAds avaiable : ") + trueOrFalse(N_UnityAds::Instance(engine()).IsAviableIntersitial()));
  auto* sandbox = sdk::AdSandbox::of(engine());
  Show(std::string("Unity ads : ") + trueOrFalse(sandbox && sandbox->unityAds().isReady()));
}

void LoadsAds::Show(const std::string& msg) {
  if (!text) return;
  text->setText(text->text() + "\n" + msg + "\n##################");
}

void LoadsAds::describe(TypeBuilder<LoadsAds>& t) {
  using L = LoadsAds;
  t.field("text", &L::text);
  // Messages are matched to methods by these strings, and Monotization sends several of them, so a
  // rename must be made on both sides.
  t.op("LoadAd", &L::LoadAd).op("ShowAd", &L::ShowAd).op("ShowAd_NONFACEBOOK", &L::ShowAd_NONFACEBOOK);
  t.op("LoadChartBoost", &L::LoadChartBoost).op("ShowChartBoost", &L::ShowChartBoost);
  t.op("LoadStartApp", &L::LoadStartApp).op("ShowStartApp", &L::ShowStartApp);
  t.op("LoadUnityAd", &L::LoadUnityAd).op("ShowUnityAd", &L::ShowUnityAd);
  t.op("LoadAirpush", &L::LoadAirpush).op("ShowAirpush", &L::ShowAirpush);
  t.op("printQueuePeek", &L::printQueuePeek);
}
