#pragma once
// An HTTP server of the test's own on 127.0.0.1 and a port the system picks, serving on its
// own thread until the test ends. Routes are added before start().
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

namespace testing_support {

class LocalHttpServer {
 public:
  LocalHttpServer() = default;
  ~LocalHttpServer() { stop(); }
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  httplib::Server& server() { return server_; }

  // Binds (connections wait in the queue from here on) and serves on a thread.
  void start() {
    server_.set_keep_alive_max_count(1);  // no idle connection for stop() to wait out
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("cannot bind a loopback port");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // stop() only reaches a server that has begun serving.
    for (int i = 0; i < 5000 && !server_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  void stop() {
    stopping_ = true;
    server_.stop();
    if (thread_.joinable()) thread_.join();
  }
  // Set once stop() has been asked for: slow handlers end their loops on it.
  bool stopping() const { return stopping_; }
  int port() const { return port_; }
  std::string address(const std::string& path = "") const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

  // Streams `body` one byte per `gap` until the client goes or the server stops.
  void serveSlowly(const std::string& path, std::string body, std::chrono::milliseconds gap) {
    server_.Get(path, [this, body, gap](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("application/json", [this, body, gap](size_t offset, httplib::DataSink& sink) {
        if (offset >= body.size()) {
          sink.done();
          return true;
        }
        for (auto waited = std::chrono::milliseconds(0); waited < gap && !stopping_; waited += std::chrono::milliseconds(10))
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return !stopping_ && sink.write(body.data() + offset, 1);
      });
    });
  }

 private:
  httplib::Server server_;
  std::thread thread_;
  std::atomic<bool> stopping_{false};
  int port_ = 0;
};

}  // namespace testing_support
