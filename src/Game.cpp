#include "Game.h"

#include "GameTypes.h"

#include <filesystem>
#include <fstream>
#include <iostream>

#include "advertising/Monotization.h"
#include "core/GameData.h"
#include "core/GameManager.h"
#include "core/GameplayController.h"
#include "core/LevelComplete.h"
#include "core/LevelFailed.h"
#include "core/LevelObjective.h"
#include "core/LevelPause.h"
#include "core/Scriptlevelcomplete.h"
#include "crosspromo/crosspromoHelper.h"
#include "demo/Spinner.h"
#include "frontend/DragHandeler.h"
#include "frontend/LoadingScreen.h"
#include "frontend/MiniMenu.h"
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
#include "weapons/WeaponTypes.h"
#include "weapons/InputControl.h"
#include "platform/app/AppServices.h"
#include "platform/app/android/DesktopAndroidBridge.h"
#include "platform/app/window/OffscreenRendering.h"
#include "platform/app/window/WindowedRun.h"
#include "platform/app/Settings.h"
#include "platform/driver/ScriptDriver.h"
#include "platform/engine/Engine.h"
#include "platform/prefs/DataDirectory.h"
#include "platform/prefs/memory/MemoryPrefs.h"
#include "platform/prefs/sqlite/SqlitePrefs.h"
#include "platform/web/WebSystem.h"
#include "platform/web/curl/CurlTransport.h"

namespace fs = std::filesystem;
using namespace platform;
using nlohmann::json;

namespace {

std::string sourceOr(const char* env, const std::string& fallback) {
  if (const char* v = std::getenv(env); v && *v) return v;
  return fallback;
}

std::vector<SceneEntry> readBuildList(const std::string& assets) {
  const json list = readJsonFile(assets + "/scenes/build.json");
  std::vector<SceneEntry> out;
  if (!list.is_array()) throw SceneError(assets + "/scenes/build.json: expected a list of scenes");
  for (const json& e : list) {
    if (!e.is_object() || !e.contains("name") || !e.contains("file"))
      throw SceneError(assets + "/scenes/build.json: each entry needs a name and a file");
    out.push_back({e["name"].get<std::string>(), e["file"].get<std::string>()});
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

}  // namespace

struct Game::Impl {
  GameOptions options;
  app::Settings settings;
  std::unique_ptr<Engine> engine;
  std::unique_ptr<prefs::SqlitePrefs> prefs;
  std::unique_ptr<app::AppServices> app;
  std::unique_ptr<app::DesktopAndroidBridge> androidBridge;
  std::unique_ptr<web::WebSystem> web;
  std::unique_ptr<physics::PhysicsSystem> physics;
  std::unique_ptr<NavigationSystem> navigation;
  std::unique_ptr<audio::AudioSystem> audio;
  std::unique_ptr<ui::UiSystem> ui;
  std::unique_ptr<app::OffscreenRendering> offscreen;
  std::ofstream eventsFile;

  explicit Impl(GameOptions o) : options(std::move(o)) {
    const std::string config = Game::configDirectory();
    settings = app::Settings::load(config + "/settings.json", options.config);

    EngineConfig cfg;
    cfg.assetDirectory = Game::assetDirectory();
    cfg.fps = options.fps;
    cfg.virtualClock = options.headless;
    cfg.seed = options.seed;
    cfg.echoLog = !options.headless || options.script.empty();
    engine = std::make_unique<Engine>(cfg);
    Game::registerTypes(engine->types());
    engine->scenes().setBuildList(readBuildList(cfg.assetDirectory));

    if (!options.events.empty()) {
      eventsFile.open(options.events, std::ios::trunc);
      if (!eventsFile) throw std::runtime_error(options.events + ": cannot write the events file");
      engine->events().addSink([this](const json& e) { eventsFile << e.dump() << "\n" << std::flush; });
    }

    const fs::path dir = prefs::dataDirectory(options.dataDir);
    prefs = std::make_unique<prefs::SqlitePrefs>(prefs::prefsFile(dir), [this](const std::string& line) {
      engine->log().warn(line);
    });
    prefs->setWriteObserver([this](const std::string& key, prefs::ValueType type, const std::string&) {
      engine->events().emit("prefs", {{"key", key},
                                      {"valueType", std::string(prefs::typeName(type))},
                                      {"value", preferenceValue(*prefs, key)}});
    });
    engine->provide<prefs::Prefs>(prefs.get());
    engine->provide<app::Settings>(&settings);

    app = std::make_unique<app::AppServices>(*engine, settings.string("packageName"), !options.headless);
    engine->provide<app::AppServices>(app.get());
    androidBridge = std::make_unique<app::DesktopAndroidBridge>(engine->log());
    engine->provide<app::AndroidBridge>(androidBridge.get());
    const json* webLimits = settings.find("web");
    web = std::make_unique<web::WebSystem>(*engine, std::make_unique<web::CurlTransport>(),
                                           web::WebLimits::fromJson(webLimits ? *webLimits : json()));
    crosspromoHelper::Api = settings.string("crosspromoHelper.Api");

    physics = std::make_unique<physics::PhysicsSystem>(*engine, physics::createBulletWorld());
    NavigationSettings navSettings;
    navSettings.cacheFolder = (dir / "navmesh").string();  // later launches skip the build
    navigation = std::make_unique<NavigationSystem>(*engine, navSettings);
    audio = audio::AudioSystem::install(*engine, options.headless, [this](const std::string& line) {
      engine->log().warn(line);
    });
    ui = std::make_unique<ui::UiSystem>(*engine);
    engine->events().addSink([this](const json& e) {
      if (e["type"] == "scene") applyKeyMap();
    });
  }

  // Desktop keys press on-screen controls, as the settings file maps them.
  void applyKeyMap() {
    const json* keys = settings.find("keys");
    if (!keys || !keys->is_object()) return;
    for (auto it = keys->begin(); it != keys->end(); ++it) {
      if (!it->is_string()) continue;
      const std::string path = it->get<std::string>();
      const size_t slash = path.find('/');
      for (GameObject* root : engine->world().rootObjects()) {
        if (root->name() != path.substr(0, slash)) continue;
        Transform* t = slash == std::string::npos ? &root->transform() : root->transform().find(path.substr(slash + 1));
        if (t) t->gameObject().addComponent<ui::KeyShortcut>()->setKey(it.key());
      }
    }
  }

  ~Impl() {
    offscreen.reset();
    // Subsystems go before the engine that holds their components.
    if (engine) engine->world().destroyAll();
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
    h.screenshot = [this](const std::string& file) {
      if (!offscreen) offscreen = std::make_unique<app::OffscreenRendering>(*engine);
      return offscreen->screenshot(file);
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
    app::WindowedRun window(*engine, *ui, w);
    engine->scenes().loadNow(index);
    return window.run();
  }
};

Game::Game(GameOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {}
Game::~Game() = default;

int Game::run() {
  if (!impl_->options.script.empty()) {
    if (!impl_->options.headless) {
      std::cerr << "commando: --script runs headless; add --headless\n";
      return 2;
    }
    return impl_->runScript();
  }
  if (!impl_->options.headless) return impl_->runWindow();
  return impl_->runTimed();
}

std::string Game::assetDirectory() { return sourceOr("COMMANDO_ASSETS", COMMANDO_SOURCE_DIR "/assets"); }
std::string Game::configDirectory() { return sourceOr("COMMANDO_CONFIG", COMMANDO_SOURCE_DIR "/config"); }

void Game::registerTypes(TypeRegistry& r) { registerGameTypes(r); }

int Game::validate() {
  const std::string assets = assetDirectory();
  int failures = 0;
  std::vector<SceneEntry> list;
  try {
    list = readBuildList(assets);
  } catch (const SceneError& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  // Each file loads into an engine of its own, with settings that live in memory only.
  prefs::MemoryPrefs scratch;
  auto fresh = [&] {
    scratch.deleteAll();
    EngineConfig cfg;
    cfg.assetDirectory = assets;
    auto e = std::make_unique<Engine>(cfg);
    e->provide<prefs::Prefs>(&scratch);
    registerTypes(e->types());
    e->scenes().setBuildList(list);
    return e;
  };
  for (size_t i = 0; i < list.size(); ++i) {
    auto engine = fresh();
    try {
      engine->scenes().loadNow(static_cast<int>(i));
      engine->frame();
      std::cout << "ok   scene " << i << " \"" << list[i].name << "\"\n";
    } catch (const std::exception& e) {
      std::cout << "FAIL scene " << i << " \"" << list[i].name << "\": " << e.what() << "\n";
      ++failures;
    }
  }
  std::error_code ec;
  for (auto& f : fs::recursive_directory_iterator(assets + "/prefabs", ec)) {
    if (f.path().extension() != ".json") continue;
    auto engine = fresh();
    // Templates in subfolders are named by their path: "soldiers/Soldier".
    const std::string name = fs::relative(f.path(), assets + "/prefabs").replace_extension().generic_string();
    try {
      engine->instantiate(Prefab{name, engine->prefabs().get(name)});
      engine->frame();
      std::cout << "ok   template \"" << name << "\"\n";
    } catch (const std::exception& e) {
      std::cout << "FAIL template \"" << name << "\": " << e.what() << "\n";
      ++failures;
    }
  }
  std::cout << (failures ? std::to_string(failures) + " files failed\n" : "all scenes and templates valid\n");
  return failures ? 1 : 0;
}
