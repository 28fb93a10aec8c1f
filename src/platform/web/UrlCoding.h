#pragma once
// Addresses: percent-encoding of a value placed in an address, and the check that an
// address is one the web layer fetches (http or https, nothing that could end or bend it).
#include <string>
#include <string_view>

namespace platform::web {

// Every byte but the unreserved ones (letters, digits, '-', '.', '_', '~') as %XX.
std::string urlEncode(std::string_view value);

// An absolute http:// or https:// address with a host and no spaces or control characters.
bool isWebAddress(std::string_view address);

}  // namespace platform::web
