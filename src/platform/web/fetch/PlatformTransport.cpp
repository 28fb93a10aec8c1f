/*
 * Makes the browser fetch transport the one platformTransport() hands out, owned by the caller.
 */
#include "platform/web/PlatformTransport.h"

#include "platform/web/fetch/FetchTransport.h"

namespace platform::web {

std::unique_ptr<WebTransport> platformTransport() { return std::make_unique<FetchTransport>(); }

}  // namespace platform::web
