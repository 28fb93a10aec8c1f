#include "Game.h"

#include "GameTypes.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iostream>

#include "advertising/AdsConfig.h"
#include "advertising/AdvertisingTypes.h"
#include "advertising/Monotization.h"
#include "core/GameData.h"
#include "core/GameManager.h"
#include "core/GameplayController.h"
#include "core/StoredKeys.h"
#include "core/LevelComplete.h"
#include "core/LevelFailed.h"
#include "core/LevelObjective.h"
#include "core/LevelPause.h"
#include "core/Scriptlevelcomplete.h"
#include "crosspromo/crosspromoHelper.h"
#include "demo/Spinner.h"
#include "frontend/DragHandeler.h"
#include "frontend/LoadingScreen.h"
#include "frontend/SoundController.h"
#include "opponents/OpponentTypes.h"
#include "platform/anim/Anim.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/AudioTypes.h"
#include "platform/controls/Controls.h"
#include "platform/controls/VirtualControl.h"
#include "platform/fps/Fps.h"
#include "platform/fps/LookControl.h"
#include "platform/indicator/Indicator.h"
#include "platform/nav/NavigationSystem.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/components/RenderComponents.h"
#include "platform/physics/bullet/BulletBackend.h"
#include "platform/ui/KeyShortcut.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiSystem.h"
#include "weapons/GunDataManager.h"
#include "weapons/WeaponBehavior.h"
#include "weapons/WeaponTypes.h"
#include "weapons/InputControl.h"
#include "platform/app/AppFocus.h"
#include "platform/app/AppServices.h"
#include "platform/app/android/DesktopAndroidBridge.h"
#include "platform/app/InputFiles.h"
#include "platform/app/window/OffscreenRendering.h"
#include "platform/app/window/WindowedRun.h"
#include "platform/app/Settings.h"
#include "platform/driver/ScriptDriver.h"
#include "platform/engine/Engine.h"
#include "platform/engine/JsonReader.h"
#include "platform/prefs/DataDirectory.h"
#include "platform/prefs/PrefsError.h"
#include "platform/prefs/memory/MemoryPrefs.h"
#include "platform/prefs/sqlite/SqlitePrefs.h"
#include "platform/web/WebSystem.h"
#include "platform/web/PlatformTransport.h"
#include "platform/sdk/AdSandbox.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace fs = std::filesystem;

namespace {
constexpr int kValidationFrames = 3;
// How far the script's `sight` looks with no gun in hand, metres.
constexpr float kSightReach = 1000;
}
using namespace platform;
using nlohmann::json;

namespace {

std::string sourceOr(const char* env, const std::string& fallback) {
  if (const char* v = std::getenv(env); v && *v) return v;
  return fallback;
}

std::vector<SceneEntry> readBuildList(const std::string& assets) {
  const std::string file = assets + "/scenes/build.json";
  const json list = readJsonFile(file);
  std::vector<SceneEntry> out;
  if (!list.is_array()) throw SceneError(file + ": expected a list of scenes");
  for (size_t i = 0; i < list.size(); ++i) {
    const json& e = list[i];
    const std::string at = file + ": entry " + std::to_string(i);
    if (!e.is_object() || !e.contains("name") || !e.contains("file") || !e["name"].is_string() ||
        !e["file"].is_string())
      throw SceneError(at + ": each entry needs a \"name\" and a \"file\", both strings");
    // A scene file lies in the scenes folder or below it, never elsewhere on the disk.
    const fs::path scene(e["file"].get<std::string>());
    const bool inside = !scene.empty() && scene.is_relative() &&
                        std::none_of(scene.begin(), scene.end(), [](const fs::path& part) { return part == ".."; });
    if (!inside) throw SceneError(at + ": \"" + scene.string() + "\" is not a file inside the scenes folder");
    out.push_back({e["name"].get<std::string>(), scene.generic_string()});
  }
  return out;
}

json preferenceValue(const prefs::Prefs& p, const std::string& key) {
  auto v = p.value(key);
  if (!v) return nullptr;
  if (auto* i = std::get_if<int32_t>(&*v)) return *i;
  if (auto* f = std::get_if<float>(&*v)) return detail::floatJson(*f);
  return std::get<std::string>(*v);
}

#ifdef __EMSCRIPTEN__
// The page's own script asks the game what a play-through script could print (where a
// widget is, where the player stands) through commando_inspect; answered by this driver,
// which never runs a line.
driver::ScriptDriver* pageInspector = nullptr;
#endif

}  // namespace

#ifdef __EMSCRIPTEN__
// One `print` question of the script language; the answer as JSON text ({"value": V} or
// {"error": "..."}), valid until the next question.
extern "C" EMSCRIPTEN_KEEPALIVE const char* commando_inspect(const char* what) {
  static std::string answer;
  if (!pageInspector) return R"({"error":"the game is not running"})";
  answer = jsonLine(pageInspector->inspect(what ? what : ""));
  return answer.c_str();
}
#endif

struct Game::Impl {
  GameOptions options;
  app::Settings settings;
  std::unique_ptr<Engine> engine;
  std::unique_ptr<prefs::Prefs> prefs;
  std::unique_ptr<app::AppServices> app;
  std::unique_ptr<app::AppFocus> focus;
  std::unique_ptr<app::DesktopAndroidBridge> androidBridge;
  std::unique_ptr<web::WebSystem> web;
  std::unique_ptr<physics::PhysicsSystem> physics;
  std::unique_ptr<NavigationSystem> navigation;
  std::unique_ptr<audio::AudioSystem> audio;
  std::unique_ptr<ui::UiSystem> ui;
  std::unique_ptr<sdk::AdSandbox> ads;
  std::unique_ptr<app::OffscreenRendering> offscreen;
  app::InputFiles inputs;
  // The event log, written beside its name and renamed into place when the run ends.
  std::unique_ptr<app::OutputFile> eventsFile;
#ifdef __EMSCRIPTEN__
  std::unique_ptr<driver::ScriptDriver> inspector;
#endif

  // A validation run plays on the same systems as the game, with settings kept in memory and
  // nothing written to disk.
  explicit Impl(GameOptions o, bool validation = false) : options(std::move(o)) {
    const std::string config = Game::configDirectory();
    settings = app::Settings::load(config + "/settings.json", options.config);

    EngineConfig cfg;
    cfg.assetDirectory = Game::assetDirectory();
    cfg.fps = options.fps;
    cfg.virtualClock = options.headless;
    cfg.seed = options.seed;
    // The debug log always reaches the event stream; the terminal gets it only when asked,
    // so a normal run shows warnings and errors alone.
    cfg.echoLog = options.verbose && !validation;
    cfg.buildDeferred = validation;  // a validation checks every level, not just the one played
    engine = std::make_unique<Engine>(cfg);
    if (VirtualClock* clock = engine->virtualClock()) clock->pacer()->setPaceEveryFrame(options.paceReal);
    Game::registerTypes(engine->types());
    engine->scenes().setBuildList(readBuildList(cfg.assetDirectory));

    const fs::path dir = validation ? fs::path() : prefs::dataDirectory(options.dataDir);
    const fs::path cache = validation ? fs::path() : prefs::cacheDirectory(dir);
    if (!validation) noteInputs(config, dir, cache);
    if (!options.screenshotFile.empty())
      if (const std::string no = inputs.refusal(options.screenshotFile, "--screenshot"); !no.empty())
        throw std::runtime_error(no);
    if (options.events == "-") {
      // The event stream on standard output, beside the script's prints (in the page: the
      // console).
      engine->events().addSink([](const json& e) { std::cout << jsonLine(e) << "\n" << std::flush; });
    } else if (!options.events.empty()) {
      if (const std::string no = inputs.refusal(options.events, "--events"); !no.empty()) throw std::runtime_error(no);
      try {
        eventsFile = std::make_unique<app::OutputFile>(options.events);
      } catch (const app::OutputFileError& e) {
        throw std::runtime_error("--events: " + std::string(e.what()));
      }
      engine->events().addSink([this](const json& e) {
        if (eventsFile) eventsFile->write(jsonLine(e) + "\n");
      });
    }

    if (validation)
      prefs = std::make_unique<prefs::MemoryPrefs>();
    else
      prefs = openStore(dir);
    prefs->setWriteObserver([this](const std::string& key, prefs::ValueType type, const std::string&) {
      engine->events().emit("prefs", {{"key", key},
                                      {"valueType", std::string(prefs::typeName(type))},
                                      {"value", preferenceValue(*prefs, key)}});
    });
    engine->provide<prefs::Prefs>(prefs.get());
    engine->provide<app::Settings>(&settings);

    app = std::make_unique<app::AppServices>(*engine, settings.string("packageName"), !options.headless);
    engine->provide<app::AppServices>(app.get());
    focus = std::make_unique<app::AppFocus>(*engine);
    engine->provide<app::AppFocus>(focus.get());
    androidBridge = std::make_unique<app::DesktopAndroidBridge>(engine->log());
    engine->provide<app::AndroidBridge>(androidBridge.get());
    const json* webLimits = settings.find("web");
    web = std::make_unique<web::WebSystem>(*engine, web::platformTransport(),
                                           web::WebLimits::fromJson(webLimits ? *webLimits : json()));
    crosspromoHelper::Api = settings.string("crosspromoHelper.Api");

    physics = std::make_unique<physics::PhysicsSystem>(*engine, physics::createBulletWorld());
    NavigationSettings navSettings;
    if (!validation) navSettings.cacheFolder = (cache / "navmesh").string();  // later launches skip the build
#ifdef __EMSCRIPTEN__
    const bool noteMeshes = true;  // the page's console is its terminal
#else
    const bool noteMeshes = options.verbose && !validation;
#endif
    if (noteMeshes) navSettings.note = [](const std::string& line) { std::cerr << line << std::endl; };
    navigation = std::make_unique<NavigationSystem>(*engine, navSettings);
    // Sounds made once are kept for later launches, as the navigation mesh is.
    audio = audio::AudioSystem::install(
        *engine, options.headless, [this](const std::string& line) { engine->log().warn(line); }, {},
        validation ? fs::path() : cache / "sounds");
    ui = std::make_unique<ui::UiSystem>(*engine);

    AdsConfig::configure(settings, engine->log());
    sdk::SandboxOptions adOptions;
    adOptions.settings = settings.find("adSandbox");
    if (!validation) adOptions.analyticsFile = (dir / "analytics.jsonl").string();  // a validation writes nothing
    adOptions.headless = options.headless;
    adOptions.seed = options.seed;
    adOptions.pauseAudio = [this](bool paused) {
      if (audio) audio->setPaused(paused);
    };
    ads = std::make_unique<sdk::AdSandbox>(*engine, adOptions);
    engine->events().addSink("scene", [this](const json&) { applyKeyMap(); });
  }

  // The stored settings in the data folder. A store that cannot be used at all (a read-only
  // folder, a full disk) leaves the game playable on settings kept for this session.
  std::unique_ptr<prefs::Prefs> openStore(const fs::path& dir) {
    auto warn = [this](const std::string& line) { engine->log().warn(line); };
    try {
      return std::make_unique<prefs::SqlitePrefs>(prefs::prefsFile(dir), warn);
    } catch (const prefs::PrefsError& e) {
      warn(std::string(e.what()) + "; progress and settings last only until the game closes");
      return std::make_unique<prefs::MemoryPrefs>();
    }
  }

  // Everything this run reads, so that no output the player names can overwrite it.
  void noteInputs(const std::string& config, const fs::path& dataDir, const fs::path& cacheDir) {
    inputs.addFile(config + "/settings.json");
    inputs.addFile(options.config);
    inputs.addFile(options.script);
    const fs::path store = prefs::prefsFile(dataDir);
    inputs.addFile(store);
    for (const char* companion : {"-wal", "-shm", "-journal"}) inputs.addFile(store.string() + companion);
    inputs.addFolder(cacheDir / "navmesh");
    inputs.addFolder(cacheDir / "sounds");
    inputs.addFolder(Game::assetDirectory());
    inputs.addFolder(config);
  }

  // Desktop keys press on-screen controls, as the settings file maps them.
  void applyKeyMap() {
    const json* keys = settings.find("keys");
    if (!keys || !keys->is_object()) return;
    // A key may press one control, or a list of them (only the one on screen takes it: the
    // riding HUD and the on-foot HUD share Space and Escape).
    for (auto it = keys->begin(); it != keys->end(); ++it) {
      const json paths = it->is_array() ? *it : json::array({*it});
      for (const json& entry : paths) {
        if (!entry.is_string()) continue;
        const std::string path = entry.get<std::string>();
        const size_t slash = path.find('/');
        for (GameObject* root : engine->world().rootObjects()) {
          if (root->name() != path.substr(0, slash)) continue;
          Transform* t = slash == std::string::npos ? &root->transform() : root->transform().find(path.substr(slash + 1));
          if (t) t->gameObject().addComponent<ui::KeyShortcut>()->setKey(it.key());
        }
      }
    }
  }

  ~Impl() {
#ifdef __EMSCRIPTEN__
    if (pageInspector == inspector.get()) pageInspector = nullptr;
#endif
    offscreen.reset();
    // Subsystems go before the engine that holds their components.
    if (engine) engine->world().destroyAll();
    // The ad adapters live as long as the game; a game that ends takes its sandbox SDKs
    // with it, so the next game in this process starts with adapters of its own.
    resetAdvertisingStatics();
    ads.reset();
    ui.reset();
    web.reset();
    audio.reset();
    navigation.reset();
    physics.reset();
  }

  driver::DriverHooks hooks() {
    driver::DriverHooks h;
    h.prefsClear = [this] { prefs->deleteAll(); };
    h.prefsSet = [this](const std::string& key, const std::string& type, const std::string& value) -> std::string {
      try {
        if (type == "int") {
          size_t used = 0;
          const long v = std::stol(value, &used);
          if (used != value.size() || v < INT32_MIN || v > INT32_MAX) return "prefs.set: not an int: " + value;
          prefs->setInt(key, static_cast<int32_t>(v));
        } else if (type == "float") {
          size_t used = 0;
          const float v = std::stof(value, &used);
          if (used != value.size()) return "prefs.set: not a float: " + value;
          prefs->setFloat(key, v);
        } else if (type == "string") {
          if (!prefs::isValidUtf8(value)) return "prefs.set: the string is not valid UTF-8";
          prefs->setString(key, value);
        } else {
          return "prefs.set: the type is int, float or string, not \"" + type + "\"";
        }
      } catch (const std::exception&) {
        return "prefs.set: not a " + type + ": " + value;
      }
      return "";
    };
    h.prefsGet = [this](const std::string& key) { return preferenceValue(*prefs, key); };
    // A script's screenshot named without a folder goes into its data folder, wherever the
    // script is played from, never into the folder it was started in.
    h.screenshot = [this](const std::string& name) {
      fs::path file(name);
      if (file.is_relative()) file = prefs::dataDirectory(options.dataDir) / file;
      if (std::string no = inputs.refusal(file.string(), "screenshot"); !no.empty()) return no;
      if (!offscreen) offscreen = std::make_unique<app::OffscreenRendering>(*engine);
      return offscreen->screenshot(file.string());
    };
    h.ads = [this](const std::string& network, const std::string& key, const std::string& value) {
      return ads->override(network, key, value);
    };
    h.rect = [this](GameObject& o) -> json {
      const auto r = ui->rectOf(o);
      if (!r) return nullptr;
      return json::array({detail::floatJson(r->x), detail::floatJson(r->y), detail::floatJson(r->width),
                          detail::floatJson(r->height)});
    };
    h.screen = [this] { return json::array({ui->screenSize().x, ui->screenSize().y}); };
    h.sight = [this]() -> json {
      auto* look = engine->world().findObjectOfType<fps::LookControl>();
      if (!look) return nullptr;
      const Transform& eye = look->pitchTarget ? look->pitchTarget->transform() : look->transform();
      // As far and on the layers the gun in hand shoots; without one, everything near.
      uint32_t mask = physics::kAllLayers;
      float reach = kSightReach;
      if (auto* gun = engine->world().findObjectOfType<WeaponBehavior>()) {
        mask = static_cast<uint32_t>(gun->bulletMask);
        reach = gun->range;
      }
      const auto hit = physics->raycast(eye.position(), eye.forward(), reach, mask);
      if (!hit || !hit->collider) return nullptr;
      return hit->collider->gameObject().path();
    };
    h.tap = [this](GameObject& o) { return ui->tap(o); };
    h.press = [this](GameObject& o) { return ui->press(o); };
    h.release = [this](GameObject& o) { return ui->release(o); };
    h.joystick = [this](float x, float y) { return controls::holdJoystick(engine->world(), x, y); };
    h.look = [this](float yaw, float pitch) -> std::string {
      auto* look = engine->world().findObjectOfType<fps::LookControl>();
      if (!look) return "no active LookControl to turn";
      look->turn(yaw, pitch);
      return "";
    };
    h.aim = [this](GameObject& o) -> std::string {
      auto* look = engine->world().findObjectOfType<fps::LookControl>();
      if (!look) return "no active LookControl to turn";
      Vec3 target = o.transform().position();
      if (auto* c = o.getComponent<Collider>(); c && c->id() && physics->world().isValid(c->id())) {
        const auto b = physics->world().bounds(c->id());
        target = (b.min + b.max) * 0.5f;
      }
      look->lookAt(target);
      return "";
    };
    return h;
  }

  int runScript() {
    driver::ScriptDriver d(*engine, hooks(), std::cout, std::cerr);
    return d.runFile(options.script);
  }

  // A script in the window, on the wall clock: its frames are drawn and take the window's
  // own input (what a test drives from outside, with xdotool) between the script's steps.
  int runScriptInWindow() {
    app::WindowedRunOptions w;
    w.title = settings.string("productName", "Commando");
    w.screenshotDirectory = prefs::dataDirectory(options.dataDir).string();
    app::WindowedRun window(*engine, *ui, w);
    return runScript();
  }

  int runTimed() {
    const std::string first = options.scene.empty() ? "0" : options.scene;
    const int index = engine->scenes().resolve(first);
    if (index < 0) {
      std::cerr << "commando: no scene \"" << first << "\" in the build list\n";
      return 2;
    }
    engine->scenes().loadNow(index);
    if (options.screenshotSeconds >= 0) {
      engine->runSeconds(options.screenshotSeconds);
      offscreen = std::make_unique<app::OffscreenRendering>(*engine);
      const std::string error = offscreen->screenshot(options.screenshotFile);
      if (!error.empty()) {
        std::cerr << "commando: " << error << "\n";
        return 2;
      }
      std::cout << "screenshot saved to " << options.screenshotFile << "\n";
      return 0;
    }
    if (options.frames >= 0)
      engine->runFrames(options.frames);
    else
      engine->runSeconds(options.seconds >= 0 ? options.seconds : 10.0);
    return 0;
  }

  int runWindow() {
    const std::string first = options.scene.empty() ? "0" : options.scene;
    const int index = engine->scenes().resolve(first);
    if (index < 0) {
      std::cerr << "commando: no scene \"" << first << "\" in the build list\n";
      return 2;
    }
    app::WindowedRunOptions w;
    w.title = settings.string("productName", "Commando");
    w.screenshotDirectory = prefs::dataDirectory(options.dataDir).string();
    if (options.screenshotSeconds >= 0) {
      w.screenshotAfter = options.screenshotSeconds;
      w.screenshotFile = options.screenshotFile;
    }
    // On the heap: in the browser run() never returns, and the stack it was called on is
    // handed back to the page between frames.
    auto window = std::make_unique<app::WindowedRun>(*engine, *ui, w);
#ifdef __EMSCRIPTEN__
    inspector = std::make_unique<driver::ScriptDriver>(*engine, hooks(), std::cout, std::cerr);
    pageInspector = inspector.get();
#endif
    engine->scenes().loadNow(index);
    return window->run();
  }
};

Game::Game(GameOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {}
Game::~Game() = default;

int Game::run() {
  if (impl_->options.onReady) impl_->options.onReady(*impl_->engine);
  int code = 0;
  if (!impl_->options.script.empty()) {
    code = impl_->options.headless ? impl_->runScript() : impl_->runScriptInWindow();
  } else {
    code = impl_->options.headless ? impl_->runTimed() : impl_->runWindow();
  }
  // An event log that could not be written is a failed run, whatever the run itself said.
  if (impl_->eventsFile) {
    const std::string error = impl_->eventsFile->commit();
    impl_->eventsFile.reset();
    if (!error.empty()) {
      std::cerr << "commando: --events: " << error << "\n";
      return 2;
    }
  }
  return code;
}

int Game::playScript(const std::string& file) {
  // What the last script left that a fresh game would not have: its random numbers spent,
  // and a won level's wish to open the menu on the level list.
  impl_->engine->random().seed(impl_->options.seed);
  GameplayController::next = false;
  impl_->options.script = file;
  return impl_->runScript();
}

std::string Game::assetDirectory() { return sourceOr("COMMANDO_ASSETS", COMMANDO_SOURCE_DIR "/assets"); }
std::string Game::configDirectory() { return sourceOr("COMMANDO_CONFIG", COMMANDO_SOURCE_DIR "/config"); }

void Game::registerTypes(TypeRegistry& r) { registerGameTypes(r); }

namespace {

// What a load of one file reported: a thrown error, or (for a scene, which must stand on its
// own) the warnings it logged: a collider physics refused, scenery navigation cannot use, an
// agent off the mesh. A template alone lacks the scene around it, so only errors count.
// Empty: sound.
std::string problemsOf(Engine& engine, bool warningsCount, const std::function<void()>& load) {
  engine.log().clear();
  try {
    load();
    // The first frames build navigation, wake and start everything the file holds.
    engine.runFrames(kValidationFrames);
  } catch (const std::exception& e) {
    return e.what();
  }
  std::string problems;
  if (!warningsCount) return problems;
  for (const std::string& w : engine.log().warnings()) problems += (problems.empty() ? "" : "; ") + w;
  return problems;
}

}  // namespace

int Game::validate() {
  int failures = 0;
  auto report = [&](const std::string& what, const std::string& problems) {
    std::cout << (problems.empty() ? "ok   " : "FAIL ") << what << (problems.empty() ? "" : ": " + problems) << "\n";
    if (!problems.empty()) ++failures;
  };
  GameOptions options;
  options.headless = true;
  std::vector<SceneEntry> list;
  try {
    list = readBuildList(assetDirectory());
    // One game for every file, as one run loads scene after scene (the ad networks, among
    // others, live for the process); each scene starts on fresh settings, as on a fresh install.
    Impl game(options, /*validation=*/true);
    for (size_t i = 0; i < list.size(); ++i) {
      game.prefs->deleteAll();
      const std::string scene = "scene " + std::to_string(i) + " \"" + list[i].name + "\"";
      report(scene, problemsOf(*game.engine, true, [&] { game.engine->scenes().loadNow(static_cast<int>(i)); }));
      // A scene of levels is played level by level, as a player enters each: only the chosen
      // level stands in the world, and navigation is built around it.
      const auto* controller = game.engine->world().findObjectOfType<GameplayController>();
      const int levels = controller ? static_cast<int>(controller->AllLevels.size()) : 0;
      for (int level = 1; level < levels; ++level) {
        game.prefs->deleteAll();
        game.prefs->setInt(Vennik::keys::SelectedLevel.name, level);
        report(scene + " level " + std::to_string(level + 1), problemsOf(*game.engine, true, [&] {
                 game.engine->scenes().loadNow(static_cast<int>(i));
               }));
      }
    }
    const std::string folder = assetDirectory() + "/prefabs";
    std::error_code ec;
    for (auto& f : fs::recursive_directory_iterator(folder, ec)) {
      if (f.path().extension() != ".json") continue;
      // Templates in subfolders are named by their path: "soldiers/Soldier".
      const std::string name = fs::relative(f.path(), folder).replace_extension().generic_string();
      // A template a scene places was built there, with the scene around it, and its
      // warnings counted; alone it lacks that scene (the ground its soldiers stand on), so
      // only its errors are looked for.
      const bool placed = game.engine->prefabs().loaded(name);
      game.engine->world().destroyAll();
      if (placed) game.engine->log().setQuiet(true);
      report("template \"" + name + "\"", problemsOf(*game.engine, !placed, [&] {
               game.engine->instantiate(Prefab{name, game.engine->prefabs().get(name)});
             }));
      game.engine->log().setQuiet(false);
    }
  } catch (const std::exception& e) {
    // The build list itself, or a game that cannot even be set up.
    std::cout << "FAIL " << e.what() << "\n";
    return 1;
  }
  std::cout << (failures ? std::to_string(failures) + " files failed\n" : "all scenes and templates valid\n");
  return failures ? 1 : 0;
}
