/*
 * Runs tables of accepted and refused values through the link checks, where an empty string means
 * the value may be used and a refused address gets a message naming its setting.
 */
#include "frontend/ExternalLink.h"

#include <gtest/gtest.h>

namespace {

TEST(ExternalLink, WebAndStoreAddressesOpenAndEverythingElseIsNamedInAWarning) {
  const std::vector<std::pair<std::string, bool>> addresses = {
      {"https://play.google.com/store/apps/details?id=", true},
      {"http://example.com", true},
      {"market://details?id=", true},
      {"", false},
      {"https://", false},
      {"ftp://example.com", false},
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"https://example.com/a b", false},
      {"https://example.com/\nrm", false},
      {"HTTPS://example.com", false},
  };
  // The trace names the failing row, which the shared assertions could not tell apart.
  for (const auto& [address, fine] : addresses) {
    SCOPED_TRACE(address);
    const std::string problem = ExternalLink::problemWithAddress("moreGamesUrl", address);
    EXPECT_EQ(problem.empty(), fine) << problem;
    if (!fine) {
      EXPECT_NE(problem.find("moreGamesUrl"), std::string::npos);
    }
  }
  // Letters, digits, dots and underscores pass; an empty identifier, a space or a query separator
  // does not.
  for (const auto& [id, fine] : std::vector<std::pair<std::string, bool>>{
           {"com.vennik.commando", true}, {"com.v_2", true}, {"", false}, {"com.x&y=1", false}, {"a b", false}})
    EXPECT_EQ(ExternalLink::problemWithPackage(id).empty(), fine) << id;
}

}  // namespace
