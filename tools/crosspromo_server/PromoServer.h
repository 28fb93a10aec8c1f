#pragma once
// The reference cross-promotion server: the game's three endpoints, answered from a
// PromoCatalogue, and the pictures they name.
//
//   GET /selfPromo/<package>   {"pakagenname", "url", "iconurl"}   the first other game
//   GET /scrape/<package>      {"pakagenname", "url", "bit"}       the second other game
//   GET /scrape/data           {"pakagenname", "url", "bit"}       the third game
//   GET /pictures/<file>       the PNG
//   OPTIONS on each of them    a browser's preflight (every answer allows any origin)
//
// Picture addresses in replies start with the server's public address (by default the
// address it is bound to).
#include <memory>
#include <string>

#include "PromoCatalogue.h"

namespace httplib {
class Server;
}

namespace crosspromo_server {

class PromoServer {
 public:
  explicit PromoServer(PromoCatalogue catalogue);
  ~PromoServer();
  PromoServer(const PromoServer&) = delete;
  PromoServer& operator=(const PromoServer&) = delete;

  // Binds to `host` and `port` (0: a free port chosen by the system) and returns the port;
  // throws std::runtime_error when it cannot. Connections wait from here on.
  int bind(const std::string& host, int port);
  // Replaces the address picture links start with ("http://host:port").
  void setPublicAddress(std::string address) { publicAddress_ = std::move(address); }
  const std::string& publicAddress() const { return publicAddress_; }
  // Serves until stop() (from another thread). A stop() before run() has begun serving is
  // missed: wait for running() first.
  void run();
  bool running() const;
  void stop();

 private:
  void routes();
  std::string pictureAddress(const std::string& file) const;

  PromoCatalogue catalogue_;
  std::unique_ptr<httplib::Server> server_;
  std::string publicAddress_;
};

}  // namespace crosspromo_server
