#include "crosspromo/crosspromo.h"

#include "platform/app/Settings.h"
#include "platform/engine/Engine.h"

using namespace platform;

void crosspromo::LoadAdsInters(Engine& engine) { callBridge(engine, "LoadAds", {}); }

void crosspromo::DisplayAds(Engine& engine) { callBridge(engine, "Call", {std::string("q")}); }

void crosspromo::LogEvent(Engine& engine, const std::string& name) { callBridge(engine, "LogEvent", {name}); }

void crosspromo::callBridge(Engine& engine, const std::string& method, std::vector<app::AndroidArgument> arguments) {
  auto* bridge = engine.service<app::AndroidBridge>();
  auto* settings = engine.service<app::Settings>();
  if (!bridge || !settings) return;
  // 1. The bridge class by its path; without it there is nothing to call.
  app::AndroidClass* bridgeClass = bridge->findClass(settings->string("customAdsBridgeClass"));
  if (!bridgeClass) return;
  // 2. The current activity goes first.
  arguments.insert(arguments.begin(), bridge->currentActivity());
  // 3. The static call, not waiting for any result.
  bridgeClass->callStatic(method, arguments);
}
