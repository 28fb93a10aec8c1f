/*
 * Requests become engine events before anything is carried out, so an address that is then refused
 * still shows up in the event stream; vibration ends at its event.
 */
#include "platform/app/AppServices.h"

#include "platform/app/OpenExternally.h"
#include "platform/engine/Engine.h"

namespace platform::app {

static bool safeToOpen(const std::string& url) {
  // Only web and store addresses; the opener is given one argument and no shell.
  const bool scheme = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0 ||
                      url.rfind("market://", 0) == 0;
  // One control byte, such as a newline, refuses the address whatever its scheme. The cast stops
  // bytes from 0x80 up, negative where char is signed, from counting as control bytes.
  for (char c : url)
    if (static_cast<unsigned char>(c) < 0x20) return false;
  return scheme;
}

void AppServices::openUrl(const std::string& url) {
  engine_.events().emit("open_url", {{"url", url}});
  if (!canOpenBrowser_ || !safeToOpen(url)) return;
  if (!openExternally(url)) engine_.log().warn("could not open " + url);
}

void AppServices::vibrate() { engine_.events().emit("vibrate"); }

void AppServices::quit() {
  engine_.events().emit("quit");
  engine_.requestQuit();
}

}  // namespace platform::app
