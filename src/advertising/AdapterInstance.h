#pragma once
// What every network adapter's accessor does: make the singleton on first use (starting its
// SDK once, then), and bind it to the engine that asks, so it reaches that engine's SDKs.
#include "platform/engine/Engine.h"
#include "platform/sdk/AdSandbox.h"

template <class T>
T& adapterInstance(T*& instance, platform::Engine& engine) {
  const bool created = !instance;
  if (created) instance = new T();
  instance->bind(engine);
  if (created) instance->ini();
  return *instance;
}

template <class T>
void forgetAdapter(T*& instance) {
  delete instance;
  instance = nullptr;
}

// One SDK of the engine's sandbox, or null when the engine runs without one.
template <class Sdk>
Sdk* sandboxSdk(platform::Engine* engine, Sdk& (platform::sdk::AdSandbox::*part)()) {
  auto* sandbox = engine ? platform::sdk::AdSandbox::of(*engine) : nullptr;
  return sandbox ? &(sandbox->*part)() : nullptr;
}
