// commando: the game's executable. See the README for the flags.
#include <CLI/CLI.hpp>

#include <iostream>
#include <string>
#include <vector>

#include "Game.h"
#include "platform/engine/Format.h"
#include "platform/engine/RunLimits.h"

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

namespace {

namespace limits = platform::limits;

// Every number a flag carries is checked here, before anything runs: a NaN, an infinity or a
// value past the run limits ends the run with exit 2 and the flag's name.
bool checkedNumber(const char* flag, const std::string& text, double lo, double hi, bool whole, double& out) {
  const auto v = limits::number(text, lo, hi, whole);
  if (!v) {
    std::cerr << flag << ": expected " << (whole ? "a whole number" : "a number") << " from " << lo << " to " << hi
              << ", not \"" << text << "\"\n";
    return false;
  }
  out = *v;
  return true;
}

int play(const GameOptions& o) {
  try {
    Game game(o);
    return game.run();
  } catch (const std::exception& e) {
    std::cerr << "commando: " << e.what() << "\n";
    return 2;
  }
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"Commando: a first-person shooter. Without flags it opens the game's window."};
  GameOptions o;
  bool validate = false;
  std::string dataDir, frames, seconds, fps;
  cli.add_flag("--headless", o.headless, "run without a window, on the virtual clock");
  auto* framesFlag = cli.add_option("--frames", frames, "stop after N frames");
  auto* secondsFlag = cli.add_option("--seconds", seconds, "stop after S seconds of real time");
  auto* fpsFlag = cli.add_option("--fps", fps, "frame rate of the virtual clock (headless)");
  auto* dataDirFlag = cli.add_option("--data-dir", dataDir, "folder of the stored settings (default: XDG data home)");
  cli.add_option("--config", o.config, "settings file whose values replace the shipped ones")->check(CLI::ExistingFile);
  cli.add_option("--seed", o.seed, "seed of the random numbers");
  cli.add_option("--scene", o.scene, "first scene, by name or build index");
  cli.add_option("--script", o.script, "play an automation script (headless on the virtual clock; without --headless in the window, on the wall clock)")->check(CLI::ExistingFile);
  cli.add_option("--events", o.events, "write the event stream to FILE as JSON lines");
  cli.add_flag("--validate", validate, "check every shipped scene and template, then exit");
  cli.add_flag("--verbose", o.verbose, "print the game's debug log to the terminal as well");
  std::string pace;
  auto* paceFlag = cli.add_option("--pace", pace, "real: headless frames keep to the wall clock");
  std::vector<std::string> shot;
  cli.add_option("--screenshot", shot, "SECONDS FILE: after SECONDS, save the screen to FILE as PNG and stop")
      ->expected(2);
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return cli.exit(e);
  } catch (const CLI::ParseError& e) {
    cli.exit(e);
    return 2;
  }
  double number = 0;
  if (framesFlag->count()) {
    if (!checkedNumber("--frames", frames, 0, limits::kMaxRunFrames, true, number)) return 2;
    o.frames = static_cast<int>(number);
  }
  if (secondsFlag->count() && !checkedNumber("--seconds", seconds, 0, limits::kMaxRunSeconds, false, o.seconds))
    return 2;
  if (fpsFlag->count() && !checkedNumber("--fps", fps, limits::kMinFps, limits::kMaxFps, false, o.fps)) return 2;
  if (paceFlag->count()) {
    if (pace != "real") {
      std::cerr << "--pace: expected \"real\", not \"" << platform::format::excerpt(pace) << "\"\n";
      return 2;
    }
    o.paceReal = true;
  }
  if (dataDirFlag->count()) {
    // An empty folder name is a mistake (an unset variable in a launcher), never "the default".
    if (dataDir.empty()) {
      std::cerr << "--data-dir: the folder name is empty\n";
      return 2;
    }
    o.dataDir = dataDir;
  }
  if (!shot.empty()) {
    if (!checkedNumber("--screenshot", shot[0], 0, limits::kMaxRunSeconds, false, o.screenshotSeconds)) return 2;
    if (shot[1].empty()) {
      std::cerr << "--screenshot: the file name is empty\n";
      return 2;
    }
    o.screenshotFile = shot[1];
  }
  if (validate) return Game::validate();
  const int code = play(o);
#ifdef __SANITIZE_ADDRESS__
  // Leaks are looked for now, with the game gone and Mesa's worker threads idle, and not at
  // exit, while Mesa's exit handlers stop them: LeakSanitizer's thread tracer has crashed
  // there on a thread going away.
  __lsan_do_leak_check();
#endif
  return code;
}
