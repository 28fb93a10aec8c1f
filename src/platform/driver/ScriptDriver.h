#pragma once
// Plays a scripted session on the engine's virtual clock: one command a line, '#' starts a
// comment, blanks separate arguments and double quotes group them. Queries print one JSON
// line each. The command set and the output format are a contract with the test scripts;
// see the README's automation section.
#include <iosfwd>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/driver/DriverHooks.h"

namespace platform {
struct FieldInfo;
class Engine;
class GameObject;
class Component;
}  // namespace platform

namespace platform::driver {

class ScriptDriver {
 public:
  enum Result { Passed = 0, ExpectFailed = 1, ScriptError = 2 };

  ScriptDriver(Engine& engine, DriverHooks hooks, std::ostream& out, std::ostream& err);

  Result runFile(const std::string& file);
  Result run(const std::string& script, const std::string& name = "script");

  // One question of the script's `print` (`rect PATH`, `position PATH`, `field PATH TYPE.FIELD`,
  // `scene`...) asked of the running game from outside a script, such as the page's own
  // script in the browser: {"value": V}, or {"error": "..."} for a question that cannot be
  // answered. Reads only; the game is left as it was.
  nlohmann::json inspect(const std::string& what);

  // Splits one line into arguments (exposed for tests).
  static std::vector<std::string> tokenize(const std::string& line);
  // Resolves an object path of the script language; throws std::runtime_error.
  GameObject& resolve(const std::string& path) const;

 private:
  struct Quit {};
  void execute(const std::vector<std::string>& args);
  nlohmann::json query(const std::vector<std::string>& what);
  Component& componentOf(GameObject& object, const std::string& type) const;
  static nlohmann::json fieldPathValue(const Component& c, const std::string& steps, const std::string& path);
  std::pair<Component*, const FieldInfo*> fieldOf(const std::string& path, const std::string& typeDotField) const;
  void waitRealSeconds(double seconds);
  void loadScene(const std::string& scene);
  static bool matches(const nlohmann::json& got, const std::string& expected);
  static std::string expectedValue(const std::string& line);

  Engine& engine_;
  DriverHooks hooks_;
  std::ostream& out_;
  std::ostream& err_;
  int line_ = 0;
  std::string rawLine_;
  // The paths being resolved right now, outermost first: a reference that leads back into
  // one of them is a cycle.
  mutable std::vector<std::string> resolving_;
  bool expectFailed_ = false;
};

}  // namespace platform::driver
