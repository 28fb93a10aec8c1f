// commando: the game's executable. See the README for the flags.
#include <CLI/CLI.hpp>

#include <iostream>
#include <string>
#include <vector>

#include "Game.h"

int main(int argc, char** argv) {
  CLI::App cli{"Commando: a first-person shooter. Without flags it opens the game's window."};
  GameOptions o;
  bool validate = false;
  std::string dataDir;
  cli.add_flag("--headless", o.headless, "run without a window, on the virtual clock");
  cli.add_option("--frames", o.frames, "stop after N frames")->check(CLI::NonNegativeNumber);
  cli.add_option("--seconds", o.seconds, "stop after S seconds of real time")->check(CLI::NonNegativeNumber);
  cli.add_option("--fps", o.fps, "frame rate of the virtual clock (headless)")->check(CLI::PositiveNumber);
  cli.add_option("--data-dir", dataDir, "folder of the stored settings (default: XDG data home)");
  cli.add_option("--config", o.config, "settings file whose values replace the shipped ones")->check(CLI::ExistingFile);
  cli.add_option("--seed", o.seed, "seed of the random numbers");
  cli.add_option("--scene", o.scene, "first scene, by name or build index");
  cli.add_option("--script", o.script, "play an automation script (with --headless)")->check(CLI::ExistingFile);
  cli.add_option("--events", o.events, "write the event stream to FILE as JSON lines");
  cli.add_flag("--validate", validate, "check every shipped scene and template, then exit");
  cli.add_flag("--verbose", o.verbose, "print the game's debug log to the terminal as well");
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
  if (!dataDir.empty()) o.dataDir = dataDir;
  if (!shot.empty()) {
    try {
      o.screenshotSeconds = std::stod(shot[0]);
    } catch (const std::exception&) {
      std::cerr << "--screenshot: SECONDS must be a number, not \"" << shot[0] << "\"\n";
      return 2;
    }
    if (o.screenshotSeconds < 0) {
      std::cerr << "--screenshot: SECONDS must not be negative\n";
      return 2;
    }
    o.screenshotFile = shot[1];
  }
  if (validate) return Game::validate();
  try {
    Game game(o);
    return game.run();
  } catch (const std::exception& e) {
    std::cerr << "commando: " << e.what() << "\n";
    return 2;
  }
}
