#include "platform/app/OpenExternally.h"

#include <spawn.h>
#include <sys/wait.h>

#include <csignal>

extern char** environ;

namespace platform::app {

bool openExternally(const std::string& url) {
  std::signal(SIGCHLD, SIG_IGN);  // the opener is fire-and-forget; leave no zombies
  pid_t pid;
  char* argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(url.c_str()), nullptr};
  return posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) == 0;
}

}  // namespace platform::app
