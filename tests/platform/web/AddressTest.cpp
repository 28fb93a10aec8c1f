/*
 * Checks which addresses count as fetchable and how text is escaped for use in one.
 */
#include <gtest/gtest.h>

#include "platform/web/UrlCoding.h"

using namespace platform::web;

// The scheme may be in capitals, but a host is required. Spaces and line breaks are refused, since
// a line break could otherwise start a new header in the request.
TEST(Address, OnlyHttpAndHttpsAddressesWithAHostAreFetched) {
  struct Case {
    const char* address;
    bool fetched;
  } cases[] = {
      {"http://127.0.0.1:8765/selfPromo/com.vennik.commando", true},
      {"https://example.org/a.png", true},
      {"HTTPS://example.org/a.png", true},
      {"", false},
      {"http://", false},
      {"http:///path", false},
      {"file:///etc/passwd", false},
      {"ftp://example.org/a.png", false},
      {"gopher://example.org/", false},
      {"javascript:alert(1)", false},
      {"/selfPromo/com.vennik.commando", false},
      {"http://example.org/a b.png", false},
      {"http://example.org/a\r\nHost: evil", false},
  };
  for (const Case& c : cases) EXPECT_EQ(isWebAddress(c.address), c.fetched) << c.address;
}

TEST(Address, EncodingKeepsOnlyUnreservedCharacters) {
  EXPECT_EQ(urlEncode("com.vennik.commando_2"), "com.vennik.commando_2");
  EXPECT_EQ(urlEncode("a/b?c=d&e f;rm -rf"), "a%2Fb%3Fc%3Dd%26e%20f%3Brm%20-rf");
  // The length is passed because the literal starts with a zero byte, which would otherwise end
  // the string at once.
  EXPECT_EQ(urlEncode(std::string("\x00\xff", 2)), "%00%FF");
}
