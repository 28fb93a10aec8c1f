#pragma once
// Hands an address (already checked by AppServices) to the platform's opener: the desktop's
// xdg-open, never through a shell (desktop/OpenExternally.cpp); a new tab of the page's
// browser (web/OpenExternally.cpp). False when the opener could not be started.
#include <string>

namespace platform::app {

bool openExternally(const std::string& url);

}  // namespace platform::app
