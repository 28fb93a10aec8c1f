#include "PromoServer.h"

#include <httplib.h>

#include <stdexcept>

namespace crosspromo_server {

using nlohmann::json;

namespace {
constexpr const char* kAllowedMethods = "GET, HEAD, OPTIONS";
}  // namespace

PromoServer::PromoServer(PromoCatalogue catalogue)
    : catalogue_(std::move(catalogue)), server_(std::make_unique<httplib::Server>()) {
  // One reply per connection: a game asks a handful of times per scene, and no idle
  // connection holds up stopping the server.
  server_->set_keep_alive_max_count(1);
  // The game in a browser reads it from another origin (the page's): every reply may be read
  // by any page. The records and pictures are public and no request carries credentials.
  server_->set_default_headers({{"Access-Control-Allow-Origin", "*"}});
  routes();
}

// Does not wait for run() to return: a thread that is serving must be joined before the object
// goes away.
PromoServer::~PromoServer() { stop(); }

int PromoServer::bind(const std::string& host, int port) {
  // Both ways of binding are brought to one result, the port or a value below 1 for failure.
  const int bound = port == 0 ? server_->bind_to_any_port(host) : (server_->bind_to_port(host, port) ? port : -1);
  if (bound <= 0) throw std::runtime_error("cannot listen on " + host + ":" + std::to_string(port));
  // An address set beforehand is kept; otherwise the real port is used, which matters when port 0
  // was asked for.
  if (publicAddress_.empty()) publicAddress_ = "http://" + host + ":" + std::to_string(bound);
  return bound;
}

void PromoServer::run() { server_->listen_after_bind(); }

bool PromoServer::running() const { return server_->is_running(); }

void PromoServer::stop() {
  if (server_->is_running()) server_->stop();
}

std::string PromoServer::pictureAddress(const std::string& file) const {
  return publicAddress_ + "/pictures/" + file;
}

void PromoServer::routes() {
  const auto reply = [](httplib::Response& res, const std::optional<json>& record) {
    if (!record) {
      res.status = 404;
      res.set_content(R"({"error":"no game to promote"})", "application/json");
      return;
    }
    res.set_content(record->dump(), "application/json");
  };
  server_->Get(R"(/selfPromo/([^/]*))", [this, reply](const httplib::Request& req, httplib::Response& res) {
    const auto game = catalogue_.pick(req.matches[1], 0);
    if (!game) return reply(res, std::nullopt);
    reply(res, json{{"pakagenname", game->pakagenname},
                    {"url", pictureAddress(game->picture)},
                    {"iconurl", pictureAddress(game->icon)}});
  });
  // The banner first: "data" is not a package.
  server_->Get("/scrape/data", [this, reply](const httplib::Request&, httplib::Response& res) {
    const auto game = catalogue_.pick("", 2);
    if (!game) return reply(res, std::nullopt);
    reply(res, json{{"pakagenname", game->pakagenname}, {"url", pictureAddress(game->picture)}, {"bit", game->bit}});
  });
  server_->Get(R"(/scrape/([^/]*))", [this, reply](const httplib::Request& req, httplib::Response& res) {
    const auto game = catalogue_.pick(req.matches[1], 1);
    if (!game) return reply(res, std::nullopt);
    reply(res, json{{"pakagenname", game->pakagenname}, {"url", pictureAddress(game->picture)}, {"bit", game->bit}});
  });
  server_->Get(R"(/pictures/([^/]+))", [this](const httplib::Request& req, httplib::Response& res) {
    const std::string* png = catalogue_.picture(req.matches[1]);
    if (!png) {
      res.status = 404;
      return;
    }
    res.set_content(*png, "image/png");
  });
  // A browser's preflight for any of the routes above. The game's page sends a plain GET
  // with no headers of its own (which a browser does not preflight), so nothing beyond GET
  // and the headers every browser may send is granted; the answer may be kept for a day.
  server_->Options(R"(/(selfPromo|scrape|pictures)/[^/]+)", [](const httplib::Request&, httplib::Response& res) {
    res.status = 204;
    res.set_header("Access-Control-Allow-Methods", kAllowedMethods);
    res.set_header("Allow", kAllowedMethods);
    res.set_header("Access-Control-Max-Age", "86400");
  });
}

}  // namespace crosspromo_server
