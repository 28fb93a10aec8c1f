// Plays automation scripts through the game as the executable does (same systems, same
// settings, virtual clock) and times every frame a player would see in the gameplay scene:
//
//   bench_play [--draw] [--mix] [--mix-to FILE] [--config FILE] [--data-dir DIR] [--log FILE]
//              [--shots N,N,... DIR] SCRIPT...
//
// --draw   draws every frame offscreen at 1280x720 and waits for the rasteriser (set
//          LP_NUM_THREADS=1 for one rasteriser thread); otherwise nothing is drawn.
// --mix    mixes every sample as a sound card would (a headless run mixes only recordings).
// --mix-to FILE  mixes, and writes the whole mix to FILE as raw interleaved stereo 32-bit
//          floats, to compare what a player hears from one build to the next.
// --log    writes one JSON line per timed frame: its number among them, its wall and processor
//          time, the camera and the renderer's counts (items, drawn, culled, draw calls,
//          triangles, local lights and the items they reach, overlay batches), to find what
//          the slow frames show.
// --shots  with --draw, saves the timed frames numbered N as DIR/frame-N.png (the same
//          frames of two builds are the same pictures, to compare).
// Several scripts play one after another in one game, as a player goes from level to level:
// each without its `quit` and screenshots, its random numbers seeded as for a run of its own.
// Prints one JSON line: the frames of the gameplay scene (count, median, p95, p99, slowest,
// share over 16.7 ms; and the median, p95 and p99 of each one's processor time, all threads
// together), the peak resident memory of the process, the resident memory after each script,
// and the first failing exit code.
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../scenario/Percentile.h"
#include "Game.h"
#include "platform/app/window/OffscreenRendering.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/virtual/VirtualAudioDevice.h"
#include "platform/engine/Engine.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/gl/GlRenderer.h"

using namespace platform;
using nlohmann::json;

namespace {

constexpr int kGameplayScene = 3;

double now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

double ms(double s) { return std::round(s * 1e6) / 1e3; }

// Processor time of every thread of the process (the rasteriser's included): steadier than
// the wall clock on a machine busy with other work.
double processorTime() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Last in the engine's list: the time from one frame's end to the next is the whole frame,
// drawing and the rasteriser's finish included.
class FrameClock final : public Subsystem {
 public:
  FrameClock(Engine& engine, render::Renderer* drawn, render::GlRenderer* gl, audio::VirtualAudioDevice* mixing,
             const std::string& mixTo)
      : engine_(engine), drawn_(drawn), gl_(gl), mixing_(mixing) {
    if (!mixTo.empty()) {
      mixFile_.open(mixTo, std::ios::binary | std::ios::trunc);
      if (!mixFile_) throw std::runtime_error(mixTo + ": cannot write the mix");
    }
    engine_.events().addSink("scene", [this](const json& e) { scene_ = e["index"].get<int>(); });
    engine_.addSubsystem(this);
    if (mixing_) mixing_->startRecording();
  }
  ~FrameClock() override {
    engine_.removeSubsystem(this);
    keepMix();
  }

  void endFrame(Engine&) override {
    if (gl_) gl_->finish();
    // Mixed into a recording that is emptied every few seconds: the samples are made, the
    // memory stays flat.
    if (mixing_ && mixing_->recording().size() > 4 * 48000 * 2) {
      keepMix();
      mixing_->startRecording();
    }
    const double t = now(), cpu = processorTime();
    if (last_ > 0 && scene_ == kGameplayScene && lastScene_ == kGameplayScene) {
      frames.push_back(t - last_);
      processor.push_back(cpu - lastCpu_);
      if (log) logFrame(t - last_, cpu - lastCpu_);
      if (drawn_ && shots.count(frames.size() - 1))
        drawn_->saveScreenshot(shotDir + "/frame-" + std::to_string(frames.size() - 1) + ".png");
    }
    last_ = t;
    lastCpu_ = cpu;
    lastScene_ = scene_;
  }

  std::vector<double> frames, processor;  // wall and processor time of each
  std::ofstream* log = nullptr;
  std::set<std::size_t> shots;
  std::string shotDir;

 private:
  void logFrame(double seconds, double cpuSeconds) {
    json line{{"frame", frames.size() - 1}, {"ms", ms(seconds)}, {"cpu_ms", ms(cpuSeconds)}, {"time", engine_.time().time}};
    if (drawn_) {
      const render::Camera& c = drawn_->frame().camera;
      const glm::vec3 f = c.forward();
      line["camera"] = {c.position.x, c.position.y, c.position.z};
      line["forward"] = {f.x, f.y, f.z};
      line["fov"] = c.fieldOfView;
      const render::FrameStats& s = drawn_->lastFrameStats();
      line["items"] = s.drawItems;
      line["drawn"] = s.drawn;
      line["culled"] = s.culled;
      line["calls"] = s.drawCalls;
      line["triangles"] = s.triangles;
      line["lights"] = s.lights;
      line["lit_drawn"] = s.litDrawn;
      line["overlay_batches"] = s.overlayBatches;
      line["overlay_vertices"] = s.overlayVertices;
    }
    *log << line.dump() << "\n";
  }

  void keepMix() {
    if (!mixFile_.is_open() || !mixing_) return;
    const std::vector<float>& mixed = mixing_->recording();
    mixFile_.write(reinterpret_cast<const char*>(mixed.data()), std::streamsize(mixed.size() * sizeof(float)));
  }

  std::ofstream mixFile_;
  Engine& engine_;
  render::Renderer* drawn_;
  render::GlRenderer* gl_;
  audio::VirtualAudioDevice* mixing_;
  double last_ = 0, lastCpu_ = 0;
  int scene_ = -1, lastScene_ = -1;
};

// A copy of a script for playing in a row: without its `quit` (which would end the game) and
// its screenshots (which are checks of the tests, not play).
std::string forRow(const std::string& script, const std::filesystem::path& into) {
  std::ifstream in(script);
  if (!in) throw std::runtime_error(script + ": cannot read the script");
  std::ofstream out(into);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string first;
    words >> first;
    if (first != "quit" && first != "screenshot") out << line << "\n";
  }
  return into.string();
}

// Resident memory from the kernel's accounting: "VmRSS" now, "VmHWM" its highest so far.
double statusMb(const std::string& key) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(key + ":", 0) == 0) return std::stod(line.substr(key.size() + 1)) / 1024.0;
  return 0;
}
double residentMb() { return statusMb("VmRSS"); }

}  // namespace

int main(int argc, char** argv) {
  bool draw = false, mix = false;
  std::string mixTo, logPath, shotDir;
  std::set<std::size_t> shots;
  GameOptions options;
  options.headless = true;
  std::vector<std::string> scripts;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--draw") draw = true;
    else if (a == "--mix") mix = true;
    else if (a == "--mix-to" && i + 1 < argc) mix = true, mixTo = argv[++i];
    else if (a == "--config" && i + 1 < argc) options.config = argv[++i];
    else if (a == "--data-dir" && i + 1 < argc) options.dataDir = argv[++i];
    else if (a == "--log" && i + 1 < argc) logPath = argv[++i];
    else if (a == "--shots" && i + 2 < argc) {
      std::istringstream list(argv[++i]);
      for (std::string n; std::getline(list, n, ',');) shots.insert(std::stoul(n));
      shotDir = argv[++i];
    }
    else if (!a.empty() && a[0] != '-') scripts.push_back(a);
    else {
      std::cerr << "usage: bench_play [--draw] [--mix] [--mix-to FILE] [--config FILE] [--data-dir DIR] [--log FILE] "
                   "[--shots N,N,... DIR] SCRIPT...\n";
      return 2;
    }
  }
  if (scripts.empty()) {
    std::cerr << "bench_play: no script\n";
    return 2;
  }
  try {
    const std::filesystem::path scratch =
        std::filesystem::temp_directory_path() / ("bench-play-" + std::to_string(::getpid()) + ".script");
    // Even a script played alone goes without its screenshots: a screenshot's renderer of its
    // own is no frame a player sees.
    options.script = forRow(scripts[0], scratch);
    std::unique_ptr<app::OffscreenRendering> offscreen;
    std::unique_ptr<FrameClock> clock;
    std::ofstream log;
    if (!logPath.empty()) {
      log.open(logPath);
      if (!log) throw std::runtime_error(logPath + ": cannot write the log");
    }
    options.onReady = [&](Engine& engine) {
      render::GlRenderer* gl = nullptr;
      if (draw) {
        app::OffscreenOptions o;
        o.size = {1280, 720};
        o.drawEachFrame = true;
        offscreen = std::make_unique<app::OffscreenRendering>(engine, o);
        if (!offscreen->hasPixels()) throw std::runtime_error("no offscreen drawing: " + offscreen->fallbackReason());
        gl = dynamic_cast<render::GlRenderer*>(&offscreen->renderer());
      }
      audio::VirtualAudioDevice* device = nullptr;
      if (mix)
        if (audio::AudioSystem* a = audio::AudioSystem::of(engine))
          device = dynamic_cast<audio::VirtualAudioDevice*>(&a->device());
      clock = std::make_unique<FrameClock>(engine, draw ? &offscreen->renderer() : nullptr, gl, device, mixTo);
      if (log.is_open()) clock->log = &log;
      clock->shots = shots;
      clock->shotDir = shotDir;
    };
    int code = 0;
    std::vector<double> frames, processor, resident;
    double highest = 0;
    {
      Game game(options);
      code = game.run();
      resident.push_back(residentMb());
      for (size_t i = 1; i < scripts.size() && code == 0; ++i) {
        code = game.playScript(forRow(scripts[i], scratch));
        resident.push_back(residentMb());
      }
      frames = clock->frames;
      processor = clock->processor;
      if (offscreen) offscreen->renderer().flushScreenshots();
      highest = statusMb("VmHWM");
      clock.reset();
      offscreen.reset();
    }
    std::filesystem::remove(scratch);
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    const auto over = std::count_if(frames.begin(), frames.end(), [](double f) { return f > 1.0 / 60.0; });
    std::cout << json{{"exit", code},
                      {"frames", frames.size()},
                      {"median_ms", ms(scenario::percentile(frames, 0.5))},
                      {"p95_ms", ms(scenario::percentile(frames, 0.95))},
                      {"p99_ms", ms(scenario::percentile(frames, 0.99))},
                      {"slowest_ms", ms(frames.empty() ? 0 : *std::max_element(frames.begin(), frames.end()))},
                      {"over_16_7_share", frames.empty() ? 0 : double(over) / double(frames.size())},
                      {"cpu_median_ms", ms(scenario::percentile(processor, 0.5))},
                      {"cpu_p95_ms", ms(scenario::percentile(processor, 0.95))},
                      {"cpu_p99_ms", ms(scenario::percentile(processor, 0.99))},
                      // The kernel keeps its high-water mark from counters it sums only now
                      // and then, so a sample taken between can read higher: the peak is the
                      // highest of all.
                      {"peak_mb", std::max({double(use.ru_maxrss) / 1024.0, highest,
                                            resident.empty() ? 0.0 : *std::max_element(resident.begin(), resident.end())})},
                      {"resident_mb", resident}}
                     .dump()
              << "\n";
    return code;
  } catch (const std::exception& e) {
    std::cerr << "bench_play: " << e.what() << "\n";
    return 1;
  }
}
