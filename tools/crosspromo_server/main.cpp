// The reference cross-promotion server, for running beside the game:
//
//   build/release/tools/crosspromo_server/crosspromo_server [--port 8765] [--bind 127.0.0.1]
//       [--games FILE] [--public-address http://HOST:PORT]
//
// It listens on this machine only unless told to bind elsewhere, and stops on Ctrl-C.
#include <CLI/CLI.hpp>

#include <pthread.h>

#include <csignal>
#include <iostream>
#include <thread>

#include "PromoServer.h"

int main(int argc, char** argv) {
  CLI::App app{"Reference cross-promotion server"};
  std::string games = CROSSPROMO_DEFAULT_GAMES;
  std::string bind = "127.0.0.1";
  int port = 8765;
  std::string publicAddress;
  app.add_option("--games", games, "JSON file of promoted games (pictures in pictures/ beside it)");
  app.add_option("--bind", bind, "address to listen on");
  app.add_option("--port", port, "port to listen on (0: any free port)")->check(CLI::Range(0, 65535));
  app.add_option("--public-address", publicAddress, "start of the picture addresses in replies");
  CLI11_PARSE(app, argc, argv);
  // Ctrl-C and kill are taken by this thread, which then stops the server cleanly.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  try {
    crosspromo_server::PromoServer server(crosspromo_server::PromoCatalogue::load(games));
    if (!publicAddress.empty()) server.setPublicAddress(publicAddress);
    const int bound = server.bind(bind, port);
    std::cout << "crosspromo_server: serving " << games << " on http://" << bind << ":" << bound << std::endl;
    std::thread serving([&] { server.run(); });
    int signal = 0;
    sigwait(&stopSignals, &signal);
    server.stop();
    serving.join();
  } catch (const std::exception& e) {
    std::cerr << "crosspromo_server: " << e.what() << "\n";
    return 2;
  }
  return 0;
}
