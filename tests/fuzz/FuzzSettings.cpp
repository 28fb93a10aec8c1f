// The settings file: read as the game reads it, then looked up as the game looks it up.
#include <cstdint>
#include <string>

#include "platform/app/Settings.h"
#include "platform/engine/SceneFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    const auto settings = platform::app::Settings::parse(text, "settings.json");
    for (const char* path : {"packageName", "productName", "crosspromoHelper.Api", "keys", "AdsConfig.order", "a.b.c"}) {
      settings.string(path);
      settings.number(path);
      settings.flag(path);
    }
  } catch (const std::runtime_error&) {
    // A bad file is refused with a message; nothing else may escape.
  }
  return 0;
}
