#pragma once
// The network backend of the platform this build runs on: libcurl on the desktop
// (curl/PlatformTransport.cpp), the browser's fetch in the page (fetch/PlatformTransport.cpp).
#include <memory>

#include "platform/web/WebTransport.h"

namespace platform::web {

std::unique_ptr<WebTransport> platformTransport();

}  // namespace platform::web
