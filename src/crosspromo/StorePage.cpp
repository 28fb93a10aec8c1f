/*
 * Turns a package name into a store address and hands it to the device's opener, stopping at the
 * first thing that is missing or malformed.
 */
#include "crosspromo/StorePage.h"

#include "platform/app/AppServices.h"
#include "platform/app/PackageName.h"
#include "platform/app/Settings.h"
#include "platform/engine/Engine.h"
#include "platform/web/UrlCoding.h"

using namespace platform;

std::string storePageAddress(const std::string& prefix, const std::string& package) {
  if (!app::isPackageIdentifier(package)) return {};
  return prefix + web::urlEncode(package);
}

void openStorePage(Engine& engine, const std::string& package) {
  if (package.empty()) return;
  auto* services = engine.service<app::AppServices>();
  auto* settings = engine.service<app::Settings>();
  const std::string prefix = settings ? settings->string("rateUsUrlPrefix") : std::string();
  // Tested before the address is built, so that an empty result from storePageAddress can only
  // mean a bad identifier; with an empty prefix a good package would come back as an address with
  // nothing in front of it.
  if (!services || prefix.empty()) {
    engine.log().warn("cross-promotion: no store address (rateUsUrlPrefix) to open " + web::urlEncode(package));
    return;
  }
  const std::string address = storePageAddress(prefix, package);
  if (address.empty()) {
    // Quoted encoded: whatever the server sent cannot break the log line either.
    engine.log().warn("cross-promotion: \"" + web::urlEncode(package) + "\" is not a package identifier; nothing opened");
    return;
  }
  services->openUrl(address);
}
