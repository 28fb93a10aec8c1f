/*
 * Connects advertising to the rest of the program at two points: it registers the advertising
 * components by name, and it resets the static state of the network adapters and LoadsAds. The
 * adapters are reset here but not registered, so this function gives scenes no name for them.
 */
#include "advertising/AdvertisingTypes.h"

#include "advertising/AdsConfig.h"
#include "advertising/FB_Banner_Sq.h"
#include "advertising/Fb_BigBanner_gameObjectScript.h"
#include "advertising/FbLogger.h"
#include "advertising/LoadsAds.h"
#include "advertising/Monotization.h"
#include "advertising/N_AppLovin.h"
#include "advertising/N_ChartBoost.h"
#include "advertising/N_CustomAds.h"
#include "advertising/N_FacebookAds.h"
#include "advertising/N_IronSorce.h"
#include "advertising/N_UnityAds.h"
#include "advertising/UnityRewardedVideoCalling.h"
#include "advertising/VideoTasks.h"
#include "advertising/fbbanner_gameobjectscript.h"
#include "platform/engine/TypeRegistry.h"

void registerAdvertisingTypes(platform::TypeRegistry& r) {
  r.add<Monotization>("Monotization");
  r.add<FbLogger>("FbLogger");
  r.add<AdsConfig>("AdsConfig");
  r.add<LoadsAds>("LoadsAds");
  r.add<FB_Banner_Sq>("FB_Banner_Sq");
  r.add<fbbanner_gameobjectscript>("fbbanner_gameobjectscript");
  r.add<Fb_BigBanner_gameObjectScript>("Fb_BigBanner_gameObjectScript");
  r.add<UnityRewardedVideoCalling>("UnityRewardedVideoCalling");
  r.add<VideoTasks>("VideoTasks");
}

// FbLogger is not touched here: its static pointer is cleared by its own onDestroy.
void resetAdvertisingStatics() {
  N_AppLovin::reset();
  N_ChartBoost::reset();
  N_CustomAds::reset();
  N_FacebookAds::reset();
  N_IronSorce::reset();
  N_UnityAds::reset();
  LoadsAds::reset();
}
