// The automation script language: every line tokenised, checked and run against an engine
// with stored settings and a small scene, as a headless run plays it.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "platform/driver/ScriptDriver.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Format.h"
#include "platform/prefs/memory/MemoryPrefs.h"

namespace {

// Long waits are a test of the clock, not of the parser: inputs that ask for more than a few
// seconds of play are skipped so that every input runs in milliseconds.
bool quick(const std::string& script) {
  std::istringstream in(script);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> args;
    try {
      args = platform::driver::ScriptDriver::tokenize(line);
    } catch (const std::exception&) {
      continue;
    }
    if (args.size() < 2) continue;
    const double limit = args[0] == "wait" ? 2 : args[0] == "frames" ? 120 : -1;
    if (limit < 0) continue;
    char* end = nullptr;
    const double v = std::strtod(args[1].c_str(), &end);
    if (v > limit) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string script(reinterpret_cast<const char*>(data), size);
  if (size > 4096 || !quick(script)) return 0;
  platform::EngineConfig cfg;
  cfg.virtualClock = true;
  cfg.assetDirectory = COMMANDO_FUZZ_DIR "/scene";
  platform::Engine engine(cfg);
  engine.scenes().setBuildList({{"Plain", "Plain.json"}});
  platform::prefs::MemoryPrefs prefs;
  engine.provide<platform::prefs::Prefs>(&prefs);
  platform::driver::DriverHooks hooks;
  hooks.prefsClear = [&] { prefs.deleteAll(); };
  hooks.prefsSet = [&](const std::string& key, const std::string&, const std::string& value) {
    if (!platform::format::validUtf8(key) || !platform::format::validUtf8(value)) std::abort();  // text only
    prefs.setString(key, value);
    return std::string();
  };
  hooks.prefsGet = [&](const std::string& key) -> nlohmann::json {
    return prefs.hasKey(key) ? nlohmann::json(prefs.getString(key)) : nlohmann::json();
  };
  // What reaches the controls is within the stick's rim and a bounded turn.
  hooks.joystick = [](float x, float y) {
    if (!(std::abs(x) <= 1 && std::abs(y) <= 1)) std::abort();
    return std::string();
  };
  hooks.look = [](float yaw, float pitch) {
    if (!(std::abs(yaw) <= 3600 && std::abs(pitch) <= 3600)) std::abort();
    return std::string();
  };
  std::ostringstream out, err;
  platform::driver::ScriptDriver driver(engine, hooks, out, err);
  // Line by line, so that one bad line does not hide the lines after it.
  std::istringstream in(script);
  for (std::string line; std::getline(in, line);) driver.run(line, "fuzz.script");
  return 0;
}
