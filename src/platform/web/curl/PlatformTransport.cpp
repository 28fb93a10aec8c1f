/*
 * Makes the curl transport the one platformTransport() hands out, owned by the caller.
 */
#include "platform/web/PlatformTransport.h"

#include "platform/web/curl/CurlTransport.h"

namespace platform::web {

std::unique_ptr<WebTransport> platformTransport() { return std::make_unique<CurlTransport>(); }

}  // namespace platform::web
