/*
 * Sends app events to the social SDK and opens or shares the game's links. One component, reached
 * through Instance, sits on its own object that survives scene loads. Its methods look up the
 * engine's services on each call, so a run lacking one skips the action or leaves that part of the
 * text empty. Events and shares can still be observed without the SDK, because they go to the
 * engine's event stream.
 */
#include "advertising/FbLogger.h"

#include "advertising/AdsConfig.h"
#include "platform/app/AppServices.h"
#include "platform/app/Settings.h"
#include "platform/sdk/AdSandbox.h"
#include "platform/sdk/SocialSdk.h"

using namespace platform;

// The engine passed in matters only to the call that creates the logger; later calls return the
// same one until its onDestroy clears local.
FbLogger& FbLogger::Instance(Engine& engine) {
  if (!local) {
    GameObject* o = engine.createObject("FbLogger");
    engine.world().dontDestroyOnLoad(*o);
    local = o->addComponent<FbLogger>();
  }
  return *local;
}

static sdk::SocialSdk* social(Engine& engine) {
  auto* sandbox = sdk::AdSandbox::of(engine);
  return sandbox ? &sandbox->social() : nullptr;
}

// Activation has to follow initialisation, so the first start activates from the callback given to
// init, while a call on an initialised SDK activates directly.
void FbLogger::ini() {
  sdk::SocialSdk* sdk = social(engine());
  if (!sdk) return;
  if (!sdk->isInitialized())
    sdk->init([sdk] { sdk->activateApp(); });
  else
    sdk->activateApp();
}

void FbLogger::logEvent(const std::string& _event) {
  if (sdk::SocialSdk* sdk = social(engine()))
    sdk->logAppEvent(_event);
  else  // a run without the SDK still records what it would have sent
    engine().events().emit("analytics", {{"call", "logAppEvent"}, {"name", _event}});
}

// A prefix of "store?id=" and a package name of "a.b" give "store?id=a.b"; without the settings
// service only "a.b" remains.
std::string FbLogger::storePage() {
  auto* settings = engine().service<app::Settings>();
  auto* app = engine().service<app::AppServices>();
  return (settings ? settings->string("rateUsUrlPrefix") : "") + (app ? app->packageName() : "");
}

void FbLogger::MoreApps() {
  if (auto* app = engine().service<app::AppServices>()) app->openUrl(storePage());
}

void FbLogger::RateUS() { MoreApps(); }

// The address stays empty until AdsConfig::configure has read one from the settings.
void FbLogger::PrivacyPolicy() {
  if (auto* app = engine().service<app::AppServices>()) app->openUrl(AdsConfig::privacyLink);
}

std::string FbLogger::shareText(const std::string& productName, const std::string& storeAddress) {
  return "Check out " + productName + "? \n" + storeAddress;
}

void FbLogger::ShareAapp() {
  // The desktop has no share sheet: the intent the phone would offer goes to the event stream.
  auto* settings = engine().service<app::Settings>();
  const std::string text = shareText(settings ? settings->string("productName") : "", storePage());
  engine().events().emit("share", {{"title", "Share"}, {"mimeType", "text/plain"}, {"text", text}});
}

void FbLogger::describe(TypeBuilder<FbLogger>& t) {
  t.op("logEvent", &FbLogger::logEvent).op("MoreApps", &FbLogger::MoreApps).op("RateUS", &FbLogger::RateUS);
  t.op("PrivacyPolicy", &FbLogger::PrivacyPolicy).op("ShareAapp", &FbLogger::ShareAapp);
}
