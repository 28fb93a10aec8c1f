#include "platform/app/AppServices.h"

#include <spawn.h>
#include <sys/wait.h>

#include <csignal>

#include "platform/engine/Engine.h"

extern char** environ;

namespace platform::app {

static bool safeToOpen(const std::string& url) {
  // Only web and store addresses; the opener is given one argument and no shell.
  const bool scheme = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0 ||
                      url.rfind("market://", 0) == 0;
  for (char c : url)
    if (static_cast<unsigned char>(c) < 0x20) return false;
  return scheme;
}

void AppServices::openUrl(const std::string& url) {
  engine_.events().emit("open_url", {{"url", url}});
  if (!canOpenBrowser_ || !safeToOpen(url)) return;
  std::signal(SIGCHLD, SIG_IGN);  // the opener is fire-and-forget; leave no zombies
  pid_t pid;
  char* argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(url.c_str()), nullptr};
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0)
    engine_.log().warn("could not start xdg-open for " + url);
}

void AppServices::vibrate() { engine_.events().emit("vibrate"); }

void AppServices::quit() {
  engine_.events().emit("quit");
  engine_.requestQuit();
}

}  // namespace platform::app
