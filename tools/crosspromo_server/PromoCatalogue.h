#pragma once
// The promoted games of the reference server, read from its games file, with their pictures
// loaded into memory (so the server never opens a file named by a request).
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace crosspromo_server {

struct PromoGame {
  std::string pakagenname;
  std::string icon;     // picture file names
  std::string picture;
  int bit = 0;
};

class PromoCatalogue {
 public:
  // Throws std::runtime_error naming the file for a missing or malformed games file or a
  // picture that cannot be read.
  static PromoCatalogue load(const std::string& gamesFile);

  // The `nth` game (counting round the list) other than `requester`; none when there is none.
  std::optional<PromoGame> pick(const std::string& requester, std::size_t nth) const;
  const std::string* picture(const std::string& file) const;
  const std::vector<PromoGame>& games() const { return games_; }

 private:
  std::vector<PromoGame> games_;
  std::map<std::string, std::string> pictures_;
};

}  // namespace crosspromo_server
