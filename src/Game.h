#pragma once
// The game's executable in one place: options, backends chosen once at start-up, the
// registry of every component type, the build list, and the run itself (a window, a timed
// headless run, or a script).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class Engine;
class TypeRegistry;
}  // namespace platform

struct GameOptions {
  bool headless = false;
  int frames = -1;
  double seconds = -1;
  double fps = 60;
  std::optional<std::string> dataDir;
  std::string config;
  std::string scene;
  std::string script;
  std::string events;
  uint32_t seed = 1;
  bool verbose = false;  // the game's debug log on the terminal too, not only on the event stream
  double screenshotSeconds = -1;  // with screenshotFile: save the screen after that long, then stop
  std::string screenshotFile;
  // Benchmarks only: called once the engine and its systems are set up, before the run.
  std::function<void(platform::Engine&)> onReady;
  // Headless: every frame keeps to the wall clock (--pace real), not only while the web is awaited.
  bool paceReal = false;
};

class Game {
 public:
  explicit Game(GameOptions options);
  ~Game();
  // Exit code: 0 done, 1 a failed expectation, 2 bad input.
  int run();
  // Plays one more script on this game after run(), its random numbers seeded afresh as at
  // start, so a benchmark can play level after level in one game as each plays alone.
  int playScript(const std::string& file);

  static void registerTypes(platform::TypeRegistry& registry);
  static std::string assetDirectory();
  static std::string configDirectory();
  // Loads every scene of the build list and every template; prints one line per file.
  static int validate();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
